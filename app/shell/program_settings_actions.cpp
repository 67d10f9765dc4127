// The settings actions, each through the owner of what it changes.
#include "shell/program_settings_actions.h"

#include "keys/profile_session.h"
#include "language/current_language.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "platform/autostart.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/language_choice.h"
#include "shell/model_loader.h"
#include "shell/settings.h"
#include "update/update_state.h"
#include "update/version_text.h"

bool ProgramSettingsActions::SetLanguage(int language) {
  if (!m_s.settings.WriteLanguageSetting(language)) return false;
  SetCurrentLanguage(language);
  return true;
}

bool ProgramSettingsActions::IsAutostartEnabled() const {
  return m_s.autostart.IsEnabled();
}

bool ProgramSettingsActions::SetAutostart(bool enabled) {
  return enabled ? m_s.autostart.Enable() : m_s.autostart.Disable();
}

void ProgramSettingsActions::ChooseCloseBehaviour() {
  if (m_s.ask_close_behaviour) m_s.ask_close_behaviour();
}

std::string ProgramSettingsActions::AutostartPath() const {
  return m_s.autostart.EntryPath();
}

std::string ProgramSettingsActions::DatabasePath() const {
  return m_s.profiles.DatabasePath();
}

bool ProgramSettingsActions::ResetKeyAssignments() {
  const bool reset = m_s.profiles.ResetAssignments() == ProfileSession::Result::kDone;
  // The custom slot goes back to the first, on the page and on the keyboard alike.
  if (m_s.lighting.Family() == CommandFamily::kFamily1) m_s.lighting.SelectSlot(0);
  return reset;
}

bool ProgramSettingsActions::RestoreFactorySettings() {
  bool stored = m_s.settings.WriteSettingString("exit_mode", std::to_string(kExitModeNotChosen));
  const int language = LanguageFromLocale(m_s.env);
  stored = m_s.settings.WriteLanguageSetting(language) && stored;
  SetCurrentLanguage(language);
  stored = m_s.autostart.Disable() && stored;
  // A database that could not be made anew is told by the model loader.
  const bool recreated = m_s.models.RecreateCurrentModel();
  // The new database gets its defaults, and every view shows them; the keyboard is reset next.
  // A database that cannot be used was told by the model's load.
  m_s.profiles.Reload();
  m_s.lighting.Reload(LightingSession::SlotAfterReload::kFirst);
  m_s.macros.Reload();
  return stored && recreated;
}

std::string ProgramSettingsActions::CurrentVersion(UpdateTarget target) const {
  if (target == UpdateTarget::kProgram) return m_s.updates.CurrentVersion();
  const int firmware = m_s.updates.InstalledFirmware();
  // As the check compares it with the server's reply.
  return firmware < 0 ? std::string() : std::to_string(FirmwareVersionAsDecimal(firmware));
}

std::string ProgramSettingsActions::LatestVersion(UpdateTarget target) const {
  return m_s.updates.LatestVersion(target);
}
