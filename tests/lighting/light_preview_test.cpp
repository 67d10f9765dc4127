// What the picture shows of each light mode the keyboard draws by itself.
#include "lighting/light_preview.h"

#include <gtest/gtest.h>

#include <set>

#include "lighting/light_row_rules.h"
#include "lighting/six_areas.h"
#include "state/shared_state.h"

namespace lighting {
namespace {

// The cases below show that a family 2 keyboard ignores colourful in a one-colour mode, so every
// case must name its family.
constexpr CommandFamily kOne = CommandFamily::kFamily1;
constexpr CommandFamily kTwo = CommandFamily::kFamily2;

// Six keys side by side, one to each of the six areas, brightness up to 5.
KeyboardLayout Row6() {
  // Each key is 36 wide on a 40 pitch in one row, so keys[0] is the leftmost and keys[5] the
  // rightmost; the spectrum test relies on that order. brightness_max of 5 is the scale that
  // Dimmed divides by.
  KeyboardLayout layout;
  layout.light.brightness_max = 5;
  for (int i = 0; i < 6; ++i) layout.keys.push_back({0x04 + i, "", "", "", {}, {}, {}, CRect(i * 40, 0, i * 40 + 36, 36)});
  return layout;
}

// config_func carries the mask of controls the mode offers. Brightness defaults to 5, the layout's
// maximum, so only cases that pass a lower value expect dimming.
LightRow Row(int mask, int colorful, int colour, int colorindex = 0, int brightness = 5) {
  LightRow row;
  row.mode = 1;
  row.config_func = mask;
  row.colorful = colorful;
  row.color_value = colour;
  row.colorindex = colorindex;
  row.brightness = brightness;
  return row;
}

// Each case gives a row and a family, and expects the single colour that PreviewOf reports for
// every key in preview->colour.
TEST(LightPreview, OneColourModesShowTheirColourOnEveryKey) {
  const KeyboardLayout layout = Row6();
  constexpr int kStatic = kMaskBrightness | kMaskColourEditor | kMaskSwatch;
  constexpr int kGroupOnly = kMaskBrightness | kMaskSpeed;
  struct Case {
    const char* what;
    LightRow row;
    CommandFamily family;
    COLORREF shown;
  };
  // The group cases store kRed in color_value, yet their colour comes from colorindex: 3 gives
  // blue, 0 gives black and 7 gives white. Brightness 0 expects the same 102 as brightness 1, so
  // it is dimmed no further than 1.
  const Case cases[] = {
      {"off: a mode without any parameter lights nothing", Row(0, 1, kGreen), kOne, kBlack},
      {"static green", Row(kStatic, 0, kGreen), kTwo, kGreen},
      {"a family 2 keyboard shows the colour whatever colourful says", Row(kStatic, 1, kGreen),
       kTwo, kGreen},
      {"the editor alone", Row(kMaskColourEditor, 0, 0x123456), kOne, 0x123456},
      {"group A's blue", Row(kGroupOnly | kMaskGroupA, 1, kRed, 3), kTwo, kBlue},
      {"group B's black", Row(kGroupOnly | kMaskGroupB, 1, kRed, 0), kTwo, kBlack},
      {"group C's white", Row(kGroupOnly | kMaskGroupC, 1, kRed, 7), kTwo, kWhite},
      {"brightness 1 of 5 dims to 40 %", Row(kStatic, 0, kWhite, 0, 1), kOne,
       ComposeColour(102, 102, 102)},
      {"brightness 0 stays at a quarter", Row(kStatic, 0, kRed, 0, 0), kOne,
       ComposeColour(102, 0, 0)},
  };
  // ASSERT_TRUE ends the test at the first case with no preview, before the dereference on the
  // next line.
  for (const Case& c : cases) {
    const std::optional<LightPreview> preview = PreviewOf(layout, c.row, c.family);
    ASSERT_TRUE(preview) << c.what;
    EXPECT_EQ(preview->colour, std::optional<COLORREF>(c.shown)) << c.what;
  }
  // 178 is 70 % of 255 truncated; it lies between 40 % at brightness 1 and full colour at 5.
  EXPECT_EQ(Dimmed(kRed, 3, 5), ComposeColour(178, 0, 0));
}

// A spectrum from red at the left to magenta at the right, every key in another colour.
TEST(LightPreview, ManyColouredModesShowASpectrumAcrossTheKeyboard) {
  // These rows reach a spectrum three ways: a speed-only mask, colourful set with the editor and
  // swatch, and group A with index 0. Group B with index 0 above gives black, so only group A's
  // index 0 is multicoloured.
  const KeyboardLayout layout = Row6();
  const LightRow rows[] = {
      Row(kMaskBrightness | kMaskSpeed, 1, kRed),                          // a spectrum cycle
      Row(kMaskBrightness | kMaskColourEditor | kMaskSwatch, 1, kGreen),  // colourful ticked
      Row(kMaskBrightness | kMaskGroupA, 0, kGreen, 0),                   // the multicolour button
  };
  for (const LightRow& row : rows) {
    const std::optional<LightPreview> preview = PreviewOf(layout, row, kOne);
    ASSERT_TRUE(preview);
    // When the preview is many-coloured, colour stays empty and each key carries its own rgb.
    EXPECT_FALSE(preview->colour);
    ASSERT_EQ(preview->keys.size(), 6u);
    EXPECT_EQ(preview->keys[0].rgb, kRed);
    EXPECT_EQ(preview->keys[5].rgb, kMagenta);
    std::set<COLORREF> colours;
    for (const KeyColour& key : preview->keys) colours.insert(key.rgb);
    // Six distinct colours across six keys means that no two keys share a colour.
    EXPECT_EQ(colours.size(), 6u);
  }
}

TEST(LightPreview, SixAreasShowTheirChoicesFromOnePaletteDimmedAndStreamsShowNothing) {
  const KeyboardLayout layout = Row6();
  // SetAreaChoice packs each area's choice into the row's speed, direction and colorindex fields,
  // as the row rules test shows.
  LightRow row = Row(kMaskSixAreas | kMaskBrightness, 0, 0, 0, 5);
  // Each area chooses 3, which is magenta in all six.
  for (int area = 1; area <= kAreas; ++area) SetAreaChoice(row, area, 3);
  std::optional<LightPreview> preview = PreviewOf(layout, row, kTwo);
  ASSERT_TRUE(preview);
  ASSERT_EQ(preview->keys.size(), 6u);
  for (const KeyColour& key : preview->keys) EXPECT_EQ(key.rgb, kMagenta) << key.key_code;
  // Every area's choice maps to the same colour as area 1's, so all six share one palette.
  for (int area = 1; area <= kAreas; ++area) {
    for (int choice = 0; choice < kAreaChoices; ++choice)
      EXPECT_EQ(AreaColour(area, choice), AreaColour(1, choice)) << area << " " << choice;
  }
  // Area colours are dimmed by brightness like any other colour; the last key is checked.
  row.brightness = 1;
  preview = PreviewOf(layout, row, kTwo);
  EXPECT_EQ(preview->keys[5].rgb, Dimmed(kMagenta, 1, 5));

  // PreviewOf returns nothing for a brush-painted set, for music or for screen lighting, even when
  // brightness or a low bit is added to the mask.
  for (int mask : {kMaskCustom | kMaskBrightness, kMusicLightMask, kScreenLightMask | 1})
    EXPECT_FALSE(PreviewOf(layout, Row(mask, 0, kGreen), kOne)) << mask;
}

}  // namespace
}  // namespace lighting
