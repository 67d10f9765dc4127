// The family 2 level handler: when a level report goes out, and with what.
#include "lighting/music_level_sender.h"

#include <gtest/gtest.h>

#include "device/sim_fixture.h"
#include "state/tab_item.h"

namespace {

// ShowKeyColours does nothing; fills and sound record the whole-key fills and the sound reports,
// in call order.
class RecordingPicture final : public KeyColourSink {
 public:
  void ShowKeyColours(const std::vector<KeyColour>&) override {}
  void ShowAllKeys(COLORREF colour) override { fills.push_back(colour); }
  void ShowSoundAvailable(bool available) override { sound.push_back(available); }
  std::vector<COLORREF> fills;
  std::vector<bool> sound;
};

TEST(MusicLevelSender, OnlyAFamily2KeyboardInMusicModeOnTheLightingTabGetsTheLevel) {
  SimRig sim;
  const int keyboard = sim.AddFamily2();
  sim.Connect(201);
  SharedState state;
  LightProtocol protocol(*sim.manager);
  MusicLevelChoice choice;
  choice.effect = 2;
  choice.colour = 5;
  choice.sensitivity = 100;
  RecordingPicture picture;
  // One sender serves every case, and only the shared state changes between them, so the recorded
  // calls accumulate over the table.
  MusicLevelSender sender(state, protocol, choice, picture);

  struct Case {
    const char* what;
    int device_type;
    int tab;
    int mask;
    bool keyboard;
    bool capturing;
    bool sends;
  };
  // Only the first case meets every condition; each later case breaks one of them.
  const Case cases[] = {
      {"family 2, music, lighting tab", 201, kLightingTabIndex, kMusicLightMask | 1, true, true,
       true},
      {"another tab", 201, 1, kMusicLightMask, true, true, false},
      {"another mode", 201, kLightingTabIndex, kScreenLightMask, true, true, false},
      {"family 1 streams instead", 101, kLightingTabIndex, kMusicLightMask, true, true, false},
      {"no keyboard", 201, kLightingTabIndex, kMusicLightMask, false, true, false},
      {"no sound to follow (no sound server)", 201, kLightingTabIndex, kMusicLightMask, true,
       false, false},
  };
  // Attached and connected both follow c.keyboard. The change in music_reports shows whether
  // exactly one report went out or none.
  for (const Case& c : cases) {
    state.SetDeviceType(c.device_type);
    state.SetCurrentTab(c.tab);
    state.SetLightModeMask(c.mask);
    state.SetAttached(c.keyboard);
    state.SetConnected(c.keyboard);
    const int before = sim.sim->GetState(keyboard).music_reports;
    EXPECT_EQ(sender.OnLevel(100, c.capturing), c.sends) << c.what;
    EXPECT_EQ(sim.sim->GetState(keyboard).music_reports - before, c.sends ? 1 : 0) << c.what;
  }
  // The last report is the first case's: effect and colour come from choice, and a level of 100 at
  // sensitivity 100 is sent as 200.
  const KeyboardState sent = sim.sim->GetState(keyboard);
  EXPECT_EQ(sent.music_effect, 2);
  EXPECT_EQ(sent.music_colour, 5);
  EXPECT_EQ(sent.music_level, 200) << "sensitivity 100 doubles the level";
  EXPECT_EQ(picture.fills, std::vector<COLORREF>{MusicLevelSender::kPictureColour});
  // ShowSoundAvailable is called in three cases: the sending case, the case with no keyboard, and
  // the case not capturing. It is not called on another tab, in another mode or on family 1.
  EXPECT_EQ(picture.sound, (std::vector<bool>{true, true, false}))
      << "a family 2 music display is told whether sound arrives, sent or not";
}

}  // namespace
