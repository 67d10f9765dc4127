// The shared state: its starting values, the stream condition the worker follows, and the watcher
// that wakes the worker when that condition changes.
#include "state/shared_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/tab_item.h"

namespace {

// A default-constructed state holds no device type, no keyboard, profile and lighting profile 1,
// layer and tab 0, and wants no stream frames.
TEST(SharedState, StartsAsTheWindowIsCreated) {
  const SharedState state;
  EXPECT_EQ(state.DeviceType(), 0);
  EXPECT_FALSE(state.IsAttached());
  EXPECT_FALSE(state.IsConnected());
  EXPECT_FALSE(state.HasKeyboard());
  EXPECT_EQ(state.CapabilityFlags(), 0x7F) << "every page until a layout or a connection says";
  EXPECT_EQ(state.CurrentProfile(), 1);
  EXPECT_EQ(state.LightingProfile(), 1);
  EXPECT_EQ(state.CurrentLayer(), 0);
  EXPECT_EQ(state.CurrentTab(), 0);
  EXPECT_FALSE(state.LastNotice());
  EXPECT_FALSE(state.WantsStreamFrames());
}

// A state in which the worker streams: a family 1 keyboard, the window on the lighting tab, the
// music light mode.
void MakeStreaming(SharedState& state) {
  state.SetAttached(true);
  state.SetWindowVisible(true);
  state.SetCurrentTab(kLightingTabIndex);
  state.SetDeviceType(101);
  // The mask holds the music bit among others.
  state.SetLightModeMask(kMusicLightMask | 0x07);
}

TEST(SharedState, StreamFramesOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    std::function<void(SharedState&)> change;
    bool wanted;
  };
  // Each case changes one condition of the streaming state; screen lighting streams like music,
  // device type 200 does not stream while 101 does, and mask 0x1FF is expected to stop streaming.
  const Case cases[] = {
      {"all hold", [](SharedState&) {}, true},
      {"screen lighting", [](SharedState& s) { s.SetLightModeMask(kScreenLightMask); }, true},
      {"no keyboard attached", [](SharedState& s) { s.SetAttached(false); }, false},
      {"window hidden", [](SharedState& s) { s.SetWindowVisible(false); }, false},
      {"another tab", [](SharedState& s) { s.SetCurrentTab(kLightingTabIndex - 1); }, false},
      {"device type 200", [](SharedState& s) { s.SetDeviceType(200); }, false},
      {"a mode without streaming", [](SharedState& s) { s.SetLightModeMask(0x1FF); }, false},
  };
  for (const Case& c : cases) {
    // A new state per case, so no change carries into the next.
    SharedState state;
    MakeStreaming(state);
    c.change(state);
    EXPECT_EQ(state.WantsStreamFrames(), c.wanted) << c.name;
  }
}

TEST(SharedState, TheWatcherHearsEachChangeOfTheStreamCondition) {
  SharedState state;
  int calls = 0;
  state.SetStreamWatcher([&calls] { ++calls; });
  MakeStreaming(state);
  EXPECT_EQ(calls, 1) << "only the last of the five changes made streaming wanted";
  state.SetCurrentProfile(3);
  state.SetCustomSlot(2);
  // Switching from music to screen lighting keeps streaming wanted, so the watcher stays silent.
  state.SetLightModeMask(kScreenLightMask);
  EXPECT_EQ(calls, 1) << "changes that leave the condition as it was";
  // Leaving the lighting tab makes streaming unwanted, which is a change and calls the watcher.
  state.SetCurrentTab(0);
  EXPECT_EQ(calls, 2);
  state.SetStreamWatcher(nullptr);
  state.SetCurrentTab(kLightingTabIndex);
  EXPECT_EQ(calls, 2) << "a removed watcher is not called";
}

}  // namespace
