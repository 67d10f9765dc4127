// Screen lighting on a Wayland desktop, end to end: sway (headless, software
// rendered) under a red background, the real desktop portal and PipeWire, and
// the program's capture, reduction and stream to a simulated K101. These run
// inside sway_session.sh (the CTest entries wayland_screen.*), which starts
// the desktop and sets TERVANE_SWAY_SESSION; anywhere else they skip, so
// that they never ask a developer's own desktop to share the screen.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "device/sim_fixture.h"
#include "keys/layout_file.h"
#include "lighting/screen_light.h"
#include "lighting/stream_step.h"
#include "platform/environment.h"
#include "platform/fake_audio_loopback.h"
#include "platform/module_factories.h"
#include "platform/screen_capture_choice.h"
#include "state/language_id.h"

namespace {

using namespace std::chrono_literals;

const char* Chooser() {
  return std::getenv("TERVANE_SWAY_CHOOSER");
}

// The portal back end offers only the output's size (as xdg-desktop-portal-wlr does).
bool FullSizeOnly() {
  const char* args = std::getenv("TERVANE_FAKE_PORTAL_ARGS");
  return args && std::string(args).find("--fixed-size") != std::string::npos;
}

template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// What the user answers when the desktop asks: an output, or "refuse".
void Answer(const std::string& answer) {
  std::ofstream(Chooser()) << answer << "\n";
}

int TimesAsked() {
  std::ifstream log(std::string(Chooser()) + ".log");
  int lines = 0;
  for (std::string line; std::getline(log, line);) ++lines;
  return lines;
}

void SetBackground(const char* colour) {
  const std::string command = std::string("swaymsg -q output '*' bg '") + colour + "' solid_color";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The installed K101 layout's key matrix and LED positions, as the layout load sets them.
KeyboardLayout K101() {
  const LayoutFileResult read = ReadLayoutFile(
      std::string(TERVANE_SOURCE_DIR) + "/install/layouts/tervane_k101.xml", kLanguageEnglish);
  EXPECT_EQ(read.status, LayoutFileStatus::kRead);
  KeyboardLayout layout;
  if (!read.file.picture) return layout;
  layout.row_count = read.file.picture->row_count;
  layout.col_count = read.file.picture->col_count;
  for (const LayoutKey& key : read.file.keys) {
    if (key.light_index) layout.light_map[key.code] = *key.light_index;
    if (key.cell) layout.grid[key.cell->row][key.cell->column] = static_cast<BYTE>(key.code);
  }
  layout.keys = read.file.keys;
  return layout;
}

// The restore token as the program keeps it, here in memory; the sampling thread writes it.
class Grant {
 public:
  ScreenShareGrant Get() {
    return {[this] {
              std::lock_guard lock(m_lock);
              return m_token;
            },
            [this](const std::string& token) {
              std::lock_guard lock(m_lock);
              m_token = token;
            }};
  }
  std::string Token() {
    std::lock_guard lock(m_lock);
    return m_token;
  }

 private:
  std::mutex m_lock;
  std::string m_token;
};

// The program's choice of capture in this session, which must be the portal's, made as the
// program makes it: through its module.
std::unique_ptr<ScreenCapture> DesktopCapture(Grant& grant) {
  return CreateDesktopScreenCapture(ProcessEnvironment(), [&grant] {
    return CreateModulePortalScreenCapture(std::string(TERVANE_BIN_DIR) + "/", grant.Get());
  });
}

// A capture that says when it is let go.
class Tracked final : public ScreenCapture {
 public:
  Tracked(std::unique_ptr<ScreenCapture> inner, std::atomic<int>& released)
      : m_inner(std::move(inner)), m_released(released) {}
  ~Tracked() override { ++m_released; }
  bool MayHaveChanged() override { return m_inner->MayHaveChanged(); }
  std::optional<ScreenPixels> Capture() override { return m_inner->Capture(); }
  ScreenCaptureStatus CaptureStatus() const override { return m_inner->CaptureStatus(); }

 private:
  std::unique_ptr<ScreenCapture> m_inner;
  std::atomic<int>& m_released;
};

bool IsRed(COLORREF c) {
  return GetRValue(c) > 200 && GetGValue(c) < 40 && GetBValue(c) < 40;
}
bool IsBlue(COLORREF c) {
  return GetBValue(c) > 200 && GetRValue(c) < 40 && GetGValue(c) < 40;
}

// The share of the layout's keys whose streamed colour passes `test`.
template <typename Test>
double ShareOfKeys(const ScreenLight& light, const KeyboardLayout& layout, Test test) {
  std::vector<KeyColour> keys;
  light.ColourKeys(layout, keys);
  int passing = 0;
  for (const KeyColour& key : keys) passing += test(key.rgb) ? 1 : 0;
  return keys.empty() ? 0.0 : static_cast<double>(passing) / keys.size();
}

class WaylandScreen : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("TERVANE_SWAY_SESSION") || !Chooser())
      GTEST_SKIP() << "runs inside the sway test desktop: ctest -R wayland_screen";
    Answer("HEADLESS-1");
    SetBackground("#ff0000");
  }
};

TEST_F(WaylandScreen, ARedScreenTurnsTheK101KeysRedOnTheKeyboardAndABlueOneBlue) {
  SimRig sim;
  const int keyboard = sim.AddFamily1();
  sim.Connect(101);
  Grant grant;
  ScreenLight light([&grant] { return DesktopCapture(grant); });
  Visualizer music(std::make_unique<FakeAudioLoopback<float>>());
  StreamStep step(music, light);
  LightProtocol protocol(*sim.manager);
  const KeyboardLayout layout = K101();
  ASSERT_TRUE(light.Start(layout));
  light.SetActive(true);

  ASSERT_TRUE(WaitFor([&] { return ShareOfKeys(light, layout, IsRed) >= 0.9; }))
      << "status " << static_cast<int>(light.CaptureStatus()) << ", red keys "
      << ShareOfKeys(light, layout, IsRed);
  EXPECT_EQ(light.CaptureStatus(), ScreenCaptureStatus::kCapturing);
  ASSERT_TRUE(step.ColourKeys(StreamStep::kScreenMask, layout));
  ASSERT_TRUE(step.SendFrame(0, layout, protocol));
  const KeyboardState state = sim.sim->GetState(keyboard);
  int red = 0;
  for (const auto& [code, position] : layout.light_map) {
    const COLORREF streamed =
        RGB(state.stream_colours[3 * position], state.stream_colours[3 * position + 1],
            state.stream_colours[3 * position + 2]);
    red += IsRed(streamed) ? 1 : 0;
  }
  EXPECT_GE(red * 10, static_cast<int>(layout.light_map.size()) * 9)
      << red << " of " << layout.light_map.size() << " keys streamed red";

  SetBackground("#0000ff");
  EXPECT_TRUE(WaitFor([&] { return ShareOfKeys(light, layout, IsBlue) >= 0.9; }))
      << "the keys follow the screen when it changes";
}

TEST_F(WaylandScreen, TheStreamIsSmallAndAStillScreenSendsNothingToReduce) {
  Grant grant;
  std::unique_ptr<ScreenCapture> capture = DesktopCapture(grant);
  std::optional<ScreenPixels> frame;
  ASSERT_TRUE(WaitFor([&] { return capture->MayHaveChanged() && (frame = capture->Capture()); }))
      << "status " << static_cast<int>(capture->CaptureStatus());
  if (FullSizeOnly()) {
    EXPECT_EQ(frame->width, 1280);
    EXPECT_EQ(frame->height, 720);
  } else {
    EXPECT_EQ(frame->width, 480) << "the size the reduction needs, which the desktop offered";
    EXPECT_EQ(frame->height, 270);
  }
  EXPECT_EQ(frame->At(frame->width / 2, frame->height / 2) & 0xFFFFFF, 0xFF0000u);

  // The desktop sends a frame only when the screen changed. Frames of the
  // background just set may still be on their way; they end.
  const auto stays_still = [&capture] {
    for (int i = 0; i < 20; ++i) {
      if (capture->MayHaveChanged()) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  };
  bool still = false;
  for (int tries = 0; tries < 5 && !still; ++tries) {
    still = stays_still();
    if (!still) capture->Capture();
  }
  EXPECT_TRUE(still) << "a screen that stands still sends no frames";

  // On its way to green the screen may pass through the compositor's grey.
  SetBackground("#00ff00");
  EXPECT_TRUE(WaitFor([&] {
    return capture->MayHaveChanged() && (frame = capture->Capture()) &&
           (frame->At(frame->width / 2, frame->height / 2) & 0xFFFFFF) == 0x00FF00u;
  })) << "a change arrives as a new frame";
}

TEST_F(WaylandScreen, TheDesktopAsksOnceAndTheRestoreTokenBringsTheChoiceBack) {
  Grant grant;
  const int asked = TimesAsked();
  {
    std::unique_ptr<ScreenCapture> first = DesktopCapture(grant);
    ASSERT_TRUE(WaitFor([&] {
      first->MayHaveChanged();
      return first->CaptureStatus() == ScreenCaptureStatus::kCapturing;
    }));
  }
  EXPECT_EQ(TimesAsked(), asked + 1);
  ASSERT_FALSE(grant.Token().empty()) << "the choice persists until revoked";

  std::unique_ptr<ScreenCapture> second = DesktopCapture(grant);
  ASSERT_TRUE(WaitFor([&] { return second->MayHaveChanged() && second->Capture().has_value(); }));
  EXPECT_EQ(second->CaptureStatus(), ScreenCaptureStatus::kCapturing);
  EXPECT_EQ(TimesAsked(), asked + 1) << "restored without asking";
  EXPECT_FALSE(grant.Token().empty()) << "the token for the next start is kept";
}

TEST_F(WaylandScreen, TheDesktopStoppingTheSharingReachesTheScreenStatus) {
  Grant grant;
  ScreenLight light([&grant] { return DesktopCapture(grant); });
  const KeyboardLayout layout = K101();
  ASSERT_TRUE(light.Start(layout));
  light.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return ShareOfKeys(light, layout, IsRed) >= 0.9; }));
  const char* back_end = std::getenv("TERVANE_PORTAL_BACK_END_PID");
  ASSERT_TRUE(back_end);
  ASSERT_EQ(kill(std::atoi(back_end), SIGUSR1), 0);  // the user stops it in the desktop
  EXPECT_TRUE(WaitFor([&] { return light.CaptureStatus() == ScreenCaptureStatus::kEnded; }))
      << "status " << static_cast<int>(light.CaptureStatus());
}

TEST_F(WaylandScreen, ARefusalReachesTheScreenStatusAndTheNextSwitchOnAsksAgain) {
  Answer("refuse");
  Grant grant;
  std::atomic<int> made{0};
  std::atomic<int> released{0};
  ScreenLight light([&] {
    ++made;
    return std::make_unique<Tracked>(DesktopCapture(grant), released);
  });
  const KeyboardLayout layout = K101();
  ASSERT_TRUE(light.Start(layout));
  light.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return light.CaptureStatus() == ScreenCaptureStatus::kRefused; }))
      << "status " << static_cast<int>(light.CaptureStatus());
  EXPECT_TRUE(grant.Token().empty());
  EXPECT_EQ(ShareOfKeys(light, layout, IsRed), 0.0) << "nothing was read";
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(made, 1) << "a refusal is not asked again while the mode stays on";

  Answer("HEADLESS-1");
  light.SetActive(false);
  ASSERT_TRUE(WaitFor([&] { return released == 1; })) << "switched off, the capture goes";
  light.SetActive(true);
  EXPECT_TRUE(WaitFor([&] { return ShareOfKeys(light, layout, IsRed) >= 0.9; }));
  EXPECT_EQ(light.CaptureStatus(), ScreenCaptureStatus::kCapturing);
  EXPECT_EQ(made, 2);
}

}  // namespace
