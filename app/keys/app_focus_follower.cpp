// Following the focused application with the linked profile.
#include "keys/app_focus_follower.h"

#include <vector>

#include "keys/app_links.h"
#include "store/profile_store.h"

void AppFocusFollower::OnFocus(const std::string& app_id) {
  m_app_id = app_id;
  Reapply();
}

void AppFocusFollower::Reapply() {
  if (m_target.SwitchWaits()) {
    m_waiting = true;
    return;
  }
  m_waiting = false;
  std::vector<ProfileRow> profiles;
  m_store.GetProfiles(profiles);
  m_target.ShowLinkedProfile(LinkedProfile(profiles, m_app_id));
}

void AppFocusFollower::Resume() {
  if (m_waiting) Reapply();
}
