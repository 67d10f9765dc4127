// The settings page's actions on the program's real stores: the settings file, the autostart
// entry, the profile database with the key filter, and the model loaded into the window.
#pragma once

#include <string>

#include "platform/environment.h"
#include "shell/settings_actions.h"

class Autostart;
class KeyFilter;
class ModelLoader;
class ProfileStore;
class Settings;
class SharedState;
class UpdateState;

class ProgramSettingsActions final : public SettingsActions {
 public:
  struct Services {
    Settings& settings;
    std::string settings_path;
    Autostart& autostart;
    SharedState& state;
    ProfileStore& store;
    KeyFilter& key_filter;
    ModelLoader& models;
    const UpdateState& updates;
    // The locale the factory language follows.
    Environment env;
  };

  explicit ProgramSettingsActions(Services services) : m_s(std::move(services)) {}

  bool SetLanguage(int language) override;
  bool IsAutostartEnabled() const override;
  bool SetAutostart(bool enabled) override;
  void ResetKeyAssignments() override;
  bool RestoreFactorySettings() override;
  std::string SettingsPath() const override { return m_s.settings_path; }
  std::string AutostartPath() const override;
  std::string CurrentVersion(UpdateTarget target) const override;
  std::string LatestVersion(UpdateTarget target) const override;

 private:
  // The current profile's assignments go to the key filter.
  void ApplyKeyAssignments();

  Services m_s;
};
