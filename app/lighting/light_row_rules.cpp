// Light row rules.
#include "lighting/light_row_rules.h"

#include <algorithm>

#include "keys/keyboard_layout.h"
#include "state/shared_state.h"

namespace lighting {
namespace {

// Names the row field that holds one area's four bits and how far they are shifted within it.
struct AreaField {
  int LightRow::*field;
  int shift;
};

// Indexed by area minus one; each of the three fields carries two areas, so any write must keep
// the other nibble.
constexpr AreaField kAreaFields[kAreas] = {
    {&LightRow::speed, 0},      {&LightRow::direction, 0},  {&LightRow::direction, 4},
    {&LightRow::colorindex, 0}, {&LightRow::colorindex, 4}, {&LightRow::speed, 4},
};

// The family 2 value of each radio; family 1 stores one less.
int Family2Value(DirectionPair pair, DirectionRadio radio) {
  const bool first = radio == DirectionRadio::kLeftOrUp;
  if (pair == DirectionPair::kLeftRight) return first ? 1 : 2;
  return first ? 2 : 1;
}

// Group B starts with black where A and C have their multicolour button.
constexpr std::optional<COLORREF> kGroupButtonColours[kColourGroups][kGroupColours] = {
    {std::nullopt, kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite},
    {kBlack, kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite},
    {std::nullopt, kRed, kGreen, kBlue, kYellow, kMagenta, kCyan, kWhite},
};

}  // namespace

// The new row's parameter mask is the layout mode's attribute, and it starts multicoloured with
// red as its single colour.
LightRow NewLightRow(const LightModeTemplate& mode, const LightSettings& light, int profile) {
  LightRow row;
  row.profile = profile;
  row.name = mode.name;
  row.mode = mode.mode;
  row.brightness = light.default_brightness;
  row.speed = light.default_speed;
  row.direction = 0;
  row.colorful = 1;
  row.colorindex = 0;
  row.color_value = kRed;
  row.config_func = mode.attribute;
  row.reserved = 0;
  row.status = 0;
  return row;
}

// For example, custom plus music (0x0100 with the music bit) is sent, music alone is not, and a
// mask of 0 is sent.
bool SendsMode(int config_func) {
  return (config_func & kMaskCustom) || !(config_func & (kMusicLightMask | kScreenLightMask));
}

// Only a mask equal to the music bit alone is dropped on modes 1 and 2; music combined with other
// bits stays listed.
bool IsListed(const LightRow& row, CommandFamily family, int connection_mode) {
  const bool receiver = connection_mode == 1 || connection_mode == 2;
  if (receiver && row.config_func == kMusicLightMask) return false;
  return family == CommandFamily::kFamily1 || !IsScreenMode(row.config_func);
}

bool IsScreenMode(int config_func) {
  return (config_func & kScreenLightMask) != 0;
}

// For example, family 1 up/down with the up radio gives 2 - 1 = 1.
int DirectionValue(CommandFamily family, DirectionPair pair, DirectionRadio radio) {
  const int value = Family2Value(pair, radio);
  return family == CommandFamily::kFamily1 ? value - 1 : value;
}

// Only the first radio's value is compared, so a family 2 left/right row with direction 0 shows
// the right radio.
DirectionRadio ShownDirection(CommandFamily family, DirectionPair pair, int direction) {
  return direction == DirectionValue(family, pair, DirectionRadio::kLeftOrUp)
             ? DirectionRadio::kLeftOrUp
             : DirectionRadio::kRightOrDown;
}

// An area outside 1..6 reads as 0; a nibble of 0xF reads as 6.
int AreaChoice(const LightRow& row, int area) {
  if (area < 1 || area > kAreas) return 0;
  const AreaField& f = kAreaFields[area - 1];
  return std::min((row.*f.field >> f.shift) & 0xF, kAreaChoices - 1);
}

// Only the low four bits of the choice are kept, so 17 stores 1; with direction 0x02, area 3 and
// choice 5 give 0x52.
void SetAreaChoice(LightRow& row, int area, int choice) {
  if (area < 1 || area > kAreas) return;
  const AreaField& f = kAreaFields[area - 1];
  int& field = row.*f.field;
  field = (field & ~(0xF << f.shift)) | ((choice & 0xF) << f.shift);
}

bool OffersColourful(int config_func, CommandFamily family) {
  return (config_func & kMaskSwatch) && !(config_func & kMaskCustom) &&
         family == CommandFamily::kFamily1;
}

// On family 2 the stored colorful flag is ignored, even though new rows set it to 1.
bool IsColourful(const LightRow& row, CommandFamily family) {
  return row.colorful == 1 && family == CommandFamily::kFamily1;
}

COLORREF EditorColour(const LightRow& row, CommandFamily family) {
  return IsColourful(row, family) ? kRed : static_cast<COLORREF>(row.color_value);
}

// A multicolour button and an index out of range both give nothing, so callers cannot tell them
// apart.
std::optional<COLORREF> GroupColour(int group, int index) {
  if (group < 0 || group >= kColourGroups || index < 0 || index >= kGroupColours)
    return std::nullopt;
  return kGroupButtonColours[group][static_cast<std::size_t>(index)];
}

int ClampComponent(int value) {
  return std::clamp(value, 0, 255);
}

}  // namespace lighting
