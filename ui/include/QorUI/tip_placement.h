// Where a tip window goes: beside what it explains, inside the screen.
#pragma once

#include "QorUI/types.h"

enum class TipSide { kBelow, kAbove };

// A rectangle of `size` on `side` of `anchor`, `gap` pixels away, its left
// edge at `left`; on the other side when it does not fit on the first but
// does there; then moved in as far as needed to lie inside `work` (all in
// screen coordinates).
CRect PlaceTip(CSize size, const CRect& anchor, int left, TipSide side, const CRect& work,
               int gap = 4);
