// Settings actions in the order the settings page's Part gives them.
#include "shell/program_settings_actions.h"

#include "language/current_language.h"
#include "platform/autostart.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/language_choice.h"
#include "shell/model_loader.h"
#include "shell/settings.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "update/update_state.h"
#include "update/version_text.h"
#include "vkeyboard/key_filter.h"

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

std::string ProgramSettingsActions::AutostartPath() const {
  return m_s.autostart.EntryPath();
}

void ProgramSettingsActions::ResetKeyAssignments() {
  m_s.store.DeleteProfileKeyAssignments(m_s.state.CurrentProfile());
  // The lighting page's slot box goes back to its first entry.
  m_s.state.SetCustomSlot(0);
  ApplyKeyAssignments();
}

bool ProgramSettingsActions::RestoreFactorySettings() {
  bool stored = m_s.settings.WriteSettingString("exit_mode", std::to_string(kExitModeNotChosen));
  const int language = LanguageFromLocale(m_s.env);
  stored = m_s.settings.WriteLanguageSetting(language) && stored;
  SetCurrentLanguage(language);
  m_s.state.SetCustomSlot(0);
  stored = m_s.autostart.Disable() && stored;
  m_s.models.RecreateCurrentModel();
  // The new database holds only what the pages make again: its first profile.
  m_s.state.SetCurrentProfile(1);
  m_s.state.SetCurrentLayer(0);
  ApplyKeyAssignments();
  return stored;
}

void ProgramSettingsActions::ApplyKeyAssignments() {
  m_s.key_filter.Refresh(m_s.store, m_s.state.CurrentProfile(), m_s.state.CurrentLayer());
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
