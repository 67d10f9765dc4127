// Choosing keys and assigning them. The controller's selected key stays
// selected on the picture until another key is clicked, also across a
// profile switch and a restore, so what the picker assigns to is always the
// key the user sees outlined.
#include "pages/keys/key_assign_panel.h"

#include <map>

#include "QorUI/key_func_control.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/panel.h"
#include "QorUI/text.h"
#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/key_codes.h"
#include "keys/profile_session.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "language/program_texts.h"
#include "page/page_controls.h"
#include "page/page_dialogs.h"
#include "page/popup_menu.h"
#include "page/window_messages.h"
#include "pages/keys/custom_key_dlg.h"
#include "pages/keys/key_page_ids.h"
#include "store/profile_store.h"

namespace {

constexpr int kPictureTitleText = 304;
constexpr int kNoKeyText = 365;
constexpr int kNoKeyCaption = 366;
constexpr int kRestoreText = 201;
constexpr int kMacroText = 206;
constexpr int kShortcutText = 209;
constexpr int kChooseProfileText = 216;

// The names the picker gives its function items, by item data.
struct PickerName {
  int item_data;
  int text;
};
// Relabel applies every pair on each call, so the picker's names follow the current language.
constexpr PickerName kPickerNames[] = {
    {249, 252}, {242, 270}, {240, 271}, {232, 272}, {238, 230}, {236, 231},
    {237, 232}, {239, 233}, {234, 234}, {233, 235}, {235, 236}, {241, 273},
    {246, 274}, {245, 275}, {243, 276}, {244, 277}, {248, 278}, {247, 279},
};

// The tip titles of the kinds that have one.
constexpr std::pair<AssignmentKind, int> kTipTitles[] = {
    {AssignmentKind::kDisabled, 202},
    {AssignmentKind::kFunction, 205},
    {AssignmentKind::kFunctionHigh, 205},
    {AssignmentKind::kMacro, 206},
    {AssignmentKind::kMouseButton, 207},
    {AssignmentKind::kReserved, 208},
    {AssignmentKind::kShortcut, 209},
    {AssignmentKind::kOpenProgram, 210},
    {AssignmentKind::kOpenLink, 211},
    {AssignmentKind::kTypeText, 212},
    {AssignmentKind::kSwitchProfile, kSwitchProfileText},
};

// Mouse buttons named by their own texts; other values show the description.
constexpr std::pair<int, int> kMouseButtonTexts[] = {
    {1, 220}, {2, 222}, {3, 223}, {7, 227}, {8, 228}};

// Language texts looked up once per refresh: a refresh of a full keyboard
// asks for few distinct numbers many times.
class Texts {
 public:
  // Each number is looked up with Text() once per Texts object. The returned reference stays valid
  // across later calls because std::map never moves its nodes on insertion. Each refresh builds a
  // new Texts, so a language change shows up at the next refresh.
  const std::string& operator()(int number) {
    auto it = m_texts.find(number);
    if (it == m_texts.end()) it = m_texts.emplace(number, Text(number)).first;
    return it->second;
  }

 private:
  std::map<int, std::string> m_texts;
};

struct KeyTip {
  std::string title;
  std::string text;
};

// The picker's name of the function a kind 2 or 12 row assigns, in the
// current language; the stored description when the picker has no such item.
std::string FunctionName(const KeyFuncControl* picker, const KeyAssignmentRow& row) {
  // An item matches only when all three stored values agree: item_data, key and key2. The first
  // matching item with a non-empty name wins. With a null picker the loop never runs and the
  // stored description is returned.
  for (int i = 0; picker && i < picker->GetItemCount(); ++i) {
    const KeyFuncItem* item = picker->GetItem(i);
    if (item->item_data == row.macro_value && item->key == row.macro_value2 &&
        item->key2 == row.macro_value3 && !item->name.empty()) {
      return item->name;
    }
  }
  return row.macro_desc;
}

// What a kind 11 key switches to, named from the store so that a renamed
// profile and a language change show at once; the stored description when
// the target is gone.
std::string SwitchTargetName(ProfileStore& store, const KeyAssignmentRow& row, Texts& texts) {
  std::string desc;
  std::string param;
  int type = 0;
  // The switch's target is kept as decimal text in the other-data record that macro_value points
  // to.
  if (!store.GetKeyOtherData(row.macro_value, desc, param, type)) return row.macro_desc;
  const int target = text::ParseDecimal(param);
  if (target == kNextProfile) return texts(kNextProfileText);
  std::string name;
  return store.GetProfileName(target, name) ? DisplayName(name, kProfileNamePrefix)
                                            : row.macro_desc;
}

// The tip of an assigned key; nothing for a kind without one.
std::optional<KeyTip> TipOf(const KeyAssignmentRow& row, const KeyFuncControl* picker,
                            ProfileStore& store, Texts& texts) {
  // A macro_type unknown to AssignmentKindFromValue, or a kind missing from kTipTitles, gives no
  // tip. The lambda tests `kind` before dereferencing it, and the switch below runs only after a
  // title was found.
  const std::optional<AssignmentKind> kind = AssignmentKindFromValue(row.macro_type);
  const auto title = std::find_if(std::begin(kTipTitles), std::end(kTipTitles),
                                  [&](const auto& t) { return kind && t.first == *kind; });
  if (title == std::end(kTipTitles)) return std::nullopt;
  // The text starts as the stored description. Kinds the switch does not handle, such as opening a
  // program or a link and typing text, keep it.
  KeyTip tip{texts(title->second), row.macro_desc};
  switch (*kind) {
    case AssignmentKind::kDisabled:
      tip.text.clear();
      break;
    case AssignmentKind::kFunction:
    case AssignmentKind::kFunctionHigh:
      tip.text = FunctionName(picker, row);
      break;
    case AssignmentKind::kMacro:
      tip.text = DisplayName(row.macro_desc, kMacroNamePrefix);
      break;
    case AssignmentKind::kMouseButton:
      // A button value missing from the table keeps the stored description.
      for (const auto& [value, text] : kMouseButtonTexts) {
        if (value == row.macro_value) tip.text = texts(text);
      }
      break;
    case AssignmentKind::kShortcut:
      tip.text = texts(kShortcutTextBase + row.macro_value);
      break;
    case AssignmentKind::kSwitchProfile:
      tip.text = SwitchTargetName(store, row, texts);
      break;
    default:
      break;
  }
  return tip;
}

}  // namespace

// The selected key starts as kKeyNotAssignable, so HasSelectedKey stays false until a key is
// clicked.
KeyAssignPanel::KeyAssignPanel(ProfileSession& profiles, ProfileStore& store, PageDialogs& dialogs)
    : m_profiles(profiles), m_store(store), m_dialogs(dialogs), m_selected_key(kKeyNotAssignable) {}

KeyAssignPanel::~KeyAssignPanel() = default;

// The picture and picker are created before Relabel, which needs both of them to set texts and to
// draw the current profile. The picture adapter exists only when the picture was created.
void KeyAssignPanel::Build(MTabLayout& layout) {
  m_picture = page_build::Create<KeyboardCtrl>(layout, "KeyboardCtrl", kKeyPicture);
  if (m_picture) {
    m_picture->SetKeyboardCtrlMode(kModeKeySelect);
    m_picture->EnableKBTips(true);
    m_picture_adapter = std::make_unique<KeyboardCtrlPicture>(*m_picture);
  }
  m_picker = page_build::Create<KeyFuncControl>(layout, "KeyFuncControl", kKeyPicker);
  if (m_picker) {
    m_picker->SetImage("img_customkey.png", 4);
    m_picker->SetTextColor(0xFFFFFFFF);
    m_picker->InitItemInfo();
  }
  Relabel();
}

void KeyAssignPanel::Layout(const CRect& client) {
  // The picture is placed by the layout load.
  if (m_picker)
    m_picker->SetRect(CRect(340, client.Height() - 270, client.Width() - 1, client.Height() - 1));
}

void KeyAssignPanel::Relabel() {
  if (m_picture) m_picture->SetTitle(Text(kPictureTitleText).c_str());
  if (m_picker) {
    for (const PickerName& name : kPickerNames) {
      m_picker->SetItemDesc(name.item_data, Text(name.text));
    }
  }
  // A relabel also redraws the whole profile, so the key tips switch language too.
  ShowCurrentProfile();
}

bool KeyAssignPanel::OnNotify(UINT id, UINT code, WPARAM, LPARAM) {
  // A left click and a right click both select a key; a right click also opens the key menu.
  if (id == kKeyPicture && (code == kNotifyClicked || code == kNotifyRightClick)) {
    SelectKey(code == kNotifyRightClick);
    return true;
  }
  if (id == kKeyPicker && code == kNotifyPressed) {
    AssignPickedFunction();
    return true;
  }
  return false;
}

bool KeyAssignPanel::HasSelectedKey() const {
  // Key values below 1 mean that nothing was hit on the picture.
  return m_selected_key > 0 && m_selected_key != kKeyNotAssignable;
}

void KeyAssignPanel::TellNoKeySelected() {
  m_dialogs.ShowMessageBox(kNoKeyText, kNoKeyCaption, kMessageBoxOk);
}

void KeyAssignPanel::SelectKey(bool open_menu) {
  // The mark is cleared first, so a key without a function assignment leaves no picker item
  // checked.
  ClearPickerMark();
  if (!m_picture) return;
  m_selected_key = static_cast<int>(m_picture->GetCurrentKeyValue());
  // A miss is stored as well, which leaves no key selected for the menu or the picker.
  if (m_selected_key < 1) return;
  if (m_selected_key == kKeyNotAssignable) {
    // A key that cannot be assigned loses its outline. m_selected_key keeps kKeyNotAssignable,
    // which blocks the menu commands and picker assignments.
    m_picture->SetSelectItem(-1);
    m_picture->UpdateControl(1);
    TellNoKeySelected();
    return;
  }
  KeyAssignmentRow row;
  // The row is read for the current layer, and MarkPicker acts only on function rows.
  if (m_store.GetKeyAssignment(m_profiles.Current(), m_profiles.Layer(), m_selected_key, row)) {
    MarkPicker(row);
  }
  if (open_menu) OpenKeyMenu();
}

void KeyAssignPanel::OpenKeyMenu() {
  if (!m_picture) return;
  std::vector<PopupMenuItem> items = {{kRestore, Text(kRestoreText)},
                                      {kMacro, Text(kMacroText)},
                                      {kShortcut, Text(kShortcutText)},
                                      {kDisable, Text(kDisabledKeyText)},
                                      {kNextProfileCommand, Text(kNextProfileText)}};
  // The profiles that follow the current one in the list, as "next profile" would reach them.
  const std::vector<std::pair<int, std::string>> others = OtherProfiles();
  const std::string switch_to = Text(kSwitchToProfileText);
  // Each switch entry's command is kSwitchProfileBase plus the profile id, which OnMenuCommand
  // decodes. For example, base + 7 switches to profile 7. Profiles beyond kMenuProfiles are
  // reached through the "choose profile" entry.
  for (std::size_t i = 0; i < others.size() && i < kMenuProfiles; ++i) {
    items.push_back({static_cast<UINT>(kSwitchProfileBase + others[i].first),
                     FillText(switch_to, {others[i].second})});
  }
  if (others.size() > kMenuProfiles)
    items.push_back({kChooseProfileCommand, Text(kChooseProfileText)});
  OpenPopupMenu(*m_picture, kKeyMenuMessage, items);
}

bool KeyAssignPanel::OnMenuCommand(int command) {
  // A command with no selected key is reported as not handled.
  if (!HasSelectedKey()) return false;
  const int profile = m_profiles.Current();
  switch (command) {
    case kRestore:
      StoreAssignment(FactoryAssignment(profile, m_selected_key));
      break;
    case kDisable:
      StoreAssignment(DisabledAssignment(profile, m_selected_key, Text(kDisabledKeyText)));
      break;
    case kMacro:
      RunCustomKeyDialog(static_cast<int>(AssignmentKind::kMacro));
      // The dialog commands return here and skip the ClearPickerMark below.
      return true;
    case kShortcut:
      RunCustomKeyDialog(static_cast<int>(AssignmentKind::kShortcut));
      return true;
    case kNextProfileCommand:
      AssignProfileSwitch(kNextProfile);
      break;
    case kChooseProfileCommand:
      ChooseProfileSwitch();
      break;
    default:
      // Commands at or below kSwitchProfileBase are not switch entries, so only positive profile
      // ids are decoded.
      if (command <= kSwitchProfileBase) return false;
      AssignProfileSwitch(command - kSwitchProfileBase);
      break;
  }
  ClearPickerMark();
  return true;
}

MWindow* KeyAssignPanel::DialogOwner() const {
  // This returns null when the picture or its manager is missing. The dialog is then created
  // without a parent.
  return m_picture && m_picture->GetManager() ? m_picture->GetManager()->GetWindow() : nullptr;
}

void KeyAssignPanel::RunCustomKeyDialog(int kind) {
  const std::optional<KeyAssignmentRow> row = CustomKeyDlg::Run(
      DialogOwner(), m_store, m_dialogs, m_selected_key, m_profiles.Current(), kind);
  // Nothing is stored when the dialog was closed.
  if (row) StoreAssignment(*row);
}

std::vector<std::pair<int, std::string>> KeyAssignPanel::OtherProfiles() {
  const int current = m_profiles.Current();
  std::vector<std::pair<int, std::string>> others;
  // The order follows ProfileCycleAfter. The current profile and ids with no profile row are
  // skipped.
  for (int profile : ProfileCycleAfter(m_profiles.ProfileIds(), current)) {
    const ProfileRow* row = m_profiles.Find(profile);
    if (profile != current && row)
      others.emplace_back(profile, DisplayName(row->name, kProfileNamePrefix));
  }
  return others;
}

void KeyAssignPanel::ChooseProfileSwitch() {
  // "Next profile" comes first, followed by the same targets the menu offers, so the dialog can
  // return any target the menu could.
  std::vector<std::pair<int, std::string>> choices{{kNextProfile, Text(kNextProfileText)}};
  for (auto& other : OtherProfiles()) choices.push_back(std::move(other));
  const std::optional<int> target =
      CustomKeyDlg::ChooseProfileSwitch(DialogOwner(), m_store, m_dialogs, m_selected_key, choices);
  if (target) AssignProfileSwitch(*target);
}

// A profile switch is saved through the session with its target and display name, not through
// StoreAssignment. A target whose profile is gone is dropped without a message.
void KeyAssignPanel::AssignProfileSwitch(int target) {
  std::string desc;
  if (target == kNextProfile) {
    desc = Text(kNextProfileText);
  } else if (const ProfileRow* row = m_profiles.Find(target)) {
    desc = DisplayName(row->name, kProfileNamePrefix);
  } else {
    return;  // deleted while the menu was open
  }
  if (m_profiles.SaveProfileSwitch(m_selected_key, target, desc) != ProfileSession::Result::kDone) {
    TellNotSaved();
  }
}

void KeyAssignPanel::AssignPickedFunction() {
  if (!HasSelectedKey()) {
    ClearPickerMark();
    TellNoKeySelected();
    return;
  }
  int first = 0;
  int item_data = 0;
  int key = 0;
  int key2 = 0;
  std::string name;
  // Nothing happens when the picker is missing or reports no current item.
  if (!m_picker || !m_picker->GetCurItemData(first, item_data, key, key2, name)) return;
  StoreAssignment(
      FunctionAssignment(m_profiles.Current(), m_selected_key, item_data, key, key2, name));
}

void KeyAssignPanel::StoreAssignment(KeyAssignmentRow row) {
  // key_code is overwritten, so every stored row goes to the selected key, whatever key_code it
  // was built with. A failed save shows the database path.
  row.key_code = m_selected_key;
  if (m_profiles.SaveAssignment(row) != ProfileSession::Result::kDone) TellNotSaved();
}

void KeyAssignPanel::TellNotSaved() {
  m_dialogs.ShowMessageText(TextWith(kTextAssignmentNotSaved, m_profiles.DatabasePath()),
                            Text(kTextNotSavedCaption), kMessageBoxOk);
}

void KeyAssignPanel::MarkPicker(const KeyAssignmentRow& row) {
  const std::optional<AssignmentKind> kind = AssignmentKindFromValue(row.macro_type);
  // Only kFunction rows mark the picker. An unknown kind is an empty optional, which compares
  // unequal, and kFunctionHigh rows are not marked either.
  if (m_picker && kind == AssignmentKind::kFunction) {
    m_picker->SetItemCheckByItemData(row.macro_value, row.macro_value2, row.macro_value3);
  }
}

void KeyAssignPanel::ClearPickerMark() {
  if (m_picker) m_picker->SetItemCheckByItemData(0, 0, 0);
}

void KeyAssignPanel::ShowCurrentProfile() {
  // All checks and tips are cleared and then rebuilt from the store. The selected key's row
  // re-marks the picker, and the picture is redrawn once at the end.
  ClearPickerMark();
  if (!m_picture) return;
  m_picture->ResetAllItemCheck();
  m_picture->ResetTipKey();
  std::vector<KeyAssignmentRow> rows;
  m_store.GetKeyAssignments(m_profiles.Current(), m_profiles.Layer(), rows);
  Texts texts;
  for (const KeyAssignmentRow& row : rows) {
    m_picture->SetKeyCheck(row.key_code, 1);
    if (const std::optional<KeyTip> tip = TipOf(row, m_picker, m_store, texts)) {
      m_picture->SetTipKey(row.key_code, tip->title, tip->text);
    }
    if (row.key_code == m_selected_key) MarkPicker(row);
  }
  ShowKeySelection();
  m_picture->UpdateControl(1);
}

// ResetAllItemCheck clears the picture's selection with the checks; the
// selected key is shown again.
void KeyAssignPanel::ShowKeySelection() {
  // The search runs linearly by key value, and a key missing from the picture leaves nothing
  // outlined.
  if (!HasSelectedKey()) return;
  for (const KEY_INFO* key : m_picture->GetKeyItems()) {
    if (static_cast<int>(key->key_value) == m_selected_key) {
      m_picture->SetSelectItem(key->index);
      return;
    }
  }
}

void KeyAssignPanel::SetPictureEnabled(bool enabled) {
  if (m_picture) m_picture->SetEnabled(enabled ? 1 : 0);
}

std::set<int> KeyAssignPanel::KeyCodes() const {
  // Duplicate key values collapse into one entry, and the set is empty when there is no picture.
  std::set<int> codes;
  if (!m_picture) return codes;
  for (const KEY_INFO* key : m_picture->GetKeyItems())
    codes.insert(static_cast<int>(key->key_value));
  return codes;
}
