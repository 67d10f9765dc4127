// Following the focused application with the linked profile.
#include "keys/app_focus_follower.h"

#include "keys/app_links.h"

// Registering makes a change to the profile list apply the latest focus again. The destructor
// removes the listener, so the session never calls a destroyed follower.
AppFocusFollower::AppFocusFollower(ProfileSession& profiles) : m_profiles(profiles) {
  m_profiles.AddListener(*this);
}

AppFocusFollower::~AppFocusFollower() {
  m_profiles.RemoveListener(*this);
}

void AppFocusFollower::OnFocus(const std::string& app_id) {
  m_app_id = app_id;
  Apply();
}

// Resume does nothing unless an Apply was held back.
void AppFocusFollower::Resume() {
  if (m_waiting) Apply();
}

void AppFocusFollower::OnProfilesChanged(unsigned changes) {
  if (changes & ProfileSession::kList) Apply();
}

void AppFocusFollower::Apply() {
  // While the hold says wait, m_app_id still holds the latest focus, so Resume later applies the
  // newest focus and not the first one held back.
  if (m_holds && m_holds()) {
    m_waiting = true;
    return;
  }
  m_waiting = false;
  m_profiles.Follow(LinkedProfile(m_profiles.Profiles(), m_app_id));
}
