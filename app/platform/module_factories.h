// The sound server's captures, the screen cast and the tray as the program makes them: each
// from its module beside the executable (see loadable_module.h), loaded when first needed.
// Without its module a part is missing, as it is without its server: no capture hears or sees
// anything, no icon shows; the reason goes to stderr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_loopback.h"
#include "platform/portal_screencast.h"
#include "platform/screen_capture.h"
#include "platform/tray.h"

// `module_folder` ends with '/'.
std::unique_ptr<AudioLoopback<float>> CreateModuleFloatLoopback(const std::string& module_folder,
                                                                const std::string& client_name);
std::unique_ptr<AudioLoopback<std::int16_t>> CreateModulePcmLoopback(
    const std::string& module_folder, const std::string& client_name);
std::unique_ptr<ScreenCapture> CreateModulePortalScreenCapture(const std::string& module_folder,
                                                               const ScreenShareGrant& grant);
std::unique_ptr<Tray> CreateModuleTray(const std::string& module_folder, const TrayIcon& icon,
                                       const std::vector<TrayMenuItem>& items, int activate_command,
                                       Tray::CommandHandler handler);
