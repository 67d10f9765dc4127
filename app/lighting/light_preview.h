// What the lighting page's picture shows of a light mode the keyboard draws by itself, so that
// the picture looks like the keyboard: the mode's one colour on every key, a spectrum across the
// keyboard where the keyboard shows many colours, the six areas' colours, and nothing lit in a
// mode without any parameter (the layouts' Off). A brightness below the maximum dims the keys,
// never so far that they vanish from the picture.
#pragma once

#include <optional>
#include <vector>

#include "QorUI/types.h"
#include "device/command_family.h"
#include "device/light_commands.h"
#include "keys/keyboard_layout.h"
#include "store/store_rows.h"

namespace lighting {

struct LightPreview {
  // Every key in this colour...
  std::optional<COLORREF> colour;
  // ...or, without one, each key in its own.
  std::vector<KeyColour> keys;
};

// Nothing for the modes whose keys the page colours otherwise: per-key custom colours, and the
// streamed music and screen lighting.
std::optional<LightPreview> PreviewOf(const KeyboardLayout& layout, const LightRow& row,
                                      CommandFamily family);

// `colour` at `brightness` of 1..`maximum`: dimmed in proportion, but never below a quarter of
// its level, so a key at the lowest brightness still shows its colour.
COLORREF Dimmed(COLORREF colour, int brightness, int maximum);

}  // namespace lighting
