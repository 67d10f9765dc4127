// Making the optional parts through their modules.
#include "platform/module_factories.h"

#include <iostream>

#include "platform/loadable_module.h"
#include "platform/modules/module_entries.h"

namespace {

// Each name is appended to `module_folder`, which must end with '/'; both loopbacks come from the
// same sound module.
constexpr const char* kSoundModule = "tervane-sound.so";
constexpr const char* kScreenCastModule = "tervane-screencast.so";
constexpr const char* kTrayModule = "tervane-tray.so";

// The factory `entry` of the module `file`, or null with the reason on stderr.
template <typename Function>
Function* FindEntry(const std::string& folder, const char* file, const char* entry) {
  // The module handle closes when this returns, but it was opened with RTLD_NODELETE, so the
  // library stays mapped and the returned function stays callable.
  std::string problem;
  const std::unique_ptr<LoadableModule> module = LoadableModule::Open(folder + file, problem);
  Function* found = module ? module->Find<Function>(entry) : nullptr;
  // An open that failed already left the loader's reason in `problem`; this covers a module that
  // loaded but lacks the entry.
  if (module && !found) problem = folder + file + " has no " + entry;
  if (!found) std::cerr << "tervane: " << problem << "\n";
  return found;
}

}  // namespace

std::unique_ptr<AudioLoopback<float>> CreateModuleFloatLoopback(const std::string& module_folder,
                                                                const std::string& client_name) {
  // decltype takes the exact type declared in module_entries.h, so the cast in Find matches what
  // the module exports.
  auto* make = FindEntry<decltype(TervaneMakeFloatLoopback)>(module_folder, kSoundModule,
                                                             "TervaneMakeFloatLoopback");
  // A missing module, a missing entry or a null from the module's factory all give a null pointer;
  // otherwise the caller owns the released object.
  return std::unique_ptr<AudioLoopback<float>>(make ? make(client_name.c_str()) : nullptr);
}

std::unique_ptr<AudioLoopback<std::int16_t>> CreateModulePcmLoopback(
    const std::string& module_folder, const std::string& client_name) {
  auto* make = FindEntry<decltype(TervaneMakePcmLoopback)>(module_folder, kSoundModule,
                                                           "TervaneMakePcmLoopback");
  return std::unique_ptr<AudioLoopback<std::int16_t>>(make ? make(client_name.c_str()) : nullptr);
}

std::unique_ptr<ScreenCapture> CreateModulePortalScreenCapture(const std::string& module_folder,
                                                               const ScreenShareGrant& grant) {
  auto* make = FindEntry<decltype(TervaneMakePortalScreenCapture)>(
      module_folder, kScreenCastModule, "TervaneMakePortalScreenCapture");
  // The module's factory copies the grant, so it need only live for this call.
  return std::unique_ptr<ScreenCapture>(make ? make(&grant) : nullptr);
}

std::unique_ptr<Tray> CreateModuleTray(const std::string& module_folder, const TrayIcon& icon,
                                       const std::vector<TrayMenuItem>& items, int activate_command,
                                       Tray::CommandHandler handler) {
  auto* make = FindEntry<decltype(TervaneMakeTray)>(module_folder, kTrayModule, "TervaneMakeTray");
  // The module moves from `*handler`, so this function's own `handler` is empty after the call.
  return std::unique_ptr<Tray>(make ? make(&icon, &items, activate_command, &handler) : nullptr);
}
