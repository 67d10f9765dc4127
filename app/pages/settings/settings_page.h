// The settings page: the program language, starting with the desktop, what the close button
// does, resetting the key assignments, restoring the factory settings and the two update buttons
// with their badge. What is stored goes through SettingsActions; questions and refusals are message
// boxes.
#pragma once

#include <memory>

#include "page/keyboard_ctrl_picture.h"
#include "page/page.h"
#include "update/update_names.h"

class CArea;
class CCheckButton;
class MButton;
class MComboBox;
class MText;
class PageDialogs;
class PageRequests;
class SettingsActions;
class UpgradeButton;
class WorkerJobSink;

class SettingsPage final : public Page {
 public:
  SettingsPage(PageRequests& requests, PageDialogs& dialogs, WorkerJobSink& jobs,
               SettingsActions& actions);
  ~SettingsPage() override;

  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void Relabel() override;
  KeyboardPicture* Picture() override { return m_picture.get(); }

  // The restore button, for the models whose settings it restores.
  void ShowRestoreButton();
  // The firmware update button, for models whose layout names their firmware.
  void SetFirmwareButtonVisible(bool visible);
  // The badge of an update button: a newer version is known.
  void MarkUpdateAvailable(UpdateTarget target);

 private:
  void OnLanguageChosen();
  void OnAutostartClicked();
  void OnCloseBehaviour();
  void OnResetKeys();
  void OnRestore();
  void OnUpdate(UpdateTarget target);
  // Yes/no question of two language texts; true only for yes.
  bool Confirm(int text, int caption);
  // A refusal the user can act on: `text` is a language text, `path` is put in place of %s.
  void Refuse(int text, const std::string& path);
  void ShowStoredState();

  PageRequests& m_requests;
  PageDialogs& m_dialogs;
  WorkerJobSink& m_jobs;
  SettingsActions& m_actions;

  CArea* m_background = nullptr;
  MText* m_language_label = nullptr;
  MComboBox* m_language = nullptr;
  CCheckButton* m_autostart = nullptr;
  MButton* m_close_behaviour = nullptr;
  MButton* m_reset_keys = nullptr;
  MButton* m_restore = nullptr;
  UpgradeButton* m_program_update = nullptr;
  UpgradeButton* m_firmware_update = nullptr;
  std::unique_ptr<KeyboardCtrlPicture> m_picture;
};
