// The rules between a stored light row and the lighting page's controls:
// new rows from the layout's modes, which modes the list offers, the values
// the direction radios store, the six-area mode's 4-bit fields and the colour
// the editor shows. Pure: rows in, values out.
#pragma once

#include <optional>

#include "QorUI/types.h"
#include "device/command_family.h"
#include "store/store_rows.h"

struct LightModeTemplate;
struct LightSettings;

namespace lighting {

// Parameter mask bits (config_func) beside the music and screen ones of SharedState.
inline constexpr int kMaskBrightness = 0x0001;
inline constexpr int kMaskSpeed = 0x0002;
inline constexpr int kMaskLeftRight = 0x0004;
inline constexpr int kMaskUpDown = 0x0008;
inline constexpr int kMaskColourEditor = 0x0010;
inline constexpr int kMaskSwatch = 0x0020;
inline constexpr int kMaskGroupA = 0x0040;
inline constexpr int kMaskGroupB = 0x0080;
inline constexpr int kMaskCustom = 0x0100;
inline constexpr int kMaskSixAreas = 0x0800;
inline constexpr int kMaskGroupC = 0x1000;

// The colours of the page's buttons, red in the low byte.
inline constexpr COLORREF kBlack = 0;
inline constexpr COLORREF kRed = 255;
inline constexpr COLORREF kGreen = 65280;
inline constexpr COLORREF kBlue = 16711680;
inline constexpr COLORREF kYellow = 65535;
inline constexpr COLORREF kMagenta = 16711935;
inline constexpr COLORREF kCyan = 16776960;
inline constexpr COLORREF kWhite = 16777215;

// The row a first display creates for one mode of the layout.
LightRow NewLightRow(const LightModeTemplate& mode, const LightSettings& light, int profile);

// Whether choosing a mode sends it: music and screen modes stream instead, unless they
// carry custom colours.
bool SendsMode(int config_func);

// On connection modes 1 and 2 a mode that is music lighting and nothing else is not listed. A
// family 2 keyboard takes no streamed key colours, so it is offered no screen lighting.
bool IsListed(const LightRow& row, CommandFamily family, int connection_mode);
// A screen lighting mode, which only family 1 keyboards can show.
bool IsScreenMode(int config_func);

// The two radio pairs: left/right and up/down.
enum class DirectionPair { kLeftRight, kUpDown };
enum class DirectionRadio { kLeftOrUp, kRightOrDown };

// What a radio stores: family 2 keyboards read left 1 and right 2, up 2 and
// down 1; family 1 keyboards the same values less one (left 0, right 1, up 1,
// down 0).
int DirectionValue(CommandFamily family, DirectionPair pair, DirectionRadio radio);
// The radio a stored direction shows: the one storing that value; any other
// value shows the second radio.
DirectionRadio ShownDirection(CommandFamily family, DirectionPair pair, int direction);

// The six-area mode keeps each area's choice (0..6) in four bits of the row:
// area 1 speed bits 0-3, area 6 speed bits 4-7, area 2 direction bits 0-3,
// area 3 direction bits 4-7, area 4 colorindex bits 0-3, area 5 colorindex bits 4-7.
inline constexpr int kAreas = 6;
inline constexpr int kAreaChoices = 7;
// The stored choice of area 1..6, clamped to 6.
int AreaChoice(const LightRow& row, int area);
// Stores the choice in the area's field and leaves the field's other four bits.
void SetAreaChoice(LightRow& row, int area, int choice);

// Whether the colourful box is offered: with the swatch of a mode that is not per-key custom,
// on family 1 keyboards, whose parameter report carries the choice (the family 2 light command
// has no place for it: its colour bytes always carry one colour).
bool OffersColourful(int config_func, CommandFamily family);
// Whether the keyboard shows the row's mode in many colours instead of its one colour.
bool IsColourful(const LightRow& row, CommandFamily family);
// The colour the editor and the brush start from: red while the mode is multicoloured.
COLORREF EditorColour(const LightRow& row, CommandFamily family);

// The colour groups A, B and C (index 0..7); index 0 of A and C is the multicolour button.
inline constexpr int kColourGroups = 3;
inline constexpr int kGroupColours = 8;
inline constexpr int kGroupMasks[kColourGroups] = {kMaskGroupA, kMaskGroupB, kMaskGroupC};
// The colour of a group's button, or nothing for a multicolour button or an index outside.
std::optional<COLORREF> GroupColour(int group, int index);

// Colour components, red in the low byte.
inline constexpr int Red(COLORREF c) {
  return static_cast<int>(c & 0xFF);
}
inline constexpr int Green(COLORREF c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
inline constexpr int Blue(COLORREF c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
inline constexpr COLORREF ComposeColour(int red, int green, int blue) {
  return static_cast<COLORREF>(red | (green << 8) | (blue << 16));
}
// An editor's number clamped to 0..255.
int ClampComponent(int value);

}  // namespace lighting
