// The main window in memory with the key page on a real profile database:
// the start-up model's layout loaded into the key picture, the keyboard
// connected and the key tab shown, and the user's clicks, menus and dialogs
// driven through the headless host.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "QorUI/combo_box.h"
#include "QorUI/key_func_control.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/menu_wnd.h"
#include "QorUI/static_controls.h"
#include "keys/keyboard_layout_loader.h"
#include "language/language_text.h"
#include "main_window/main_window_fixture.h"
#include "pages/keys/custom_key_dlg.h"
#include "pages/keys/key_page_ids.h"
#include "platform/file_io.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/main_window/window_dialogs.h"

// The fakes of the virtual keyboard bring evdev's key names, one of which is
// the keyboard control's key record.
#undef KEY_INFO

// Key codes of the keyboard of the start-up model.
inline constexpr int kKeyA = 0x04;
inline constexpr int kKeyB = 0x05;
inline constexpr int kKeyF1 = 0x3A;

class KeyPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(EnsureDirectory(m_rig.DataDir() + "db"));
    Open();
    m_rig.LoadModel(*m_dlg, m_config.models, kStartupDeviceType);
    Connect();
    m_host->Pump();
    m_host->SetIdleHandler([this] { return AnswerDialogs(); });
  }

  KeyboardCtrl& Picture() const { return *ControlAs<KeyboardCtrl>(kKeyPicture); }
  KeyFuncControl& Picker() const { return *ControlAs<KeyFuncControl>(kKeyPicker); }
  DListBox& List() const { return *ControlAs<DListBox>(kProfileList); }
  ProfileStore& Store() { return m_rig.store; }
  ProfileSession& Session() { return m_rig.profiles; }

  CPoint KeyPoint(int code) const {
    for (const auto* key : Picture().GetKeyItems()) {
      if (static_cast<int>(key->key_value) == code) {
        return Picture().GetKeyWindowRect(*key).CenterPoint();
      }
    }
    ADD_FAILURE() << "no key " << code;
    return CPoint();
  }
  void ClickKey(int code) { m_host->Click(Hwnd(), KeyPoint(code)); }
  void RightClickKey(int code) { m_host->RightClick(Hwnd(), KeyPoint(code)); }
  void ClickControl(UINT id) { m_host->Click(Hwnd(), Control(id)->GetRect().CenterPoint()); }
  void ClickRow(int row) { m_host->Click(Hwnd(), List().GetItemRect(row).CenterPoint()); }
  // A press on the picker item with that item data (the picker acts on the press).
  void PickFunction(int item_data) {
    for (int i = 0; i < Picker().GetItemCount(); ++i) {
      const KeyFuncItem* item = Picker().GetItem(i);
      if (item->item_data != item_data) continue;
      CRect rect = item->rect;
      rect.OffsetRect(Picker().GetRect().TopLeft());
      m_host->MouseMove(Hwnd(), rect.CenterPoint());
      m_host->LButtonDown(Hwnd(), rect.CenterPoint());
      m_host->LButtonUp(Hwnd(), rect.CenterPoint());
      return;
    }
    ADD_FAILURE() << "no picker item " << item_data;
  }

  template <typename T>
  static T* FindWindow() {
    for (MWindow* w : Manager::GetWnds()) {
      if (auto* found = dynamic_cast<T*>(w)) return found;
    }
    return nullptr;
  }
  // Clicks the menu item of the open menu (the key menu or the profile menu).
  void ChooseMenuItem(UINT command) {
    MenuWnd* menu = FindWindow<MenuWnd>();
    ASSERT_NE(menu, nullptr) << "no menu is open";
    for (MenuItem* item : menu->GetItems()) {
      if (item->GetControlID() == command) {
        m_host->Click(menu->GetSafeHwnd(), item->GetRect().CenterPoint());
        return;
      }
    }
    ADD_FAILURE() << "the menu has no item " << command;
  }
  std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    if (MenuWnd* menu = FindWindow<MenuWnd>()) {
      for (MenuItem* item : menu->GetItems()) titles.push_back(item->GetTitle());
    }
    return titles;
  }

  // Runs `act` (which opens a dialog of type Dialog modally) while `use`
  // works the dialog; `use` is called once the dialog is shown.
  template <typename Dialog>
  void WithDialog(const std::function<void()>& act, const std::function<void(Dialog&)>& use) {
    bool used = false;
    m_dialog_use = [&]() -> std::function<void()> {
      Dialog* dlg = FindWindow<Dialog>();
      if (!dlg) return nullptr;
      return [&used, &use, dlg] {
        used = true;
        use(*dlg);
      };
    };
    act();
    m_dialog_use = nullptr;
    EXPECT_TRUE(used) << "the dialog did not open";
  }
  void WithCustomKeyDialog(const std::function<void()>& act,
                           const std::function<void(CustomKeyDlg&)>& use) {
    WithDialog<CustomKeyDlg>(act, use);
  }

  // The window's message box as it is recorded.
  static std::tuple<std::string, std::string, int> Box(const std::string& text, int caption,
                                                       int type) {
    return {text, Text(caption), type};
  }
  static std::tuple<std::string, std::string, int> Box(int text, int caption, int type) {
    return Box(Text(text), caption, type);
  }

  std::vector<std::string> ListTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < List().GetItemCount(); ++i) texts.push_back(List().GetItemText(i));
    return texts;
  }
  int SelectedProfile() const { return static_cast<int>(List().GetCurData()); }
  // The list's selection, the current profile and the store's active profile.
  void ExpectProfileEverywhere(int profile) {
    EXPECT_EQ(SelectedProfile(), profile) << "list selection";
    EXPECT_EQ(m_state.CurrentProfile(), profile) << "current profile";
    EXPECT_EQ(Store().GetActiveProfile(), profile) << "active in the store";
  }
  std::vector<ProfileRow> Profiles() {
    std::vector<ProfileRow> rows;
    Store().GetProfiles(rows);
    return rows;
  }
  std::vector<KeyAssignmentRow> Assignments(int profile) {
    std::vector<KeyAssignmentRow> rows;
    Store().GetKeyAssignments(profile, 0, rows);
    return rows;
  }
  // Stored behind the page, as another installation's import would have it; the session and the
  // page then show what is stored.
  int SaveAssignment(int profile, int key, int kind, int value, const std::string& desc = "") {
    KeyAssignmentRow row;
    row.profile = profile;
    row.key_code = key;
    row.macro_type = kind;
    row.macro_value = value;
    row.macro_desc = desc;
    const int id = Store().SaveKeyAssignment(row);
    Session().AssignmentsChanged();
    return id;
  }
  const KEY_INFO* Key(int code) const {
    for (const KEY_INFO* key : Picture().GetKeyItems()) {
      if (static_cast<int>(key->key_value) == code) return key;
    }
    return nullptr;
  }
  std::vector<int> CheckedKeys() const {
    std::vector<int> keys;
    for (const auto* key : Picture().GetKeyItems()) {
      if (key->check) keys.push_back(static_cast<int>(key->key_value));
    }
    return keys;
  }
  int FirstProfile() { return Profiles().at(0).profile; }

  // Message boxes the window showed, as (text, caption, type); each question gets `m_answer`.
  std::vector<std::tuple<std::string, std::string, int>> m_boxes;
  int m_answer = kMessageBoxResultOk;
  // Wait dialogs opened; each is closed at once, as a job that ended closes it.
  int m_wait_dialogs = 0;

 private:
  // What the user does in the windows a modal loop waits on.
  bool AnswerDialogs() {
    if (m_dialog_use) {
      if (std::function<void()> use = m_dialog_use()) {
        m_dialog_use = nullptr;
        use();
        return true;
      }
    }
    if (MSkinWindow* box = MainWindowTest::FindWindow(CUIMessageBox::kTitle)) {
      const bool question = box->GetControl(CUIMessageBox::kCtrlNo) != nullptr;
      m_boxes.emplace_back(TitleIn(*box, CUIMessageBox::kCtrlMessage),
                           TitleIn(*box, CUIMessageBox::kCtrlCaption),
                           question ? kMessageBoxYesNo : kMessageBoxOk);
      ClickIn(*box, question && m_answer == kMessageBoxResultNo ? CUIMessageBox::kCtrlNo
                                                                : CUIMessageBox::kCtrlOk);
      return true;
    }
    if (m_dlg->Dialogs().WaitDialog().IsOpen()) {
      ++m_wait_dialogs;
      m_dlg->Dialogs().WaitDialog().CloseNow();
      return true;
    }
    return false;
  }
  static std::string TitleIn(MSkinWindow& window, UINT id) {
    const auto* text = dynamic_cast<MText*>(window.GetControl(id));
    return text ? text->GetTitle() : "<no text " + std::to_string(id) + ">";
  }

  // The use of the dialog WithDialog waits for, once that dialog is open.
  std::function<std::function<void()>()> m_dialog_use;
};
