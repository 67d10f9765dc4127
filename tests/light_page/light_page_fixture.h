// The lighting page in the main window built in memory: a simulated keyboard
// of the chosen model connected, its layout loaded into the page's picture,
// the lighting tab shown, and helpers that click, drag and type at the
// controls' places as a user would.
#pragma once

#include <cmath>

#include "QorUI/buttons.h"
#include "QorUI/color_controls.h"
#include "QorUI/combo_box.h"
#include "QorUI/edit.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/slider.h"
#include "main_window/main_window_fixture.h"
#include "pages/lighting/light_control_ids.h"
#include "shell/dialogs/wait_dlg.h"
#include "shell/main_window/frame_ids.h"
#include "shell/main_window/window_dialogs.h"

inline constexpr int kK201 = 201;
inline constexpr int kK101 = 101;

class LightPageTest : public MainWindowTest {
 protected:
  // The window on the lighting tab with a keyboard of `device_type` connected
  // on `connection_mode`, after the page reloads of a connection.
  void OpenOn(int device_type, int connection_mode = 0) {
    Open();
    Connect();
    keyboard = device_type == kK101 ? m_rig.sim.AddFamily1() : m_rig.sim.AddFamily2();
    m_rig.sim.Connect(device_type);
    m_state.SetConnectionMode(connection_mode);
    m_state.SetAttached(true);
    m_state.SetConnected(true);
    m_state.SetWindowVisible(true);
    m_dlg->SelectTab(kTabIndexLighting);
    // The layout load, and the sessions' reload after the connection.
    m_rig.LoadModel(*m_dlg, m_config.models, device_type);
    m_host->Pump();
    TakeJobs();
    wait_dialogs = 0;
    CountWaitDialogs();
  }

  // Jobs queued since the last call, in their order.
  std::vector<JobCode> TakeJobs() { return std::exchange(m_program.jobs, {}); }

  // Each wait dialog the page opens is counted and closed at once, as the worker would close it.
  void CountWaitDialogs() {
    m_host->SetIdleHandler([this] {
      WaitDialogSlot& wait = m_dlg->Dialogs().WaitDialog();
      if (!wait.IsOpen() || !FindWindow(WaitDlg::kTitle)) return false;
      ++wait_dialogs;
      wait.CloseNow();
      return true;
    });
  }

  LightingSession& Session() { return m_rig.lighting; }
  ProfileStore& Store() { return m_rig.store; }
  KeyboardCtrl& Picture() { return *ControlAs<KeyboardCtrl>(kLightPicture); }

  LightRow Row(int mode) {
    LightRow row;
    EXPECT_TRUE(Store().GetLight(1, mode, row)) << "mode " << mode;
    return row;
  }
  LightRow ActiveRow() { return Row(Store().GetActiveLightMode(1)); }

  void ClickOn(UINT id) {
    ASSERT_TRUE(Visible(id)) << "control " << id << " is not shown";
    m_host->Click(Hwnd(), Control(id)->GetRect().CenterPoint());
  }

  // Clicks the mode's row in the list.
  void SelectMode(int mode) {
    auto* list = ControlAs<DListBox>(kLightModeList);
    const int row = list->FindItemData(mode);
    ASSERT_GE(row, 0) << "mode " << mode << " is not listed";
    m_host->Click(Hwnd(), list->GetItemRect(row).CenterPoint());
  }

  // Drags the slider's thumb to where the slider takes `value`, and releases it.
  void DragSlider(UINT id, int value) {
    auto* slider = ControlAs<MSlider>(id);
    ASSERT_TRUE(slider && Visible(id));
    const CRect r = slider->GetRect();
    const int free = r.Width() - slider->GetThumbSize().cx;
    const int span = slider->GetMaxProgress() - slider->GetMinProgress() + 1;
    const int x = static_cast<int>(
        std::ceil(static_cast<double>(value - slider->GetMinProgress()) * free / span));
    const CPoint thumb = slider->GetThumbRect().CenterPoint();
    m_host->LButtonDown(Hwnd(), thumb);
    m_host->MouseMove(Hwnd(), CPoint(r.left + x, thumb.y), MK_LBUTTON);
    m_host->LButtonUp(Hwnd(), CPoint(r.left + x, thumb.y));
    ASSERT_EQ(slider->GetProgress(), value);
  }

  // Picks an item of a combo box as its drop-down does.
  void PickItem(UINT id, int index) {
    auto* box = ControlAs<MComboBox>(id);
    ASSERT_TRUE(box && Visible(id));
    box->SetCurSel(index);
    m_dlg->OnMessage(id, kNotifyClicked, static_cast<WPARAM>(index), 0);
    m_host->Pump();
  }

  // Types into an edit through its native entry, as a user does.
  void TypeInto(UINT id, const std::string& text) {
    auto* edit = ControlAs<MEdit>(id);
    ASSERT_TRUE(edit && Visible(id));
    ClickOn(id);
    HeadlessTextEntry* entry = nullptr;
    for (HeadlessTextEntry* e : Window().TextEntries())
      if (e->HasFocus()) entry = e;
    ASSERT_NE(entry, nullptr) << "the edit opened no entry";
    entry->SelectAll();
    entry->Type(text);
    m_host->Pump();
  }

  // A key's centre on the picture, in window coordinates.
  CPoint KeyPoint(int key_code) {
    for (const auto* key : Picture().GetKeyItems()) {
      if (static_cast<int>(key->key_value) == key_code)
        return Picture().GetKeyWindowRect(*key).CenterPoint();
    }
    ADD_FAILURE() << "no key " << key_code;
    return {};
  }

  int keyboard = 0;
  int wait_dialogs = 0;
};
