// CustomKeyDlg: the dialog that gives the selected key a macro (kind 3), a
// built-in shortcut (kind 7) or a profile switch (kind 11, for lists too long
// for the key menu). Its kind box holds the one kind it was opened for, its
// value box the macros, the fifteen shortcuts or the profile switches; the text field, the
// modifier boxes and the open-file button belong to kinds this program never
// opens it with and stay hidden. Apply gives the row to store; an empty macro
// is refused with a message and the dialog stays open.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QorUI/dialog.h"
#include "store/store_rows.h"

class MComboBox;
class PageDialogs;
class ProfileStore;

class CustomKeyDlg final : public MDialog {
 public:
  // The window title the main window finds the dialog by (to close it when the keyboard goes).
  static constexpr const char* kTitle = "CustomKeyDlg";
  static constexpr int kWidth = 660;
  static constexpr int kHeight = 360;
  static constexpr UINT kHeading = 35;
  static constexpr UINT kKindBox = 36;
  static constexpr UINT kValueBox = 37;
  static constexpr UINT kTextField = 38;
  static constexpr UINT kShiftBox = 39;
  static constexpr UINT kCtrlBox = 40;
  static constexpr UINT kWinBox = 41;
  static constexpr UINT kAltBox = 42;
  static constexpr UINT kOpenFileButton = 43;
  static constexpr UINT kApplyButton = 44;
  static constexpr UINT kCloseButton = 45;

  // A profile switch's target (a profile id or kNextProfile) and the name it is shown by.
  using ProfileChoice = std::pair<int, std::string>;

  CustomKeyDlg(ProfileStore& store, PageDialogs& dialogs, int key_code, int profile, int kind);

  // Creates the dialog centred on `owner` (not shown yet); false without a host.
  bool Open(MWindow* owner);
  // Opens it and runs it modally: the row the user applied, nothing when
  // the dialog was closed.
  static std::optional<KeyAssignmentRow> Run(MWindow* owner, ProfileStore& store,
                                             PageDialogs& dialogs, int key_code, int profile,
                                             int kind);

  // Opens it for kind 11 with `choices` in the value box and runs it modally: the chosen
  // target, nothing when the dialog was closed.
  static std::optional<int> ChooseProfileSwitch(MWindow* owner, ProfileStore& store,
                                                PageDialogs& dialogs, int key_code,
                                                std::vector<ProfileChoice> choices);

  // Kind 11: what the value box offers, set before Open.
  void SetProfileChoices(std::vector<ProfileChoice> choices) {
    m_profile_choices = std::move(choices);
  }
  const std::optional<KeyAssignmentRow>& Result() const { return m_result; }

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateHiddenControls();
  void FillValues();
  void Apply();

  ProfileStore& m_store;
  PageDialogs& m_dialogs;
  int m_key_code;
  int m_profile;
  int m_kind;
  std::vector<ProfileChoice> m_profile_choices;  // kind 11
  std::optional<KeyAssignmentRow> m_result;
  std::optional<int> m_target;  // kind 11
  MComboBox* m_values = nullptr;
};
