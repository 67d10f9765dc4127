// The colour editor and the colourful box: picks from every control agree,
// edits are clamped and rewritten, and the box follows the colour.
#include "light_page_fixture.h"
#include "lighting/light_row_rules.h"

namespace {

// Mode 1 on the K101 is the static mode whose row starts multicoloured.
constexpr int kStatic = 1;  // K101: brightness, colour editor, swatch and colourful box

class LightColoursTest : public LightPageTest {
 protected:
  // SetUp opens a K101 on the static mode, then drops the jobs and wait dialogs of that opening so
  // each test counts only its own sends.
  void SetUp() override {
    LightPageTest::SetUp();
    OpenOn(kK101);
    SelectMode(kStatic);
    TakeJobs();
    wait_dialogs = 0;
  }
  // component 0, 1 and 2 offset from the red control's id, in the same order as ComposeColour's
  // arguments.
  std::string EditText(int component) {
    return ControlAs<MEdit>(kLightRedEdit + component)->GetEditText();
  }
  int SliderValue(int component) {
    return ControlAs<MSlider>(kLightRedSlider + component)->GetProgress();
  }
  COLORREF Swatch() { return ControlAs<CColorButton>(kLightSwatch)->GetColor(); }
  bool Colourful() { return ControlAs<CCheckButton>(kLightColourful)->GetCheck() != 0; }
};

// Yellow here is COLORREF 65535, 0x00FFFF: red and green 255 and blue 0, so the green edit shows
// "255" and the blue slider 0.
TEST_F(LightColoursTest, APresetWhileColourfulClearsTheBoxKeepsTheColourAndSendsOnce) {
  ASSERT_EQ(Row(kStatic).colorful, 1);
  EXPECT_TRUE(Colourful());
  EXPECT_EQ(EditText(0), "255") << "a multicoloured mode's editor starts at red";
  ClickOn(kLightPresets + 4);  // yellow
  const LightRow row = Row(kStatic);
  EXPECT_EQ(row.color_value, 65535);
  EXPECT_EQ(row.colorful, 0);
  EXPECT_FALSE(Colourful());
  EXPECT_EQ(Swatch(), 65535u);
  EXPECT_EQ(EditText(1), "255");
  EXPECT_EQ(SliderValue(2), 0);
  EXPECT_EQ(m_program.jobs, std::vector<JobCode>{JobCode::kSendLightMode});
  EXPECT_EQ(wait_dialogs, 0) << "colour changes send without a wait dialog";
}

// The blue preset is COLORREF 0xFF0000 because blue sits in the high byte; the first tick turns
// the box on, and the second clears it and resets the colour to pure red, 255.
TEST_F(LightColoursTest, ClearingTheBoxByHandStartsFromRedAndTickingItShowsManyColours) {
  ClickOn(kLightPresets + 3);  // blue
  EXPECT_EQ(Picture().GetKeyColor(0x04), 0xFF0000u) << "blue keys";
  ClickOn(kLightColourful);
  EXPECT_TRUE(Colourful());
  EXPECT_EQ(Row(kStatic).colorful, 1);
  EXPECT_NE(Picture().GetKeyColor(0x04), Picture().GetKeyColor(0x4F))
      << "a multicoloured mode shows a spectrum across the keys";
  ClickOn(kLightColourful);
  const LightRow row = Row(kStatic);
  EXPECT_EQ(row.colorful, 0);
  EXPECT_EQ(row.color_value, 255);
  EXPECT_EQ(Swatch(), 255u);
  EXPECT_EQ(EditText(0), "255");
  EXPECT_EQ(EditText(2), "0");
}

TEST_F(LightColoursTest, EditsAreClampedAndRewrittenAndTheSlidersFollow) {
  ClickOn(kLightColourful);  // a single colour, red
  struct Case {
    int component;
    std::string typed;
    std::string shown;
    int value;
  };
  // "300" and "999" are clamped to 255 and the edit is rewritten; "007" is in range and keeps its
  // text while the slider takes 7, so the final colour is red 7, green 40, blue 255.
  const Case cases[] = {
      {0, "300", "255", 255}, {1, "40", "40", 40}, {2, "999", "255", 255}, {0, "007", "007", 7}};
  for (const Case& c : cases) {
    TypeInto(kLightRedEdit + c.component, c.typed);
    EXPECT_EQ(EditText(c.component), c.shown) << c.typed;
    EXPECT_EQ(SliderValue(c.component), c.value) << c.typed;
  }
  EXPECT_EQ(Row(kStatic).color_value, lighting::ComposeColour(7, 40, 255));
  EXPECT_EQ(Swatch(), lighting::ComposeColour(7, 40, 255));
}

TEST_F(LightColoursTest, SlidersAndTheWheelPickTheColourTheEditsThenShow) {
  ClickOn(kLightColourful);
  // With the box cleared the colour starts at red 255, so dragging green to 128 gives
  // ComposeColour(255, 128, 0).
  DragSlider(kLightRedSlider + 1, 128);
  EXPECT_EQ(EditText(1), "128");
  EXPECT_EQ(Row(kStatic).color_value, lighting::ComposeColour(255, 128, 0));

  auto* wheel = ControlAs<CirclePalette>(kLightWheel);
  const CRect r = wheel->GetRect();
  // The click lands 40 pixels right of the wheel's centre, and the expectations use whatever
  // colour the wheel reports there instead of a fixed value.
  m_host->Click(Hwnd(), CPoint(r.left + r.Width() / 2 + 40, r.top + r.Height() / 2));
  const COLORREF picked = wheel->GetSelectColor();
  EXPECT_EQ(Row(kStatic).color_value, static_cast<int>(picked));
  EXPECT_EQ(EditText(0), std::to_string(lighting::Red(picked)));
  EXPECT_EQ(SliderValue(2), lighting::Blue(picked));
}

}  // namespace
