// The custom key dialog's controls and its apply step.
#include "pages/keys/custom_key_dlg.h"

#include "QorUI/buttons.h"
#include "QorUI/combo_box.h"
#include "QorUI/edit.h"
#include "QorUI/static_controls.h"
#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/key_label.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "page/page_dialogs.h"
#include "store/profile_store.h"

namespace {

// Language text numbers handed to Text(). kEmptyMacroText is the message Apply shows for a macro
// without actions, with kMacroText as its caption.
constexpr int kKeyText = 1;
constexpr int kApplyText = 22;
constexpr int kMacroText = 206;
constexpr int kShortcutText = 209;
constexpr int kSwitchProfileKindText = 213;
constexpr int kEmptyMacroText = 293;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr int kBackCorner = 30;
constexpr int kBoxLeft = 60;
constexpr int kBoxRight = CustomKeyDlg::kWidth - 60;
constexpr int kBoxHeight = 38;

// Labels the kind box's single item. Any kind other than macro or profile switch is labelled as a
// shortcut, including values the enum does not name.
int KindText(int kind) {
  switch (static_cast<AssignmentKind>(kind)) {
    case AssignmentKind::kMacro:
      return kMacroText;
    case AssignmentKind::kSwitchProfile:
      return kSwitchProfileKindText;
    default:
      return kShortcutText;
  }
}

// The created control goes through dynamic_cast, so a failed creation or a class name that yields
// another type gives null. Callers that configure the control check for null first. Passing 0 for
// `visible` creates the control hidden.
template <typename T>
T* Make(MDialog& dlg, const char* class_name, UINT id, CRect rect, const std::string& title = "",
        int visible = 1) {
  return dynamic_cast<T*>(dlg.CreateControl(class_name, id, rect, title.c_str(), visible));
}

// Both combo boxes share the same left and right edges and the same height, and only `top`
// differs: 96 for the kind box, 156 for the value box. A null return is tolerated later, because
// FillValues and Apply both test m_values.
MComboBox* CreateBox(MDialog& dlg, UINT id, int top) {
  auto* box =
      Make<MComboBox>(dlg, "MComboBox", id, CRect(kBoxLeft, top, kBoxRight, top + kBoxHeight));
  if (box) {
    box->SetImage("img_combobox.png", 4);
    box->SetFont(nullptr, 14, FontStyleRegular);
    box->SetTextColor(kWhite);
  }
  return box;
}

}  // namespace

CustomKeyDlg::CustomKeyDlg(ProfileStore& store, PageDialogs& dialogs, int key_code, int profile,
                           int kind)
    : m_store(store), m_dialogs(dialogs), m_key_code(key_code), m_profile(profile), m_kind(kind) {}

bool CustomKeyDlg::Open(MWindow* owner) {
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // With no owner the parent handle is 0. The window is created at the origin with the fixed size
  // and is moved only afterwards by CenterWindow.
  if (!Create(owner ? owner->GetSafeHwnd() : 0, kTitle, style, 0, CRect(0, 0, kWidth, kHeight))) {
    return false;
  }
  CenterWindow(owner);
  return true;
}

std::optional<KeyAssignmentRow> CustomKeyDlg::Run(MWindow* owner, ProfileStore& store,
                                                  PageDialogs& dialogs, int key_code, int profile,
                                                  int kind) {
  CustomKeyDlg dlg(store, dialogs, key_code, profile, kind);
  // Only IDOK yields a value, and DoOK is reached only from Apply. Run hands back m_result, which
  // Apply fills for the macro and shortcut kinds only; ChooseProfileSwitch reads m_target instead.
  if (!dlg.Open(owner) || dlg.ShowModal() != IDOK) return std::nullopt;
  return dlg.Result();
}

std::optional<int> CustomKeyDlg::ChooseProfileSwitch(MWindow* owner, ProfileStore& store,
                                                     PageDialogs& dialogs, int key_code,
                                                     std::vector<ProfileChoice> choices) {
  // The profile is 0 because the profile-switch branch of Apply uses only m_target and never
  // m_profile.
  CustomKeyDlg dlg(store, dialogs, key_code, 0, static_cast<int>(AssignmentKind::kSwitchProfile));
  // The choices must be in place before Open, because InitUI calls FillValues, which reads
  // m_profile_choices.
  dlg.SetProfileChoices(std::move(choices));
  if (!dlg.Open(owner) || dlg.ShowModal() != IDOK) return std::nullopt;
  return dlg.m_target;
}

// The order matters. The value box and the apply button must both exist before FillValues runs,
// since FillValues fills the one and enables or disables the other.
void CustomKeyDlg::InitUI(CRect client) {
  LoadBKImage("bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, kBackCorner);
  SetLayeredWindow(1);
  const std::string title = Text(kKeyText) + " " + KeyLabel(m_key_code);
  if (auto* heading = Make<MText>(*this, "MText", kHeading, CRect(30, 22, kBoxRight, 56), title)) {
    heading->SetTextColor(kWhite);
    heading->SetFont(nullptr, 18, FontStyleBold);
  }
  if (auto* close = Make<MButton>(*this, "CImageButton", kCloseButton,
                                  CRect(client.right - 50, 16, client.right - 20, 46))) {
    close->SetImage("img_sys_close.png", 4);
  }
  if (MComboBox* kinds = CreateBox(*this, kKindBox, 96)) {
    // The kind box holds one item, the kind the dialog was opened for, and its item data is that
    // kind.
    kinds->AddItem(Text(KindText(m_kind)).c_str(), m_kind);
    kinds->SetCurSel(0);
  }
  m_values = CreateBox(*this, kValueBox, 156);
  CreateHiddenControls();
  if (auto* apply = Make<MButton>(
          *this, "MButton", kApplyButton,
          CRect(client.right - 160, client.bottom - 66, client.right - 40, client.bottom - 30),
          Text(kApplyText))) {
    apply->SetImage("btn_apply.png", 4);
    apply->SetTextColor(kWhite);
  }
  FillValues();
  SetDefaultButton(kApplyButton);
  // The close button also serves as the cancel button, and OnMessage routes its click to DoCancel.
  SetCancelButton(kCloseButton);
}

// What the dialog offers to kinds this program never opens it with.
void CustomKeyDlg::CreateHiddenControls() {
  // The modifier check boxes are 100 px wide and placed 110 px apart starting at kBoxLeft, so
  // their left edges fall at 60, 170, 280 and 390.
  Make<MEdit>(*this, "MEdit", kTextField, CRect(kBoxLeft, 216, kBoxRight, 216 + kBoxHeight), "", 0);
  const std::pair<UINT, const char*> modifiers[] = {
      {kShiftBox, "Shift"}, {kCtrlBox, "Ctrl"}, {kWinBox, "Win"}, {kAltBox, "Alt"}};
  int left = kBoxLeft;
  for (const auto& [id, name] : modifiers) {
    if (auto* box = Make<CCheckButton>(*this, "CCheckButton", id, CRect(left, 270, left + 100, 300),
                                       name, 0)) {
      box->SetImage("btn_checkbox.png", 8);
    }
    left += 110;
  }
  Make<MButton>(*this, "MButton", kOpenFileButton, CRect(kBoxRight - 100, 270, kBoxRight, 300),
                "...", 0);
}

// Each item's data is the value Apply stores: a profile target, a macro id, or a shortcut number
// from 1 to kShortcutCount labelled with text kShortcutTextBase + n. For example, shortcut 3 shows
// text kShortcutTextBase + 3.
void CustomKeyDlg::FillValues() {
  if (!m_values) return;
  if (m_kind == static_cast<int>(AssignmentKind::kSwitchProfile)) {
    for (const auto& [target, name] : m_profile_choices) m_values->AddItem(name.c_str(), target);
  } else if (m_kind == static_cast<int>(AssignmentKind::kMacro)) {
    std::vector<MacroRow> macros;
    m_store.GetMacros(macros);
    for (const MacroRow& macro : macros) {
      m_values->AddItem(DisplayName(macro.name, kMacroNamePrefix).c_str(), macro.macro_id);
    }
  } else {
    for (int shortcut = 1; shortcut <= kShortcutCount; ++shortcut) {
      m_values->AddItem(Text(kShortcutTextBase + shortcut).c_str(), shortcut);
    }
  }
  m_values->SetCurSel(m_values->GetCount() > 0 ? 0 : -1);
  // Nothing to choose, nothing to apply: an empty value would delete the key's assignment.
  if (MControl* apply = GetControl(kApplyButton)) apply->SetEnabled(m_values->GetCount() > 0);
}

// Only click notifications are handled. A return of 1 marks the message as handled, and 0 leaves
// it to others.
LRESULT CustomKeyDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  if (code != kNotifyClicked) return 0;
  if (id == kApplyButton) {
    Apply();
    return 1;
  }
  if (id == kCloseButton) {
    DoCancel();
    return 1;
  }
  return 0;
}

// Apply does nothing when the value box is missing or has no selection. The description is the
// item's shown text, so the stored row keeps the name in the language active at apply time.
void CustomKeyDlg::Apply() {
  const int index = m_values ? m_values->GetCurSel() : -1;
  if (index < 0) return;
  const int value = static_cast<int>(m_values->GetItemData(index));
  std::string desc = m_values->GetItemText(index);
  if (m_kind == static_cast<int>(AssignmentKind::kSwitchProfile)) {
    m_target = value;
  } else if (m_kind == static_cast<int>(AssignmentKind::kMacro)) {
    // Every macro is listed, and the action count is checked only here. For a refused macro the
    // early return skips DoOK, so the dialog stays open.
    if (m_store.CountMacroActions(value) == 0) {
      m_dialogs.ShowMessageBox(kEmptyMacroText, kMacroText, kMessageBoxOk);
      return;
    }
    m_result = MacroAssignment(m_profile, m_key_code, value, std::move(desc));
  } else {
    m_result = ShortcutAssignment(m_profile, m_key_code, value, std::move(desc));
  }
  // Every path that reaches this line has set m_target or m_result.
  DoOK();
}
