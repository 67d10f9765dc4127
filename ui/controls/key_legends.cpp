// The generated legend table and the lookups over it.
#include "controls/key_legends.h"

#include <algorithm>
#include <iterator>

namespace controls {

namespace {
#include "controls/key_legends_table.inc"
}  // namespace

// Linear search; the first entry with a matching code wins, null when none matches.
const KeyLegend* FindKeyLegend(int code) {
  const auto it = std::find_if(std::begin(kKeyLegends), std::end(kKeyLegends),
                               [code](const KeyLegend& l) { return l.code == code; });
  return it == std::end(kKeyLegends) ? nullptr : &*it;
}

int LegendMinPx() {
  return kLegendMinPx;
}

// Each side moves in by its own inset: with a left inset of 4, cap.left 10 becomes 14.
CRect LegendBox(const CRect& cap) {
  return CRect(cap.left + kLegendInsets.left, cap.top + kLegendInsets.top,
               cap.right - kLegendInsets.right, cap.bottom - kLegendInsets.bottom);
}

}  // namespace controls
