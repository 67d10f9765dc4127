// The key page's profile list and its five buttons (add, delete, rename, import, export) with the
// list's right-click menu, which also links a profile to applications. It shows the profile
// session's profiles and selects the current one; every click is a session call, and what the
// session refuses is told and shown as stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QorUI/types.h"
#include "keys/profile_session.h"

class DListBox;
class FocusWatcher;
class InterchangeCommands;
class KeyAssignPanel;
class MacroLibrary;
class MTabLayout;
class MWindow;
class PageDialogs;
struct ProfileImportOutcome;

class ProfileListPanel {
 public:
  enum MenuCommand : int {
    kMenuDelete = 605,
    kMenuRename = 606,
    kMenuExport = 607,
    kMenuImport = 608,
    kMenuLink = 609
  };

  ProfileListPanel(ProfileSession& profiles, MacroLibrary& macros, InterchangeCommands& interchange,
                   PageDialogs& dialogs, KeyAssignPanel& keys);

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  bool OnMenuCommand(int command);
  void Relabel();

  // The session's profiles, with their links, in its order.
  void ShowProfiles();
  // The current profile selected; the picture takes clicks once a profile is shown.
  void ShowCurrent();
  bool IsEditingName() const;

  // Where the link dialog finds the open windows; null when the desktop does not report them
  // (the menu item then says so).
  void SetFocusWatcher(FocusWatcher* watcher) { m_watcher = watcher; }

 private:
  void AddProfile();
  void DeleteProfile();
  void StartRename();
  void OnChosen();
  void OnRenamed(int row);
  void OpenMenu();
  void ExportProfile();
  void ImportProfile();
  void TellImportProblem(const ProfileImportOutcome& outcome);
  void LinkToApplications();
  // The selected row's profile; 0 for none.
  int SelectedId() const;
  MWindow* Window() const;
  // A refusal of the session: told, and the list shows what is stored.
  // `name`: the name a rename was given, which a kBadName refusal explains.
  void Refused(ProfileSession::Result result, int caption, std::string_view name = {});
  void Tell(int text, int caption);

  ProfileSession& m_profiles;
  MacroLibrary& m_macros;
  InterchangeCommands& m_interchange;
  PageDialogs& m_dialogs;
  KeyAssignPanel& m_keys;
  FocusWatcher* m_watcher = nullptr;
  // Owned by the window's control tree.
  DListBox* m_list = nullptr;
};
