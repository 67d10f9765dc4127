// The C functions the program's modules export: one factory for each adapter they hold. Each
// returns an object the caller owns, or null where the adapter's own factory does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio_loopback.h"
#include "platform/portal_screencast.h"
#include "platform/screen_capture.h"
#include "platform/tray.h"

#define TERVANE_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// "tervane-sound.so": the sound server's loopback captures.
TERVANE_MODULE_ENTRY AudioLoopback<float>* TervaneMakeFloatLoopback(const char* client_name);
TERVANE_MODULE_ENTRY AudioLoopback<std::int16_t>* TervaneMakePcmLoopback(const char* client_name);
// "tervane-screencast.so": the desktop portal's screen cast over PipeWire.
TERVANE_MODULE_ENTRY ScreenCapture* TervaneMakePortalScreenCapture(const ScreenShareGrant* grant);
// "tervane-tray.so": the notification-area icon; `handler` is moved from.
TERVANE_MODULE_ENTRY Tray* TervaneMakeTray(const TrayIcon* icon,
                                           const std::vector<TrayMenuItem>* items,
                                           int activate_command, Tray::CommandHandler* handler);
