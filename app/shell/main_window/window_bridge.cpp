// Each worker request as a task on the UI thread.
#include "shell/main_window/window_bridge.h"

#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/model_loader.h"

WindowBridge::WindowBridge(KeyboardDlg& window, ModelLoader& models)
    : m_window(window), m_models(models) {}

void WindowBridge::Post(void (KeyboardDlg::*show)()) {
  m_window.Ui().Post([window = &m_window, show] { (window->*show)(); });
}

void WindowBridge::ResetDeviceStatus() {
  Post(&KeyboardDlg::ResetDeviceStatus);
}

void WindowBridge::SetDevicePresent(int device_type) {
  m_window.Ui().Post([window = &m_window, device_type] { window->SetDevicePresent(device_type); });
}

void WindowBridge::ShowDeviceTabs() {
  Post(&KeyboardDlg::ShowDeviceTabs);
}

void WindowBridge::ShowRestoreButton() {
  Post(&KeyboardDlg::ShowRestoreButton);
}

void WindowBridge::ShowNotConnected() {
  Post(&KeyboardDlg::ShowNotConnected);
}

void WindowBridge::ShowConnected() {
  Post(&KeyboardDlg::ShowConnected);
}

void WindowBridge::SetWindowEnabled(bool enabled) {
  m_window.Ui().Post([window = &m_window, enabled] { window->EnableWindow(enabled ? 1 : 0); });
}

bool WindowBridge::CloseWaitDialog() {
  return m_window.Dialogs().WaitDialog().RequestClose();
}

void WindowBridge::LoadChosenModel() {
  m_window.Ui().RunAndWait([window = &m_window, models = &m_models] {
    const int chosen = window->ChosenDeviceType();
    if (chosen != 0) models->Load(chosen);
  });
}
