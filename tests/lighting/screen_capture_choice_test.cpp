// Which screen the program reads: the session from the environment, and on a
// Wayland desktop the portal's capture, with the X display taking over only
// where the desktop offers no screen sharing at all.
#include "platform/screen_capture_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/fake_screen_capture.h"

namespace {

Environment Env(std::map<std::string, std::string> values) {
  // A name missing from the map gives nullopt, so the cases separate an absent variable from a set
  // one.
  return [values](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ScreenCaptureChoice, AWaylandSessionIsToldByItsDisplayOrItsSessionType) {
  struct Case {
    std::map<std::string, std::string> env;
    bool wayland;
  };
  // A set WAYLAND_DISPLAY is enough even in a tty session, and XDG_SESSION_TYPE=wayland is enough
  // without it. DISPLAY alone, or an empty environment, is not Wayland.
  const Case cases[] = {
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_SESSION_TYPE", "tty"}},
       true},  // sway from a console
      {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, false},
      {{{"DISPLAY", ":0"}}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::string described;
    // described puts the case's environment into the failure message.
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    EXPECT_EQ(IsWaylandSession(Env(c.env)), c.wayland) << described;
  }
}

// A portal capture whose status the test sets; the X display counts its openings.
struct Rig {
  // The pointers point at captures owned by the returned capture, so a test can change the
  // portal's status after creation. x11_opened counts every call to the X factory, including calls
  // that return nullptr.
  FakeScreenCapture* portal = nullptr;
  FakeScreenCapture* x11 = nullptr;
  int x11_opened = 0;

  // The portal and the X factory show different single pixels, so the pixel read tells which
  // capture answered.
  std::unique_ptr<ScreenCapture> Make(ScreenCaptureStatus portal_status, bool has_x11 = true) {
    return CreateWaylandScreenCapture(
        [this, portal_status] {
          auto capture = std::make_unique<FakeScreenCapture>();
          capture->SetStatus(portal_status);
          capture->Show({0x00FF0000}, 1, 1);
          portal = capture.get();
          return capture;
        },
        [this, has_x11]() -> std::unique_ptr<ScreenCapture> {
          ++x11_opened;
          if (!has_x11) return nullptr;
          auto capture = std::make_unique<FakeScreenCapture>();
          capture->Show({0x000000FF}, 1, 1);
          x11 = capture.get();
          return capture;
        });
  }
};

TEST(ScreenCaptureChoice, ThePortalIsReadWhateverItAnswersButUnavailable) {
  // Every status except unavailable keeps the portal: its pixel is read, its status is passed
  // through, and the X factory is never called.
  for (ScreenCaptureStatus status : {ScreenCaptureStatus::kAsking, ScreenCaptureStatus::kCapturing,
                                     ScreenCaptureStatus::kRefused, ScreenCaptureStatus::kEnded}) {
    Rig rig;
    std::unique_ptr<ScreenCapture> capture = rig.Make(status);
    EXPECT_TRUE(capture->MayHaveChanged());
    const std::optional<ScreenPixels> pixels = capture->Capture();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->At(0, 0), 0x00FF0000u) << "the portal's picture";
    EXPECT_EQ(capture->CaptureStatus(), status);
    EXPECT_EQ(rig.x11_opened, 0) << "a refusal never falls back to reading X11 windows";
  }
}

TEST(ScreenCaptureChoice, ADesktopWithoutScreenSharingIsReadThroughXWayland) {
  Rig rig;
  std::unique_ptr<ScreenCapture> capture = rig.Make(ScreenCaptureStatus::kAsking);
  // The portal becomes unavailable only after creation, so the switch to X happens on use, not at
  // construction.
  rig.portal->SetStatus(ScreenCaptureStatus::kUnavailable);  // the portal answered: none
  EXPECT_TRUE(capture->MayHaveChanged());
  const std::optional<ScreenPixels> pixels = capture->Capture();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->At(0, 0), 0x000000FFu) << "the X display's picture";
  EXPECT_EQ(capture->CaptureStatus(), ScreenCaptureStatus::kX11Only);
  // A second Capture reuses the X capture already opened, so the count stays at 1.
  capture->Capture();
  EXPECT_EQ(rig.x11_opened, 1);

  Rig no_display;
  // With no X display, the one failed attempt leaves nothing to read: MayHaveChanged is false,
  // Capture is empty and the status stays unavailable.
  capture = no_display.Make(ScreenCaptureStatus::kUnavailable, false);
  EXPECT_FALSE(capture->MayHaveChanged());
  EXPECT_FALSE(capture->Capture());
  EXPECT_EQ(capture->CaptureStatus(), ScreenCaptureStatus::kUnavailable);
  EXPECT_EQ(no_display.x11_opened, 1) << "tried once";

  // Without its module the program has no portal capture at all.
  capture = CreateWaylandScreenCapture([] { return nullptr; }, nullptr);
  // Even with no portal and no X factory, a capture object is returned, and it reports
  // unavailable.
  EXPECT_EQ(capture->CaptureStatus(), ScreenCaptureStatus::kUnavailable);
}

}  // namespace
