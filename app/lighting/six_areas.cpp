// Areas of the six-area mode: key positions and the button colours.
#include "lighting/six_areas.h"

#include <algorithm>
#include <array>
#include <climits>

#include "lighting/light_row_rules.h"

namespace lighting {
namespace {

// One palette for every area, in the order of the areas the page has always placed (2 to 5), so
// their stored choices keep their colours.
constexpr std::array<COLORREF, kAreaChoices> kAreaColours = {kRed,    kGreen, kBlue, kMagenta,
                                                             kYellow, kCyan,  kWhite};

// Area 1..6 of a key whose centre lies `twice_offset` / 2 right of the bands' left edge.
int AreaAt(int twice_offset, int width) {
  if (width <= 0) return 1;
  return std::clamp(1 + twice_offset * kAreas / (2 * width), 1, kAreas);
}

}  // namespace

COLORREF AreaColour(int area, int choice) {
  if (area < 1 || area > kAreas || choice < 0 || choice >= kAreaChoices) return 0;
  return kAreaColours[static_cast<std::size_t>(choice)];
}

std::vector<KeyColour> SixAreaKeyColours(const KeyboardLayout& layout, const LightRow& row) {
  int left = INT_MAX, right = INT_MIN;
  for (const LayoutKey& key : layout.keys) {
    left = std::min(left, key.rect.left);
    right = std::max(right, key.rect.right);
  }
  std::vector<KeyColour> colours;
  colours.reserve(layout.keys.size());
  for (const LayoutKey& key : layout.keys) {
    const int area = AreaAt(key.rect.left + key.rect.right - 2 * left, right - left);
    colours.push_back({key.code, AreaColour(area, AreaChoice(row, area))});
  }
  return colours;
}

}  // namespace lighting
