// The key page's keyboard picture and function picker: choosing a key, its right-click menu
// (restore, macro, shortcut, disable, profile switches), picking a function for it, and the marks
// and tips of the current profile's assigned keys. Every assignment goes through the profile
// session, which stores it and hands the table to the key filter.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QorUI/types.h"
#include "page/keyboard_ctrl_picture.h"
#include "store/store_rows.h"

class KeyFuncControl;
class KeyboardCtrl;
class MTabLayout;
class MWindow;
class PageDialogs;
class ProfileSession;
class ProfileStore;

class KeyAssignPanel {
 public:
  enum MenuCommand : int {
    kRestore = 606,
    kDisable = 607,
    kMacro = 608,
    kShortcut = 609,
    kNextProfileCommand = 610,
    // Opens the chooser of every profile switch, when the menu cannot name every profile.
    kChooseProfileCommand = 611,
    // Plus the profile id: switch to that profile.
    kSwitchProfileBase = 0x10000,
  };

  // The most other profiles the key menu names; more go to the chooser, so that the menu stays
  // within the screen.
  static constexpr std::size_t kMenuProfiles = 8;

  // `store` is read for the assignments the marks show.
  KeyAssignPanel(ProfileSession& profiles, ProfileStore& store, PageDialogs& dialogs);
  ~KeyAssignPanel();

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  // Picture and picker notifications; true when acted on.
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  // A command of the key menu.
  bool OnMenuCommand(int command);
  void Relabel();

  // The marks and tips of the current profile's assigned keys.
  void ShowCurrentProfile();
  // A disabled picture takes no clicks (no profile is chosen).
  void SetPictureEnabled(bool enabled);

  // The picture a layout load fills; null before Build.
  KeyboardPicture* Picture() { return m_picture_adapter.get(); }
  // The key codes on the picture: the keys of the connected model.
  std::set<int> KeyCodes() const;
  // The key chosen last (kKeyNotAssignable, 255, when none).
  int SelectedKey() const { return m_selected_key; }

 private:
  void SelectKey(bool open_menu);
  void OpenKeyMenu();
  void AssignPickedFunction();
  MWindow* DialogOwner() const;
  void RunCustomKeyDialog(int kind);
  // Gives the selected key a kind 11 action for `target` (a profile id or kNextProfile).
  void AssignProfileSwitch(int target);
  // The profiles but the current one with their shown names, in the order "next profile"
  // visits them.
  std::vector<std::pair<int, std::string>> OtherProfiles();
  void ChooseProfileSwitch();
  // The row for the selected key of the current profile and layer; a refusal is told.
  void StoreAssignment(KeyAssignmentRow row);
  void TellNotSaved();
  void MarkPicker(const KeyAssignmentRow& row);
  void ClearPickerMark();
  void ShowKeySelection();
  bool HasSelectedKey() const;
  void TellNoKeySelected();

  ProfileSession& m_profiles;
  ProfileStore& m_store;
  PageDialogs& m_dialogs;
  int m_selected_key;
  // Owned by the window's control tree.
  KeyboardCtrl* m_picture = nullptr;
  KeyFuncControl* m_picker = nullptr;
  std::unique_ptr<KeyboardCtrlPicture> m_picture_adapter;
};
