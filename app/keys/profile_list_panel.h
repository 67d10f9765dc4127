// The key page's profile list and its five buttons (add, delete, rename,
// import, export) with the list's right-click menu, which also links a
// profile to applications. The list's selection, the current profile of the
// shared state and the store's active profile name the same profile, the
// user's choice: every operation that changes one changes all three, and
// then the key marks and the key filter follow. Only a profile linked to
// the focused application stands in for it, in the list and the current
// profile but never in the store.
#pragma once

#include <string>
#include <vector>

#include "QorUI/types.h"
#include "interchange/interchange_view.h"
#include "keys/app_focus_follower.h"

class DListBox;
class FocusWatcher;
struct ProfileRow;
class MWindow;
class KeyAssignPanel;
class MTabLayout;
class PageDialogs;
class ProfileStore;
class SharedState;
class WorkerJobSink;
struct ProfileImportOutcome;

class ProfileListPanel final : public ProfileListView, public FollowTarget, private NoticeView {
 public:
  static constexpr UINT kBackArea = 59;
  static constexpr UINT kListArea = 65;
  static constexpr UINT kListId = 66;
  enum Button : UINT { kAdd = 60, kDelete = 61, kRename = 62, kImport = 63, kExport = 64 };
  // The window message the list's menu posts, with the command in lParam.
  static constexpr UINT kProfileMenuMessage = 1826;
  enum MenuCommand : int {
    kMenuDelete = 605,
    kMenuRename = 606,
    kMenuExport = 607,
    kMenuImport = 608,
    kMenuLink = 609
  };
  static constexpr int kMaxProfiles = 200;
  static constexpr int kMaxNameNumber = 1000;

  // `macro_list` shows the macros a profile import adds.
  ProfileListPanel(ProfileStore& store, SharedState& state, WorkerJobSink& jobs, FileDialogs& files,
                   MacroListView& macro_list, PageDialogs& dialogs, KeyAssignPanel& keys);

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  bool OnMenuCommand(int command);
  void Relabel();

  // The list again from the store: a new database gets its three default
  // profiles; the store's active profile is selected and made current.
  void Reload();
  // Makes a listed profile current (a key that switches profiles); false
  // when the list has no such profile.
  bool SwitchTo(int profile);
  // The profile below the current one in the list, the top one after the
  // bottom one, as SwitchTo; false when the list is empty.
  bool SwitchToNext();
  // The profiles in the order the list shows them, which the key menu offers them in too.
  std::vector<int> ListedProfiles() const;

  // ProfileListView (a profile import).
  void AddProfileToList(int profile, const std::string& name) override;
  void ShowProfile(int profile) override;

  // FollowTarget.
  bool SwitchWaits() const override;
  void ShowLinkedProfile(int linked) override;
  // The profile the user chose last, which a linked profile only stands in for.
  int ChosenProfile() const { return m_chosen; }

  // Where the link dialog finds the open windows; null when the desktop does
  // not report them (the menu item then says so).
  void SetFocusWatcher(FocusWatcher* watcher) { m_watcher = watcher; }
  // The window the list is in; null before Build.
  MWindow* Window() const;

 private:
  void AddProfile();
  void DeleteProfile();
  void StartRename();
  void OnChosen();
  void OnRenamed(int row);
  void RestoreName(int row);
  void OpenMenu();
  void ExportProfile();
  void ImportProfile();
  void TellImportProblem(const ProfileImportOutcome& outcome);
  // The selected row's profile becomes the user's choice: current and
  // active, shown and applied.
  void MakeSelectionCurrent();
  // The selected row's profile becomes current, shown and applied.
  void ShowSelection();
  void LinkToApplications();
  // Each row's note names the applications its profile is linked to.
  void ShowLinks(const std::vector<ProfileRow>& profiles);
  std::vector<std::string> ItemTexts() const;
  void ShowNotice(int text, int caption) override;

  ProfileStore& m_store;
  SharedState& m_state;
  WorkerJobSink& m_jobs;
  FileDialogs& m_files;
  MacroListView& m_macro_list;
  PageDialogs& m_dialogs;
  KeyAssignPanel& m_keys;
  FocusWatcher* m_watcher = nullptr;
  int m_chosen = 0;
  // Owned by the window's control tree.
  DListBox* m_list = nullptr;
};

// The first of "<base> 1", "<base> 2", ... that no entry of `taken` equals;
// "<base> 1000" when all of those are taken.
std::string NewProfileName(const std::string& base, const std::vector<std::string>& taken);
