// The key page: the profile list with its buttons and menu, the keyboard picture and the function
// picker. It is a view over the profile session: it shows the session's profiles and the current
// profile's assignments, and turns every click into a session call.
#pragma once

#include <memory>

#include "keys/profile_session.h"
#include "page/page.h"

class AppFocusFollower;
class FocusWatcher;
class InterchangeCommands;
class KeyAssignPanel;
class MacroLibrary;
class PageDialogs;
class ProfileListPanel;
class ProfileStore;

// What the key page works with; each must outlive it.
struct KeyPageServices {
  ProfileSession& profiles;
  // The macros a profile import adds.
  MacroLibrary& macros;
  // Waits while a profile's name is being edited.
  AppFocusFollower& follower;
  // The key assignments the marks and tips show, and the macros the custom key dialog offers.
  ProfileStore& store;
  // Profile export and import.
  InterchangeCommands& interchange;
};

class KeyPage final : public Page, private ProfileSession::Listener {
 public:
  KeyPage(const KeyPageServices& services, PageDialogs& dialogs);
  ~KeyPage() override;

  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  // The key menu's and the profile menu's commands.
  bool OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Relabel() override;
  KeyboardPicture* Picture() override;

  // True while a profile's name is being edited: a profile switch waits until it ends.
  bool IsEditingName() const;
  // The watcher the link dialog lists the open windows from; null without one. It must outlive
  // the page or be taken back first.
  void SetFocusWatcher(FocusWatcher* watcher);

 private:
  void OnProfilesChanged(unsigned changes) override;

  KeyPageServices m_services;
  std::unique_ptr<KeyAssignPanel> m_keys;
  std::unique_ptr<ProfileListPanel> m_profiles;
};
