// The settings page's actions on the program's real stores: the settings file, the autostart
// entry, the sessions over the profile database, and the model loaded into the window.
#pragma once

#include <functional>
#include <string>

#include "pages/settings/settings_actions.h"
#include "platform/environment.h"

class Autostart;
class LightingSession;
class MacroLibrary;
class ModelLoader;
class ProfileSession;
class Settings;
class UpdateState;

class ProgramSettingsActions final : public SettingsActions {
 public:
  struct Services {
    Settings& settings;
    std::string settings_path;
    Autostart& autostart;
    // The close dialog over the window, whose answer the close button follows.
    std::function<void()> ask_close_behaviour;
    ProfileSession& profiles;
    LightingSession& lighting;
    MacroLibrary& macros;
    ModelLoader& models;
    const UpdateState& updates;
    // The locale the factory language follows.
    Environment env;
  };

  explicit ProgramSettingsActions(Services services) : m_s(std::move(services)) {}

  bool SetLanguage(int language) override;
  bool IsAutostartEnabled() const override;
  bool SetAutostart(bool enabled) override;
  void ChooseCloseBehaviour() override;
  bool ResetKeyAssignments() override;
  bool RestoreFactorySettings() override;
  std::string SettingsPath() const override { return m_s.settings_path; }
  std::string AutostartPath() const override;
  std::string DatabasePath() const override;
  std::string CurrentVersion(UpdateTarget target) const override;
  std::string LatestVersion(UpdateTarget target) const override;

 private:
  Services m_s;
};
