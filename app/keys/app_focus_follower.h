// The profile follows the focused application: a profile linked to the application whose window
// has the focus stands in for the user's choice while it has it, and the user's choice comes back
// when it loses it (ProfileSession::Follow, never stored). While a switch would come under the
// user's hands (a dialog is open, a profile's name is being edited) the latest focus is kept and
// applied once that is over.
#pragma once

#include <functional>
#include <string>

#include "keys/profile_session.h"

class AppFocusFollower final : private ProfileSession::Listener {
 public:
  explicit AppFocusFollower(ProfileSession& profiles);
  ~AppFocusFollower();
  AppFocusFollower(const AppFocusFollower&) = delete;
  AppFocusFollower& operator=(const AppFocusFollower&) = delete;

  // What says a switch must wait now; without one nothing waits.
  void SetHold(std::function<bool()> holds) { m_holds = std::move(holds); }

  // The focus watcher's report: `app_id` has the focus (empty: none the program knows of).
  void OnFocus(const std::string& app_id);
  // Applies a focus kept while the switch had to wait.
  void Resume();

 private:
  // The links or the list changed: the latest focus is applied again.
  void OnProfilesChanged(unsigned changes) override;
  void Apply();

  ProfileSession& m_profiles;
  std::function<bool()> m_holds;
  std::string m_app_id;
  bool m_waiting = false;
};
