// The lighting page as a new user meets it: the picture shows the colours the
// keyboard shows, a stroke paints every key it crosses, a keyboard that cannot
// follow the screen is offered no screen sync and told why, and the colour
// editor's controls stay in step with the colour.
#include <algorithm>
#include <set>

#include "language/language_text.h"
#include "language/program_texts.h"
#include "light_page_fixture.h"
#include "lighting/light_preview.h"
#include "lighting/light_row_rules.h"

namespace {

constexpr int kK201Spectrum = 1, kK201Wave = 3, kK201Static = 4, kK201Custom = 11;
constexpr int kK201Screen = 13, kK201SixZones = 14, kK201Off = 15;
constexpr int kK101Static = 1, kK101Custom = 8, kK101Screen = 10;
constexpr int kKey1 = 0x1E, kKey4 = 0x21;

std::set<COLORREF> KeyColours(KeyboardCtrl& picture) {
  std::set<COLORREF> colours;
  for (const auto* key : picture.GetKeyItems()) colours.insert(key->color);
  return colours;
}

TEST_F(LightPageTest, ThePictureShowsTheColoursTheKeyboardShowsInEveryMode) {
  OpenOn(kK201);
  SelectMode(kK201Off);
  EXPECT_EQ(Picture().GetKeyboardCtrlMode(), kModeLightPreview);
  EXPECT_EQ(KeyColours(Picture()), std::set<COLORREF>{0}) << "off: every key unlit";

  SelectMode(kK201Static);
  ClickOn(kLightPresets + 2);  // green
  EXPECT_EQ(KeyColours(Picture()), std::set<COLORREF>{lighting::kGreen});
  DragSlider(kLightBrightness, 1);
  EXPECT_EQ(KeyColours(Picture()), std::set<COLORREF>{lighting::Dimmed(lighting::kGreen, 1, 5)})
      << "a lower brightness dims the keys";

  SelectMode(kK201Wave);
  ClickOn(kLightGroupA + 1);  // red
  EXPECT_EQ(KeyColours(Picture()), std::set<COLORREF>{lighting::kRed});
  ClickOn(kLightGroupA);  // the multicolour button
  EXPECT_GT(KeyColours(Picture()).size(), 10u) << "a spectrum across the keys";
  SelectMode(kK201Spectrum);
  EXPECT_GT(KeyColours(Picture()).size(), 10u);

  // What the picture draws: the outline of a key in its colour.
  SelectMode(kK201Static);
  m_host->Pump();
  const auto keys = Picture().GetKeyItems();
  const auto one = std::find_if(keys.begin(), keys.end(),
                                [](const auto* k) { return k->key_value == kKey1; });
  ASSERT_NE(one, keys.end());
  const CRect key = Picture().GetKeyWindowRect(**one);
  const ARGB rim = Window().Screen().GetPixel(key.CenterPoint().x, key.top);
  EXPECT_GT(ArgbGreen(rim), 0x50);
  EXPECT_LT(ArgbBlue(rim), 0x40) << "green, not the cyan every mode used to show";
}

// Pressing on 1 and dragging to 4 paints 1, 2, 3 and 4 with the brush, and the
// release saves and uploads the set once.
class LightStrokeTest : public LightPageTest {
 protected:
  void PaintOneToFour(int device_type, int custom_mode) {
    OpenOn(device_type);
    SelectMode(custom_mode);
    ClickOn(kLightPresets + 3);  // a blue brush
    TakeJobs();
    wait_dialogs = 0;
    m_host->MouseMove(Hwnd(), KeyPoint(kKey1));
    m_host->LButtonDown(Hwnd(), KeyPoint(kKey1));
    m_host->MouseMove(Hwnd(), KeyPoint(kKey4), MK_LBUTTON);
    EXPECT_TRUE(m_program.jobs.empty()) << "nothing is stored or sent before the release";
    m_host->LButtonUp(Hwnd(), KeyPoint(kKey4));
    std::vector<KeyLightRow> rows;
    Store().GetKeyLights(ProfileStore::kCustomLightSet, rows);
    std::set<int> lit;
    for (const KeyLightRow& row : rows) {
      if (row.key_rgb == 0) continue;
      lit.insert(row.key_code);
      EXPECT_EQ(row.key_rgb, static_cast<int>(lighting::kBlue));
    }
    EXPECT_EQ(lit, (std::set<int>{kKey1, 0x1F, 0x20, kKey4}));
    EXPECT_EQ(TakeJobs(), std::vector<JobCode>{JobCode::kSendCustomColours}) << "one upload";
    EXPECT_EQ(wait_dialogs, 1);
  }
};

TEST_F(LightStrokeTest, OnTheK201ADragFromOneToFourPaintsAllFourAndUploadsOnce) {
  PaintOneToFour(kK201, kK201Custom);
}

TEST_F(LightStrokeTest, OnTheK101ADragFromOneToFourPaintsAllFourAndUploadsOnce) {
  PaintOneToFour(kK101, kK101Custom);
}

// The family 2 protocol carries no streamed key colours: its keyboards are
// offered no screen sync, and the page says why under the list.
TEST_F(LightPageTest, AKeyboardThatCannotFollowTheScreenIsOfferedNoScreenSyncAndToldWhy) {
  OpenOn(kK201);
  auto* list = ControlAs<DListBox>(kLightModeList);
  EXPECT_EQ(list->FindItemData(kK201Screen), -1);
  EXPECT_GE(list->FindItemData(kK201SixZones), 0);
  ASSERT_TRUE(Visible(kLightScreenModeNote));
  EXPECT_EQ(TitleOf(kLightScreenModeNote), Text(kTextScreenModeWithheld));
  EXPECT_LE(list->GetRect().bottom, Control(kLightScreenModeNote)->GetRect().top)
      << "the note has its own place below the list";
  EXPECT_EQ(Session().ChooseMode(kK201Screen), LightingSession::Result::kNotOffered);
  EXPECT_TRUE(m_program.jobs.empty());
}

TEST_F(LightPageTest, AKeyboardThatFollowsTheScreenListsScreenSyncWithoutANote) {
  OpenOn(kK101);
  EXPECT_GE(ControlAs<DListBox>(kLightModeList)->FindItemData(kK101Screen), 0);
  EXPECT_FALSE(Visible(kLightScreenModeNote));
}

class LightEditorTest : public LightPageTest {
 protected:
  // The wheel's colour under the middle of its marker.
  COLORREF UnderTheMarker() {
    m_host->Pump();
    const CPoint centre = ControlAs<CirclePalette>(kLightWheel)->GetThumbRect().CenterPoint();
    return ColorrefFromArgb(Window().Screen().GetPixel(centre.x, centre.y));
  }
  // The presets that are ringed.
  std::vector<int> Ringed() {
    std::vector<int> ringed;
    for (int i = 0; i < kPresetButtons; ++i) {
      if (ControlAs<CColorButton>(kLightPresets + i)->GetCheck()) ringed.push_back(i);
    }
    return ringed;
  }
  static bool Near(COLORREF a, COLORREF b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
          24)
        return false;
    }
    return true;
  }
};

TEST_F(LightEditorTest, APresetOrTypedNumbersMoveTheWheelsMarkerAndRingOnlyTheirPreset) {
  OpenOn(kK101);
  SelectMode(kK101Static);
  EXPECT_TRUE(Ringed().empty()) << "a multicoloured mode has no preset colour";
  ClickOn(kLightPresets + 2);  // green
  EXPECT_TRUE(Near(UnderTheMarker(), lighting::kGreen)) << std::hex << UnderTheMarker();
  EXPECT_EQ(Ringed(), std::vector<int>{2});

  TypeInto(kLightRedEdit + 1, "0");
  TypeInto(kLightRedEdit + 2, "255");  // blue
  EXPECT_TRUE(Near(UnderTheMarker(), lighting::kBlue)) << std::hex << UnderTheMarker();
  EXPECT_EQ(Ringed(), std::vector<int>{3}) << "the blue preset, as the colour is blue";

  TypeInto(kLightRedEdit, "200");  // magenta-ish: no preset
  EXPECT_TRUE(Ringed().empty());
  DragSlider(kLightRedSlider, 255);  // magenta
  EXPECT_EQ(Ringed(), std::vector<int>{5});
  EXPECT_TRUE(Near(UnderTheMarker(), lighting::kMagenta)) << std::hex << UnderTheMarker();

  // A colour from the wheel rings no preset and keeps the marker where it was put.
  auto* wheel = ControlAs<CirclePalette>(kLightWheel);
  const CRect r = wheel->GetRect();
  const CPoint picked(r.left + r.Width() / 2 + 20, r.top + r.Height() / 2 - 10);
  m_host->Click(Hwnd(), picked);
  EXPECT_EQ(wheel->GetThumbRect().CenterPoint(), picked);
  EXPECT_TRUE(Ringed().empty());
  // Shown again (another mode, then this one), the stored colour puts the marker back on it.
  const COLORREF stored = static_cast<COLORREF>(Row(kK101Static).color_value);
  SelectMode(kK101Custom);
  SelectMode(kK101Static);
  EXPECT_TRUE(Near(UnderTheMarker(), stored));
}

// A click on a slider's track moves its thumb there, and what is stored and
// sent is the value the thumb then shows.
TEST_F(LightEditorTest, AClickOnASlidersTrackStoresTheValueItsThumbShows) {
  OpenOn(kK201);
  SelectMode(kK201Wave);
  TakeJobs();
  auto* brightness = ControlAs<MSlider>(kLightBrightness);
  ASSERT_EQ(brightness->GetProgress(), 5);
  ASSERT_EQ(brightness->GetMinProgress(), 1);
  const CRect track = brightness->GetRect();
  m_host->Click(Hwnd(), CPoint(track.left + 30, track.CenterPoint().y));
  EXPECT_EQ(brightness->GetProgress(), 1);
  EXPECT_EQ(Row(kK201Wave).brightness, 1);
  EXPECT_EQ(TakeJobs(), std::vector<JobCode>{JobCode::kSendLightMode});
}

TEST_F(LightEditorTest, AClickOnAColourSlidersTrackPicksTheColourItsThumbShows) {
  OpenOn(kK101);
  SelectMode(kK101Static);
  ClickOn(kLightColourful);  // one colour: red
  auto* green = ControlAs<MSlider>(kLightRedSlider + 1);
  const CRect bar = green->GetRect();
  m_host->Click(Hwnd(), CPoint(bar.CenterPoint().x, bar.CenterPoint().y));
  const int shown = green->GetProgress();
  EXPECT_GT(shown, 100);
  EXPECT_EQ(lighting::Green(static_cast<COLORREF>(Row(kK101Static).color_value)), shown);
  EXPECT_EQ(ControlAs<MEdit>(kLightRedEdit + 1)->GetEditText(), std::to_string(shown));
}

// The K201's light command has no colourful choice: the box is not offered,
// and the picture shows the one colour the keyboard is sent.
TEST_F(LightEditorTest, TheK201IsOfferedNoColourfulBoxAndShowsItsOneColour) {
  OpenOn(kK201);
  SelectMode(kK201Static);
  ASSERT_EQ(Row(kK201Static).colorful, 1) << "as every new row";
  EXPECT_FALSE(Visible(kLightColourful));
  EXPECT_TRUE(Visible(kLightSwatch));
  EXPECT_EQ(KeyColours(Picture()),
            std::set<COLORREF>{static_cast<COLORREF>(Row(kK201Static).color_value)});
  EXPECT_EQ(Session().SetColourful(false), LightingSession::Result::kNotOffered);
}

// The zones read in order, two to a row, and offer the same seven colours.
TEST_F(LightEditorTest, SixZonesAreListedInOrderWithOnePalette) {
  OpenOn(kK201);
  SelectMode(kK201SixZones);
  constexpr int kPerArea = lighting::kAreaChoices + 1;
  auto label = [&](int area) {
    return Control(kLightAreas + static_cast<UINT>((area - 1) * kPerArea))->GetRect();
  };
  for (int area = 1; area <= lighting::kAreas; ++area) {
    EXPECT_TRUE(Visible(kLightAreas + static_cast<UINT>((area - 1) * kPerArea))) << area;
    EXPECT_EQ(TitleOf(kLightAreas + static_cast<UINT>((area - 1) * kPerArea)),
              "Zone " + std::to_string(area));
    if (area % 2 == 0) {
      EXPECT_EQ(label(area).top, label(area - 1).top) << "zones " << area - 1 << " and " << area;
      EXPECT_GT(label(area).left, label(area - 1).left);
    } else if (area > 1) {
      EXPECT_GT(label(area).top, label(area - 2).top) << "zone " << area << " below";
      EXPECT_EQ(label(area).left, label(area - 2).left);
    }
    for (int choice = 0; choice < lighting::kAreaChoices; ++choice) {
      const UINT button = kLightAreas + static_cast<UINT>((area - 1) * kPerArea + 1 + choice);
      EXPECT_EQ(ControlAs<CColorButton>(button)->GetColor(),
                ControlAs<CColorButton>(kLightAreas + 1 + static_cast<UINT>(choice))->GetColor())
          << "zone " << area << " choice " << choice;
    }
  }
}

}  // namespace
