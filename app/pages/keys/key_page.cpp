// The key page joins its two panels and redraws them from the profile session.
#include "pages/keys/key_page.h"

#include "keys/app_focus_follower.h"
#include "page/window_messages.h"
#include "pages/keys/key_assign_panel.h"
#include "pages/keys/key_page_ids.h"
#include "pages/keys/profile_list_panel.h"

// m_keys must exist before m_profiles is made, because the list panel keeps a reference to
// *m_keys. This works only because the header declares m_keys before m_profiles, and members are
// built in declaration order.
KeyPage::KeyPage(const KeyPageServices& services, PageDialogs& dialogs)
    : m_services(services),
      m_keys(std::make_unique<KeyAssignPanel>(services.profiles, services.store, dialogs)),
      m_profiles(std::make_unique<ProfileListPanel>(services.profiles, services.macros,
                                                    services.interchange, dialogs, *m_keys)) {
  // From here until the destructor takes the listener back, session changes reach
  // OnProfilesChanged.
  m_services.profiles.AddListener(*this);
}

KeyPage::~KeyPage() {
  m_services.profiles.RemoveListener(*this);
}

void KeyPage::Build(MTabLayout& layout) {
  m_profiles->Build(layout);
  m_keys->Build(layout);
  // Both panels are built before the first redraw. kList and kCurrent together fill the list,
  // select the current profile and draw its key marks.
  OnProfilesChanged(ProfileSession::kList | ProfileSession::kCurrent);
}

void KeyPage::Layout(const CRect& client) {
  m_profiles->Layout(client);
  m_keys->Layout(client);
}

bool KeyPage::OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (code == kKeyMenuMessage) return m_keys->OnMenuCommand(static_cast<int>(lParam));
  // The key panel is asked first. The list panel sees a notification only when the key panel did
  // not act on it.
  const bool acted =
      m_keys->OnNotify(id, code, wParam, lParam) || m_profiles->OnNotify(id, code, wParam, lParam);
  // A switch kept while the profile's name was edited.
  if (acted && id == kProfileList) m_services.follower.Resume();
  return acted;
}

// Both panels use the command numbers 606 to 609, so the message, not the number, decides which
// panel's menu the command belongs to. Both messages count as handled whatever the command was.
bool KeyPage::OnWindowMessage(UINT msg, WPARAM, LPARAM lParam) {
  switch (msg) {
    case kKeyMenuMessage:
      m_keys->OnMenuCommand(static_cast<int>(lParam));
      return true;
    case kProfileMenuMessage:
      m_profiles->OnMenuCommand(static_cast<int>(lParam));
      return true;
    default:
      return false;
  }
}

void KeyPage::Relabel() {
  m_profiles->Relabel();
  m_keys->Relabel();
}

KeyboardPicture* KeyPage::Picture() {
  return m_keys->Picture();
}

bool KeyPage::IsEditingName() const {
  return m_profiles->IsEditingName();
}

void KeyPage::SetFocusWatcher(FocusWatcher* watcher) {
  m_profiles->SetFocusWatcher(watcher);
}

// `changes` is a set of bits, and each part is redrawn only when its bit is set. A change of
// assignments alone redraws only the key marks and leaves the list as it is.
void KeyPage::OnProfilesChanged(unsigned changes) {
  if (changes & ProfileSession::kList) m_profiles->ShowProfiles();
  if (changes & ProfileSession::kCurrent) m_profiles->ShowCurrent();
  if (changes & (ProfileSession::kCurrent | ProfileSession::kAssignments))
    m_keys->ShowCurrentProfile();
}
