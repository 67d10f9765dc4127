// What the worker thread asks of the main window, carried to the UI thread (the only thread that
// touches a control): what a device refresh shows and the window's enabled state are posted in
// order; the model switch runs there and is waited for; the wait dialog is closed there.
#pragma once

#include "device/connection_host.h"
#include "jobs/model_switch.h"
#include "jobs/worker.h"

class KeyboardDlg;
class ModelLoader;

class WindowBridge final : public ConnectionHost, public WorkerHost, public ModelSwitch {
 public:
  WindowBridge(KeyboardDlg& window, ModelLoader& models);

  // ConnectionHost: posted.
  void ResetDeviceStatus() override;
  void SetDevicePresent(int device_type) override;
  void ShowDeviceTabs() override;
  void ShowRestoreButton() override;
  void ShowNotConnected() override;
  void ShowConnected() override;

  // WorkerHost.
  void SetWindowEnabled(bool enabled) override;
  bool CloseWaitDialog() override;

  void LoadChosenModel() override;

 private:
  void Post(void (KeyboardDlg::*show)());

  KeyboardDlg& m_window;
  ModelLoader& m_models;
};
