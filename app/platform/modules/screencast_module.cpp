// The module of the screen capture on Wayland desktops.
#include "platform/modules/module_entries.h"
#include "platform/portal_screen_capture.h"

ScreenCapture* TervaneMakePortalScreenCapture(const ScreenShareGrant* grant) {
  return CreatePortalScreenCapture(*grant).release();
}
