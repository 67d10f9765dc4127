// The rules between light rows and the page's controls, as tables.
#include "lighting/light_row_rules.h"

#include <gtest/gtest.h>

#include "keys/keyboard_layout.h"
#include "state/shared_state.h"

namespace lighting {
namespace {

// Family 2 stores 1 and 2, and family 1 stores 0 and 1. In both families the up/down pair swaps
// which radio gets which value compared with left/right. Each case is checked in both directions.
TEST(LightRowRules, DirectionRadiosOfBothFamilies) {
  struct Case {
    CommandFamily family;
    DirectionPair pair;
    DirectionRadio radio;
    int value;
  };
  const Case cases[] = {
      {CommandFamily::kFamily2, DirectionPair::kLeftRight, DirectionRadio::kLeftOrUp, 1},
      {CommandFamily::kFamily2, DirectionPair::kLeftRight, DirectionRadio::kRightOrDown, 2},
      {CommandFamily::kFamily2, DirectionPair::kUpDown, DirectionRadio::kLeftOrUp, 2},
      {CommandFamily::kFamily2, DirectionPair::kUpDown, DirectionRadio::kRightOrDown, 1},
      {CommandFamily::kFamily1, DirectionPair::kLeftRight, DirectionRadio::kLeftOrUp, 0},
      {CommandFamily::kFamily1, DirectionPair::kLeftRight, DirectionRadio::kRightOrDown, 1},
      {CommandFamily::kFamily1, DirectionPair::kUpDown, DirectionRadio::kLeftOrUp, 1},
      {CommandFamily::kFamily1, DirectionPair::kUpDown, DirectionRadio::kRightOrDown, 0},
  };
  // ShownDirection must invert DirectionValue for every stored value, so a reloaded row shows the
  // radio that wrote it.
  for (const Case& c : cases) {
    EXPECT_EQ(DirectionValue(c.family, c.pair, c.radio), c.value);
    EXPECT_EQ(ShownDirection(c.family, c.pair, c.value), c.radio) << "shown as stored";
  }
  // A value no radio stores (a new row's 0 on family 2) shows the second radio.
  EXPECT_EQ(ShownDirection(CommandFamily::kFamily2, DirectionPair::kLeftRight, 0),
            DirectionRadio::kRightOrDown);
}

// The cases run in order on one row, so each 'after' includes earlier writes. Area 1 writes the
// low nibble of speed (0x30 becomes 0x34), and area 6 then writes the high nibble, which gives
// 0x44. Areas 2 and 3 share direction, and areas 4 and 5 share colorindex, in the same way. Area 5
// reads 15 from 0xF2 and clamps it to 6.
TEST(LightRowRules, AreasKeepTheirChoiceInFourBitsOfTheirField) {
  LightRow row;
  row.speed = 0x30;
  row.direction = 0x05;
  row.colorindex = 0xF2;
  struct Case {
    int area;
    int stored;  // as read before any change
    // A pointer to member picks which int field of LightRow holds the area; it is read through
    // row.*c.field.
    int LightRow::*field;
    int after;  // the field once the area chose 4
  };
  const Case cases[] = {
      {1, 0, &LightRow::speed, 0x34},      {6, 3, &LightRow::speed, 0x44},
      {2, 5, &LightRow::direction, 0x04},  {3, 0, &LightRow::direction, 0x44},
      {4, 2, &LightRow::colorindex, 0xF4}, {5, 6, &LightRow::colorindex, 0x44},
  };
  for (const Case& c : cases) {
    // Each field starts with nonzero nibbles, so the check shows that writing one area leaves its
    // neighbour's nibble unchanged.
    EXPECT_EQ(AreaChoice(row, c.area), c.stored) << "area " << c.area << " (15 is clamped to 6)";
    SetAreaChoice(row, c.area, 4);
    EXPECT_EQ(row.*c.field, c.after) << "area " << c.area;
    EXPECT_EQ(AreaChoice(row, c.area), 4);
  }
}

TEST(LightRowRules, NewRowsListingAndTheEditorsStartingColour) {
  const LightSettings light{true, 3, 4, 2, 5, 5};
  // The whole new row is compared field by field against one literal. EditorColour then gives 255,
  // the red that a colourful row's editor starts at below.
  const LightRow row = NewLightRow({"402", 7, 0x4B}, light, 1);
  EXPECT_EQ(row, (LightRow{0, 1, "402", 7, 4, 2, 0, 1, 0, 255, 0x4B, 0, 0}));
  EXPECT_EQ(EditorColour(row, CommandFamily::kFamily1), 255u);

  constexpr CommandFamily kOne = CommandFamily::kFamily1, kTwo = CommandFamily::kFamily2;
  struct Case {
    int mask;
    CommandFamily family;
    int connection_mode;
    bool listed;
  };
  // Music alone is listed on family 1 but not on family 2 at connection modes 1 or 2; adding
  // brightness lists it on family 2 at mode 2. Screen lighting is never listed on family 2, with
  // or without brightness.
  const Case cases[] = {
      {kMusicLightMask, kOne, 0, true},
      {kMusicLightMask, kTwo, 1, false},
      {kMusicLightMask, kTwo, 2, false},
      {kMusicLightMask | kMaskBrightness, kTwo, 2, true},
      // Family 2 keyboards take no streamed colours: no screen lighting on any connection.
      {kScreenLightMask, kOne, 0, true},
      {kScreenLightMask | kMaskBrightness, kTwo, 0, false},
      {kScreenLightMask, kTwo, 1, false},
  };
  for (const Case& c : cases) {
    // Each case copies the new row, so only the mask differs between them.
    LightRow listed = row;
    listed.config_func = c.mask;
    EXPECT_EQ(IsListed(listed, c.family, c.connection_mode), c.listed)
        << "mask " << c.mask << " connection mode " << c.connection_mode;
  }

  LightRow single = row;
  single.colorful = 0;
  single.color_value = 0x123456;
  EXPECT_EQ(EditorColour(single, kOne), 0x123456u);
  // Family 1 ignores color_value while colourful is set, but family 2 always edits color_value.
  LightRow colourful = single;
  colourful.colorful = 1;
  EXPECT_EQ(EditorColour(colourful, kOne), 255u) << "a multicoloured mode's editor starts at red";
  EXPECT_EQ(EditorColour(colourful, kTwo), 0x123456u)
      << "a family 2 keyboard always shows the one colour it is sent";
  // Components are held to the 0 to 255 byte range.
  EXPECT_EQ(ClampComponent(300), 255);
  EXPECT_EQ(ClampComponent(-5), 0);
}

TEST(LightRowRules, TheColourfulChoiceIsOfferedWhereTheKeyboardTakesIt) {
  constexpr CommandFamily kOne = CommandFamily::kFamily1, kTwo = CommandFamily::kFamily2;
  // The box needs both the swatch and the editor, only on family 1, and never alongside the custom
  // brush mask.
  EXPECT_TRUE(OffersColourful(kMaskSwatch | kMaskColourEditor, kOne));
  EXPECT_FALSE(OffersColourful(kMaskSwatch | kMaskColourEditor, kTwo));
  EXPECT_FALSE(OffersColourful(kMaskColourEditor, kOne)) << "the box comes with the swatch";
  EXPECT_FALSE(OffersColourful(kMaskSwatch | kMaskCustom, kOne)) << "a brush is one colour";
}

}  // namespace
}  // namespace lighting
