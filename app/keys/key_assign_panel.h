// The key page's keyboard picture and function picker: choosing a key, its
// right-click menu (restore, macro, shortcut, disable), picking a function
// for it, the marks and tips of the assigned keys, and storing each change
// and handing the profile's assignments to the key filter at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QorUI/types.h"
#include "keys/keyboard_ctrl_picture.h"
#include "store/store_rows.h"

class KeyFilter;
class KeyFuncControl;
class KeyboardCtrl;
class MTabLayout;
class MWindow;
class PageDialogs;
class ProfileStore;
class SharedState;

class KeyAssignPanel {
 public:
  static constexpr UINT kPictureId = 67;
  static constexpr UINT kPickerId = 69;
  // The window message the key menu posts, with the command in lParam.
  static constexpr UINT kKeyMenuMessage = 1825;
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
  // The profile ids in the profile list's order.
  using ProfileOrder = std::function<std::vector<int>()>;

  KeyAssignPanel(ProfileStore& store, SharedState& state, KeyFilter& key_filter,
                 PageDialogs& dialogs);
  ~KeyAssignPanel();

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  // Picture and picker notifications; true when acted on.
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  // A command of the key menu.
  bool OnMenuCommand(int command);
  void Relabel();
  // Where the profile list's order comes from; until set, the store's order.
  void SetProfileOrder(ProfileOrder order) { m_profile_order = std::move(order); }

  // The marks and tips of the current profile's assigned keys.
  void RefreshKeyMarks();
  // The current profile's assignments into the key filter's table.
  void ApplyAssignments();
  // The marks and the filter both: after the profile or its assignments changed.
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
  // Saves the row for the selected key of the current profile and layer,
  // marks or unmarks the key, and applies the assignments.
  void StoreAssignment(KeyAssignmentRow row);
  void MarkPicker(const KeyAssignmentRow& row);
  void ClearPickerMark();
  void ShowKeySelection();
  bool HasSelectedKey() const;
  void TellNoKeySelected();

  ProfileStore& m_store;
  SharedState& m_state;
  KeyFilter& m_key_filter;
  PageDialogs& m_dialogs;
  ProfileOrder m_profile_order;
  int m_selected_key;
  // Owned by the window's control tree.
  KeyboardCtrl* m_picture = nullptr;
  KeyFuncControl* m_picker = nullptr;
  std::unique_ptr<KeyboardCtrlPicture> m_picture_adapter;
};
