// PlaceTip: a tip beside its anchor, flipped and moved in to stay on screen.
#include "QorUI/tip_placement.h"

#include <algorithm>

// The tip goes below the anchor (or above it, for kAbove) with a `gap` in between. It flips to the
// other side only when its own side overflows the work area and the other side fits. It is then
// clamped inside the work area, top and left edges last.
CRect PlaceTip(CSize size, const CRect& anchor, int left, TipSide side, const CRect& work,
               int gap) {
  const int below = anchor.bottom + gap;
  const int above = anchor.top - gap - size.cy;
  const bool fits_below = below + size.cy <= work.bottom;
  const bool fits_above = above >= work.top;
  int top = side == TipSide::kBelow ? below : above;
  // Example: anchor bottom 500, gap 4, height 40, work-area bottom 520: below would end at 544, so
  // the tip goes above if that fits.
  if (side == TipSide::kBelow && !fits_below && fits_above) top = above;
  if (side == TipSide::kAbove && !fits_above && fits_below) top = below;
  top = std::max(std::min(top, work.bottom - size.cy), work.top);
  left = std::max(std::min(left, work.right - size.cx), work.left);
  return CRect(CPoint(left, top), size);
}
