// Music and screen lighting on the page: the stored music layer and its
// panel, the stream step's colours on the picture and on the keyboard, the
// family 2 level panel and its report, the notice without a sound server,
// and the page's texts after a language switch.
#include <chrono>
#include <thread>

#include "language/language_text.h"
#include "light_page_fixture.h"
#include "lighting/music_level_sender.h"

namespace {

constexpr int kK101Music = 9;
constexpr int kK101Screen = 10;
constexpr int kK101Custom = 8;
constexpr int kK201Music = 12;
constexpr int kKeyA = 0x04;

TEST_F(LightPageTest, TheMusicLayerIsCreatedOnceAndItsPanelStoresEachChange) {
  OpenOn(kK101);
  MusicLayerRow layer;
  ASSERT_TRUE(Store().GetMusicLayer(1, layer));
  EXPECT_EQ(layer.foremode, 17) << "per-key RGB models start with the hue circle";
  EXPECT_EQ(layer.fore_amplitude, 300);
  EXPECT_EQ(layer.name, "Music 1");
  m_rig.lighting.LoadMusicLayer();
  EXPECT_EQ(Store().CountMusicLayers(1), 1);

  SelectMode(kK101Music);
  EXPECT_TRUE(m_rig.engines.Music().IsMusicActive());
  EXPECT_EQ(Picture().GetKeyboardCtrlMode(), kModeMusic);
  EXPECT_EQ(ControlAs<MComboBox>(kMusicForeBox)->GetCurData(), 17);
  EXPECT_EQ(ControlAs<MSlider>(kMusicGain)->GetProgress(), 60);
  DragSlider(kMusicGain, 100);
  PickItem(kMusicBackBox, 2);
  DragSlider(kMusicBackBrightness, 50);
  ASSERT_TRUE(Store().GetMusicLayer(1, layer));
  EXPECT_EQ(layer.fore_amplitude, 500);
  EXPECT_EQ(layer.backmode, 2);
  EXPECT_EQ(layer.backb_right, 50);
  EXPECT_TRUE(m_program.jobs.empty()) << "music lighting sends no mode";

  SelectMode(1);
  EXPECT_FALSE(m_rig.engines.Music().IsMusicActive());
  EXPECT_FALSE(Visible(kMusicForeBox));
}

TEST_F(LightPageTest, ThePictureTakesStreamedColoursEveryOtherStepTheKeyboardEveryStep) {
  OpenOn(kK101);
  SelectMode(kK101Music);
  Visualizer& music = m_rig.engines.Music();
  PickItem(kMusicBackBox, 2);
  music.RenderFrame();
  ASSERT_TRUE(m_rig.engines.StreamStep());
  m_host->Pump();
  const COLORREF first = Picture().GetKeyColor(kKeyA);
  PickItem(kMusicBackBox, 3);
  music.RenderFrame();
  EXPECT_TRUE(m_rig.engines.StreamStep()) << "the keyboard gets the new colours at once";
  m_host->Pump();
  EXPECT_EQ(Picture().GetKeyColor(kKeyA), first) << "the picture waits one step";
  m_rig.engines.StreamStep();
  m_host->Pump();
  EXPECT_NE(Picture().GetKeyColor(kKeyA), first);
}

TEST_F(LightPageTest, TheStreamStepColoursThePictureAndTheKeyboardAlike) {
  OpenOn(kK101);
  SelectMode(kK101Music);
  PickItem(kMusicBackBox, 2);  // a red background, so silence shows red keys
  Visualizer& music = m_rig.engines.Music();
  music.RenderFrame();
  ASSERT_TRUE(m_rig.engines.StreamStep());
  m_host->Pump();
  const COLORREF red = Picture().GetKeyColor(kKeyA);
  EXPECT_EQ(red, 254u) << "red 255 at full brightness: 255 * 255 / 256";
  const KeyboardState keyboard_state = m_rig.sim.sim->GetState(keyboard);
  EXPECT_EQ(keyboard_state.stream_starts, 1);
  EXPECT_EQ(keyboard_state.stream_frames, 1);
  const int position = *m_rig.layout.LedPositionOf(kKeyA);
  EXPECT_EQ(keyboard_state.stream_colours[3 * position], 254);
  EXPECT_EQ(keyboard_state.stream_colours[3 * position + 1], 0);
  // Unchanged colours go out again only now and then, to keep the stream going.
  for (int i = 1; i < LightingEngines::kStepsBetweenRepeats; ++i)
    EXPECT_FALSE(m_rig.engines.StreamStep()) << "step " << i;
  EXPECT_TRUE(m_rig.engines.StreamStep());
  EXPECT_EQ(m_rig.sim.sim->GetState(keyboard).stream_frames, 2);
  for (int i = 0; i < StreamPicture::kReportsBeforeNoSound; ++i) m_rig.engines.StreamStep();
  m_host->Pump();
  EXPECT_TRUE(Visible(kLightSoundNotice)) << "no sound server delivers anything here";

  SelectMode(kK101Screen);
  EXPECT_FALSE(Visible(kLightSoundNotice));
  EXPECT_TRUE(m_rig.engines.Screen().IsActive());
  // Colours of a stream step that was under way when the custom mode came
  // must not land on the keys the user paints and saves.
  SelectMode(kK101Custom);
  m_rig.engines.Picture().ShowKeyColours({{kKeyA, 0x00FF00}});
  m_host->Pump();
  EXPECT_EQ(Picture().GetKeyColor(kKeyA), 0u);
  EXPECT_FALSE(m_rig.engines.Screen().IsActive());
}

TEST_F(LightPageTest, AKeyboardThatStopsTakingFramesIsNotWrittenToEveryStep) {
  OpenOn(kK101);
  SelectMode(kK101Music);
  PickItem(kMusicBackBox, 2);
  m_rig.engines.Music().RenderFrame();
  m_rig.sim.manager->CloseAll();  // unplugged, and not yet noticed
  const std::size_t before = m_rig.sim.sim->GetLog().size();
  EXPECT_FALSE(m_rig.engines.StreamStep());
  for (int i = 0; i < LightingEngines::kStepsAfterFailedFrame; ++i)
    EXPECT_FALSE(m_rig.engines.StreamStep());
  EXPECT_EQ(m_rig.sim.sim->GetLog().size(), before) << "nothing reaches a closed keyboard";
  m_rig.sim.Connect(kK101);  // plugged in again
  EXPECT_TRUE(m_rig.engines.StreamStep()) << "the stream resumes";
}

TEST_F(LightPageTest, TheFamily2PanelFeedsTheLevelReportAndIsKeptInTheSettings) {
  OpenOn(kK201);
  SelectMode(kK201Music);
  ASSERT_NE(m_rig.engines.LevelCapture(), nullptr) << "made when first shown";
  MusicLevelCapture& level = *m_rig.engines.LevelCapture();
  EXPECT_TRUE(level.IsActive());
  EXPECT_FALSE(m_rig.engines.Music().IsMusicActive());
  PickItem(kMusicEffectBox, 1);
  DragSlider(kMusicSensitivity, 150);
  PickItem(kMusicPeriodBox, 2);
  ClickOn(kMusicColours + 3);
  const MusicLevelChoice& choice = m_rig.engines.LevelChoice();
  EXPECT_EQ(choice.effect, 2);
  EXPECT_EQ(choice.sensitivity, 150);
  EXPECT_EQ(choice.colour, 3);
  EXPECT_EQ(choice.period, 99);

  // The tests' engines have no sound server: no period has sound to follow, so the keyboard
  // gets no level report, the keys stay unlit and the panel says why.
  for (int i = 0; i < StreamPicture::kReportsBeforeNoSound; ++i) level.Step();
  m_host->Pump();
  EXPECT_EQ(m_rig.sim.sim->GetState(keyboard).music_reports, 0);
  EXPECT_EQ(Picture().GetKeyColor(kKeyA), 0u);
  EXPECT_TRUE(Visible(kLightSoundNotice));

  // A restart finds the choices again in the settings.
  MusicLevelChoice& reset = m_rig.engines.LevelChoice();
  reset.effect = 1;
  reset.sensitivity = 100;
  reset.colour = 0;
  reset.period = 33;
  m_rig.lighting.LoadMusicLevel();
  EXPECT_EQ(choice.effect, 2);
  EXPECT_EQ(choice.sensitivity, 150);
  EXPECT_EQ(choice.colour, 3);
  EXPECT_EQ(choice.period, 99);
  EXPECT_EQ(ControlAs<MComboBox>(kMusicEffectBox)->GetCurData(), 2);
  EXPECT_EQ(ControlAs<CColorButton>(kMusicColours + 3)->GetCheck(), 1);
}

// The tests' engines have no screen capture, so the screen cannot be read: the
// panel says so once the status held, in the window's language, and a new
// start of screen lighting begins with nothing said.
TEST_F(LightPageTest, TheScreenPanelSaysWhyTheScreenIsNotRead) {
  OpenOn(kK101);
  SelectMode(kK101Screen);
  ScreenLight& screen = m_rig.engines.Screen();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (screen.CaptureStatus() != ScreenCaptureStatus::kUnavailable &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(screen.CaptureStatus(), ScreenCaptureStatus::kUnavailable);
  for (int i = 1; i < StreamPicture::kReportsBeforeNoSound; ++i) m_rig.engines.StreamStep();
  m_host->Pump();
  EXPECT_FALSE(Visible(kLightScreenNotice)) << "a status that has not held yet is not told";
  m_rig.engines.StreamStep();
  m_host->Pump();
  ASSERT_TRUE(Visible(kLightScreenNotice));
  EXPECT_EQ(TitleOf(kLightScreenNotice), LoadText(kTextSection, 564));
  SetCurrentLanguage(kLanguageChinese);
  m_dlg->Relabel();
  EXPECT_EQ(TitleOf(kLightScreenNotice), LoadText(kTextSection, 564));
  EXPECT_NE(TitleOf(kLightScreenNotice).find("X11"), std::string::npos);

  SelectMode(kK101Music);
  EXPECT_FALSE(Visible(kLightScreenNotice));
  SelectMode(kK101Screen);
  EXPECT_FALSE(Visible(kLightScreenNotice)) << "a new capture has told nothing yet";
}

TEST_F(LightPageTest, ALanguageSwitchRelabelsTheModesPanelsAndBoxes) {
  OpenOn(kK101);
  SelectMode(kK101Custom);
  auto* list = ControlAs<DListBox>(kLightModeList);
  const int spectrum = list->FindItemData(3);
  EXPECT_EQ(list->GetItemText(spectrum), "Spectrum cycle");
  SetCurrentLanguage(kLanguageChinese);
  m_dlg->Relabel();
  EXPECT_EQ(list->GetItemText(spectrum), "光谱循环");
  EXPECT_EQ(TitleOf(kLightBrightnessLabel), "亮度");
  EXPECT_EQ(ControlAs<MComboBox>(kLightSlotBox)->GetItemText(1), "存储位 2");
  EXPECT_EQ(ControlAs<MComboBox>(kMusicBackBox)->GetItemText(0), LoadText(kTextSection, 100));
}

}  // namespace
