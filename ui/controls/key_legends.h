// What a keycap shows, by the key's HID usage id: the table the skin tool
// writes at build time from install/skins-src/key_legends.toml, the same one
// the keyboard pictures are drawn from, and the box a legend is fitted into.
#pragma once

#include "QorUI/types.h"

namespace controls {

struct KeyLegend {
  int code;                // HID usage id
  const char* text;        // short legend; the readable name where a glyph is drawn
  const char* glyph_icon;  // skin image drawn in place of the text, or empty
};

// The table's legend of a key; null when the key shows its own name.
const KeyLegend* FindKeyLegend(int code);

// No legend is drawn smaller than this many pixels.
int LegendMinPx();

// The box a legend is fitted into on a cap that fills `cap`: the cap's face
// less its padding, as the skin draws the face.
CRect LegendBox(const CRect& cap);

}  // namespace controls
