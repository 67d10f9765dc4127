// What the worker thread asks of the main window, carried to the UI thread (the only thread
// that touches a control): what a device refresh shows and the window's enabled state are
// posted in order; the pages' reloads and the model switch run there and are waited for; the
// wait dialog is closed there.
#pragma once

#include "device/connection_host.h"
#include "keys/key_page_jobs.h"
#include "lighting/light_page_jobs.h"
#include "macros/macro_page_jobs.h"
#include "macros/worker.h"
#include "shell/model_switch.h"

class KeyboardDlg;
class ModelLoader;

class WindowBridge final : public ConnectionHost,
                           public WorkerHost,
                           public KeyPageJobs,
                           public MacroPageJobs,
                           public LightPageJobs,
                           public ModelSwitch {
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

  // The pages' jobs: run on the UI thread and waited for.
  void ReloadProfileList() override;
  void ReloadMacroList() override;
  void StartMusic() override;
  void ReloadLightList() override;
  void LoadMusicLayer() override;

  void LoadChosenModel() override;

 private:
  void Post(void (KeyboardDlg::*show)());
  void RunAndWait(void (*job)(KeyboardDlg&));

  KeyboardDlg& m_window;
  ModelLoader& m_models;
};
