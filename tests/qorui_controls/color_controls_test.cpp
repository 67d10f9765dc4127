// Colour swatches in groups, and the colour wheel's picking and dragging.
#include "QorUI/color_controls.h"

#include <cmath>

#include "QorUI/image.h"
#include "QorUI/manager.h"
#include "controls_fixture.h"

using ColorTest = ControlsTest;

TEST_F(ColorTest, SwatchGroupsKeepTheirOwnCheck) {
  TestDialog dlg;
  CColorButton* a[3];
  CColorButton* b[2];
  OpenWith(dlg, [&](TestDialog& d) {
    for (int i = 0; i < 3; ++i) {
      // Swatches are 30 pixels wide and 35 apart, so a[1] spans x 45..75 and the click at (60, 25)
      // hits it.
      a[i] = Make<CColorButton>(d, "CColorButton", 84 + i, CRect(10 + 35 * i, 10, 40 + 35 * i, 40));
      a[i]->SetGroupName("A");
    }
    for (int i = 0; i < 2; ++i) {
      b[i] = Make<CColorButton>(d, "CColorButton", 94 + i, CRect(10 + 35 * i, 60, 40 + 35 * i, 90));
      b[i]->SetGroupName("B");
    }
  });
  // The default colour is white in COLORREF form, with no alpha byte.
  EXPECT_EQ(a[0]->GetColor(), 0xFFFFFFu);
  a[0]->SetCheck(1);
  b[0]->SetCheck(1);
  host->Click(hwnd, CPoint(60, 25));  // a[1]
  EXPECT_EQ(a[1]->GetCheck(), 1);
  EXPECT_EQ(a[0]->GetCheck(), 0);
  EXPECT_EQ(b[0]->GetCheck(), 1) << "the other group keeps its check";
  // Id 85 is a[1], which reports pressed and then clicked.
  EXPECT_EQ(dlg.Codes(85), (std::vector<UINT>{kNotifyPressed, kNotifyClicked}));

  a[2]->SetEnabled(0);
  // SetCheck returns the resulting check, which stays 0 while disabled.
  EXPECT_EQ(a[2]->SetCheck(1), 0) << "disabled: the unchanged check";
  b[1]->SetControlCheck(1);
  EXPECT_EQ(b[0]->GetCheck(), 1) << "SetControlCheck leaves the group alone";
}

TEST_F(ColorTest, SwatchShowsItsColourAndTheBorder) {
  TestDialog dlg;
  CColorButton* c = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    c = Make<CColorButton>(d, "CColorButton", 112, CRect(10, 10, 60, 50));
    c->SetColor(RGB(0x12, 0x34, 0x56));
    c->SetVisibleBorder(true);
  });
  // RGB(0x12, 0x34, 0x56) holds red in the low byte, while the ARGB pixel holds it in the high
  // byte, hence 0xFF123456; tolerance 0 asks for the exact colour.
  EXPECT_TRUE(NearColor(Pixel(CPoint(35, 30)), 0xFF123456, 0));
  // The border is two pixels: the outer one at x 10, the inner one at x 11, and the fill starts at
  // x 12.
  EXPECT_TRUE(NearColor(Pixel(CPoint(10, 30)), CColorButton::kBorderOuter, 0));
  EXPECT_TRUE(NearColor(Pixel(CPoint(11, 30)), CColorButton::kBorderInner, 0));
  EXPECT_TRUE(NearColor(Pixel(CPoint(12, 30)), 0xFF123456, 0));
}

TEST_F(ColorTest, MulticolourSwatchShowsItsImageAndTheCheckedOneTheAccentRing) {
  TestDialog dlg;
  CColorButton* multi = nullptr;
  CColorButton* red = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    multi = Make<CColorButton>(d, "CColorButton", 84, CRect(10, 10, 40, 40));
    ASSERT_EQ(multi->SetImage("btn_colorful.png", 1), 1);
    red = Make<CColorButton>(d, "CColorButton", 85, CRect(45, 10, 75, 40));
    red->SetColor(RGB(255, 0, 0));
  });
  // The image's sweep starts red at the top-left and is never white.
  const int whites = CountPixels(CRect(14, 14, 36, 36), [](ARGB p) { return p == 0xFFFFFFFF; });
  EXPECT_EQ(whites, 0) << "the face image, not the default white colour";
  const ARGB corner = Pixel(CPoint(15, 15));
  EXPECT_TRUE(ArgbRed(corner) > 200 && ArgbBlue(corner) < 60) << std::hex << corner;
  EXPECT_TRUE(NearColor(Pixel(CPoint(60, 25)), 0xFFFF0000, 0));
  // (46, 25) is one pixel inside the red swatch's left edge at 45, where the checked ring appears.
  const ARGB page = Pixel(CPoint(46, 25));
  EXPECT_FALSE(NearColor(page, CColorButton::kCheckedOuter, 30)) << "no ring while unchecked";

  red->SetCheck(1);
  host->Pump();
  EXPECT_TRUE(NearColor(Pixel(CPoint(46, 25)), CColorButton::kCheckedOuter, 30));
  EXPECT_TRUE(NearColor(Pixel(CPoint(60, 25)), 0xFFFF0000, 0)) << "the swatch stays inside";
}

class PaletteTest : public ControlsTest {
 protected:
  // The wheel is 131 x 131, drawn unscaled at (100, 100); its centre is (165.5, 165.5).
  void OpenPalette() {
    OpenWith(dlg, [&](TestDialog& d) {
      // A 131 × 131 rect at (100, 100) matches the wheel image pixel for pixel.
      wheel = Make<CirclePalette>(d, "CirclePalette", 116, CRect(100, 100, 231, 231));
      ASSERT_EQ(wheel->SetImage("img_palette.png", 1), 1);
    });
    // The same picture is loaded again, so the test can read the wheel's true colours.
    picture = Image::LoadFromFile(Manager::GetSkinPath("img_palette.png"));
    ASSERT_NE(picture, nullptr);
  }
  COLORREF WheelAt(CPoint pt) const {
    // Screen point to image pixel: subtract the wheel's origin (100, 100).
    return ColorrefFromArgb(picture->Pixels().GetPixel(pt.x - 100, pt.y - 100));
  }

  TestDialog dlg;
  CirclePalette* wheel = nullptr;
  std::unique_ptr<Image> picture;
};

TEST_F(PaletteTest, PressFarFromTheCentreChangesNothing) {
  OpenPalette();
  const CRect thumb = wheel->GetThumbRect();
  // The thumb starts centred at (205, 135).
  EXPECT_EQ(thumb, CRect(200, 130, 210, 140));
  // From (165.5, 165.5) to (165, 235) is about 69.5, and 69 comes back, so the fraction is
  // dropped.
  EXPECT_EQ(wheel->GetDistanse(CPoint(165, 235)), 69);
  host->Click(hwnd, CPoint(105, 105));  // 85 pixels away
  EXPECT_EQ(wheel->GetThumbRect(), thumb);
  // 255 is RGB(255, 0, 0), red in COLORREF form, and it is still the initial selection.
  EXPECT_EQ(wheel->GetSelectColor(), 255u);
  EXPECT_TRUE(dlg.notices.empty());
}

TEST_F(PaletteTest, PickedColourIsTheWheelsPixelUnderTheThumb) {
  OpenPalette();
  for (CPoint pt : {CPoint(215, 165), CPoint(140, 120), CPoint(165, 210), CPoint(166, 166)}) {
    host->Click(hwnd, pt);
    const COLORREF expected = WheelAt(pt);
    EXPECT_EQ(wheel->GetSelectColor(), expected) << pt.x << "," << pt.y;
    EXPECT_EQ(TakeNotices(dlg),
              (std::vector<Notice>{{116, kNotifyColorChanged, 0, static_cast<LPARAM>(expected)}}));
    // The thumb is a 10 × 10 square centred on the click.
    EXPECT_EQ(wheel->GetThumbRect(), CRect(pt.x - 5, pt.y - 5, pt.x + 5, pt.y + 5));
  }
  // After the click at (166, 166) the thumb's top edge is row 161; 4 pixels in from its left edge
  // lies on the white ring.
  EXPECT_TRUE(NearColor(Pixel(CPoint(166 - 5 + 4, 166 - 5)), CirclePalette::kThumbLight, 8))
      << "the thumb's white ring";
}

TEST_F(PaletteTest, DraggingIgnoresMovesOfLessThanSixPixels) {
  OpenPalette();
  // A first click centres the thumb, and its notice is discarded.
  host->Click(hwnd, CPoint(165, 165));
  TakeNotices(dlg);
  host->MouseMove(hwnd, CPoint(165, 165));
  host->LButtonDown(hwnd, CPoint(165, 165));
  // The press starts a drag, drag state 2.
  EXPECT_EQ(wheel->GetDragState(), 2);
  // (3, 3) away is about 4.2 pixels, below the 6-pixel step, so no pick is reported.
  host->MouseMove(hwnd, CPoint(168, 168), MK_LBUTTON);
  EXPECT_TRUE(TakeNotices(dlg).empty()) << "3 pixels";
  // (171, 165) is exactly 6 pixels from (165, 165), so one pick is reported.
  host->MouseMove(hwnd, CPoint(171, 165), MK_LBUTTON);
  EXPECT_EQ(TakeNotices(dlg).size(), 1u) << "6 pixels";
  host->MouseMove(hwnd, CPoint(300, 300), MK_LBUTTON);
  EXPECT_TRUE(TakeNotices(dlg).empty()) << "outside the wheel";
  host->LButtonUp(hwnd, CPoint(300, 300));
  // Releasing ends the drag, state 0, even outside the wheel.
  EXPECT_EQ(wheel->GetDragState(), 0);
}

// A colour chosen elsewhere (a preset, typed numbers) puts the marker where the
// wheel shows that colour, without reporting a pick.
TEST_F(PaletteTest, AColourSetFromOutsideMovesTheMarkerToItsPlaceOnTheWheel) {
  OpenPalette();
  for (CPoint pt : {CPoint(215, 165), CPoint(140, 120), CPoint(165, 210)}) {
    const COLORREF shown = WheelAt(pt);
    wheel->SetSelectColor(shown);
    EXPECT_EQ(wheel->GetSelectColor(), shown);
    // The check is the colour under the thumb's centre, not the position, since a colour can
    // appear at more than one point.
    EXPECT_EQ(WheelAt(wheel->GetThumbRect().CenterPoint()), shown) << pt.x << "," << pt.y;
  }
  // Red, and a darker red, sit where the wheel's red is.
  wheel->SetSelectColor(RGB(255, 0, 0));
  const CRect red = wheel->GetThumbRect();
  // The wheel's radius is 65.5, so 55 or more puts pure red near the rim.
  EXPECT_GE(wheel->GetDistanse(red.CenterPoint()), 55) << "a full colour lies at the rim";
  wheel->SetSelectColor(RGB(128, 0, 0));
  // A darker red of the same hue shares red's marker, but GetSelectColor still returns the colour
  // as it was set.
  EXPECT_EQ(wheel->GetThumbRect(), red);
  EXPECT_EQ(wheel->GetSelectColor(), RGB(128, 0, 0));
  // White, grey and black have no hue: the white centre.
  for (COLORREF grey : {RGB(255, 255, 255), RGB(90, 90, 90), RGB(0, 0, 0)}) {
    wheel->SetSelectColor(grey);
    EXPECT_LE(wheel->GetDistanse(wheel->GetThumbRect().CenterPoint()), 2) << grey;
  }
  EXPECT_TRUE(dlg.notices.empty()) << "nothing is reported";
}
