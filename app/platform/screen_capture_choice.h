// Which screen the program reads. A Wayland session (WAYLAND_DISPLAY set,
// XDG_SESSION_TYPE=wayland, or an X display that is XWayland's) is read
// through the desktop portal's screen cast: there the X root holds only the
// X11 windows. Where the desktop offers no screen cast, the X display is read
// instead, so X11 windows (most games) still light the keys, and the status
// says so. Anything else is an X session, read through X11.
#pragma once

#include <functional>
#include <memory>

#include "platform/environment.h"
#include "platform/screen_capture.h"

using ScreenCaptureFactory = std::function<std::unique_ptr<ScreenCapture>()>;

// From the environment alone.
bool IsWaylandSession(const Environment& env);

// `portal` may return null (its module is missing): treated as a desktop
// without screen cast. A refusal never falls back: the user said no.
std::unique_ptr<ScreenCapture> CreateWaylandScreenCapture(ScreenCaptureFactory portal,
                                                          ScreenCaptureFactory x11);

// The program's choice, made when screen lighting starts.
std::unique_ptr<ScreenCapture> CreateDesktopScreenCapture(const Environment& env,
                                                          ScreenCaptureFactory portal);
