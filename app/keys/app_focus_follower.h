// The profile follows the focused application: a profile linked to the
// application whose window has the focus is shown while it has it, and the
// profile the user chose comes back when it loses it. The switch is never
// stored as the active profile. Under an open dialog or the name editor
// the latest focus is kept and applied once they are gone.
#pragma once

#include <string>

class ProfileStore;

// Where the followed profile is shown: the profile list.
class FollowTarget {
 public:
  // True while a switch would happen under the user's hands (a dialog is
  // open, the profile's name is being edited).
  virtual bool SwitchWaits() const = 0;
  // Shows the linked profile, or the user's choice for 0, without storing it.
  virtual void ShowLinkedProfile(int linked) = 0;

 protected:
  ~FollowTarget() = default;
};

class AppFocusFollower {
 public:
  AppFocusFollower(ProfileStore& store, FollowTarget& target) : m_store(store), m_target(target) {}

  // The focus watcher's report: `app_id` has the focus (empty: none the
  // program knows of).
  void OnFocus(const std::string& app_id);
  // Applies the latest focus again: after the links or the list changed.
  void Reapply();
  // Applies a focus kept while the switch had to wait.
  void Resume();

 private:
  ProfileStore& m_store;
  FollowTarget& m_target;
  std::string m_app_id;
  bool m_waiting = false;
};
