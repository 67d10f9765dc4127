// The choice of screen capture, and the fallback from the portal to the X display.
#include "platform/screen_capture_choice.h"

#include <utility>

namespace {

// The portal's capture until it turns out that the desktop has none; then the
// X display's, if there is one.
class WaylandScreenCapture final : public ScreenCapture {
 public:
  // Calls the portal factory once; a null factory or a null capture leaves no portal, so the
  // FollowPortal call here makes the X11 capture straight away.
  WaylandScreenCapture(ScreenCaptureFactory portal, ScreenCaptureFactory x11)
      : m_portal(portal ? portal() : nullptr), m_make_x11(std::move(x11)) {
    FollowPortal();
  }

  // The portal is asked first because this call can be the one that moves its status to
  // kUnavailable; FollowPortal then drops it and the X11 capture answers, or false when there is
  // none.
  bool MayHaveChanged() override {
    if (m_portal) {
      const bool changed = m_portal->MayHaveChanged();
      if (FollowPortal()) return changed;
    }
    return m_x11 && m_x11->MayHaveChanged();
  }

  // Capture uses the same hand-over as MayHaveChanged, so the frame of a portal that has just
  // given up is dropped for the X display's.
  std::optional<ScreenPixels> Capture() override {
    if (m_portal) {
      std::optional<ScreenPixels> pixels = m_portal->Capture();
      if (FollowPortal()) return pixels;
    }
    return m_x11 ? m_x11->Capture() : std::nullopt;
  }

  // Being const, this cannot give up the portal; it reports whichever capture is currently held.
  std::optional<ScreenArea> LastChange() const override {
    if (m_portal) return m_portal->LastChange();
    return m_x11 ? m_x11->LastChange() : std::nullopt;
  }

  ScreenCaptureStatus CaptureStatus() const override {
    if (m_portal) return m_portal->CaptureStatus();
    return m_x11 ? ScreenCaptureStatus::kX11Only : ScreenCaptureStatus::kUnavailable;
  }

 private:
  // False once the portal was given up for the X display.
  bool FollowPortal() {
    // Only kUnavailable gives up the portal; kAsking, kRefused and kEnded keep it, so a refusal
    // never reaches X11.
    if (m_portal && m_portal->CaptureStatus() != ScreenCaptureStatus::kUnavailable) return true;
    m_portal.reset();
    // m_tried_x11 runs the X11 factory at most once, even when it returned null.
    if (!m_tried_x11 && m_make_x11) m_x11 = m_make_x11();
    m_tried_x11 = true;
    return false;
  }

  std::unique_ptr<ScreenCapture> m_portal;
  ScreenCaptureFactory m_make_x11;
  std::unique_ptr<ScreenCapture> m_x11;
  bool m_tried_x11 = false;
};

// An unset variable never matches.
bool Is(const Environment& env, const char* name, std::string_view value) {
  const std::optional<std::string> set = env(name);
  return set && *set == value;
}

}  // namespace

bool IsWaylandSession(const Environment& env) {
  const std::optional<std::string> display = env("WAYLAND_DISPLAY");
  // An empty WAYLAND_DISPLAY does not count as a Wayland session.
  return (display && !display->empty()) || Is(env, "XDG_SESSION_TYPE", "wayland");
}

std::unique_ptr<ScreenCapture> CreateWaylandScreenCapture(ScreenCaptureFactory portal,
                                                          ScreenCaptureFactory x11) {
  return std::make_unique<WaylandScreenCapture>(std::move(portal), std::move(x11));
}

std::unique_ptr<ScreenCapture> CreateDesktopScreenCapture(const Environment& env,
                                                          ScreenCaptureFactory portal) {
  const auto x11 = [] { return CreateX11ScreenCapture(); };
  // The XWayland check catches a Wayland desktop whose environment does not say so.
  if (IsWaylandSession(env) || IsXWaylandDisplay()) {
    return CreateWaylandScreenCapture(std::move(portal), x11);
  }
  return x11();
}
