// What the settings page changes beyond its own controls: the stored language and autostart
// entry, the key assignments, the factory state of the program and the keyboard, and what the
// update checks found. The program's implementation is ProgramSettingsActions; the window is
// built with another one where nothing may be stored (--render-pages, tests).
#pragma once

#include <string>

#include "update/update_names.h"

class SettingsActions {
 public:
  virtual ~SettingsActions() = default;

  // Stores the program language and makes it current; false when it could not be stored
  // (nothing changes then).
  [[nodiscard]] virtual bool SetLanguage(int language) = 0;

  virtual bool IsAutostartEnabled() const = 0;
  // Writes or removes the autostart entry; false when that failed.
  [[nodiscard]] virtual bool SetAutostart(bool enabled) = 0;

  // Asks what the close button does from now on and stores the answer (a choice that could not
  // be stored is told there).
  virtual void ChooseCloseBehaviour() = 0;

  // The current profile's key assignments are deleted and the key filter follows; the lighting's
  // custom slot goes back to the first. False when the assignments could not be deleted.
  [[nodiscard]] virtual bool ResetKeyAssignments() = 0;
  // "exit_mode" back to not chosen, the language of the user's locale, no autostart, and a new
  // empty database for the first configured model, whose layout is loaded again. False when a
  // setting could not be stored (the rest is done all the same).
  [[nodiscard]] virtual bool RestoreFactorySettings() = 0;

  // Where the settings and the autostart entry are stored, for the messages that refuse a
  // change.
  virtual std::string SettingsPath() const = 0;
  virtual std::string AutostartPath() const = 0;
  // The profile database, for the message of a change it did not store.
  virtual std::string DatabasePath() const = 0;

  // The running version and the newest one the last check of `target` found (empty when none
  // answered).
  virtual std::string CurrentVersion(UpdateTarget target) const = 0;
  virtual std::string LatestVersion(UpdateTarget target) const = 0;
};
