// The six-area mode on the keyboard picture: which area each key lies in and
// the colour each area's stored choice stands for.
#pragma once

#include <vector>

#include "QorUI/types.h"
#include "device/light_commands.h"
#include "keys/keyboard_layout.h"
#include "store/store_rows.h"

namespace lighting {

// The colour of choice 0..6 of area 1..6, as its button shows it (one palette for all six);
// black outside.
COLORREF AreaColour(int area, int choice);

// Every key of the layout in the colour its area's stored choice shows. The
// areas are six bands of equal width side by side, area 1 at the left, from
// the left edge of the leftmost key to the right edge of the rightmost; a key
// belongs to the band its centre lies in.
std::vector<KeyColour> SixAreaKeyColours(const KeyboardLayout& layout, const LightRow& row);

}  // namespace lighting
