// Screen capture on a Wayland desktop: the desktop portal's screen cast of one
// monitor (portal_screencast.h), whose frames PipeWire brings.
#pragma once

#include <memory>

#include "platform/portal_screencast.h"
#include "platform/screen_capture.h"

// Starts asking the portal at once; the capture reports kAsking until the
// stream is there, and what became of the request after. Must be used on the
// thread that created it.
std::unique_ptr<ScreenCapture> CreatePortalScreenCapture(ScreenShareGrant grant);
