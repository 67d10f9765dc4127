// The settings page: the program language, starting with the desktop,
// resetting the key assignments, restoring the factory settings and the two
// update buttons. This page builds, places and labels its controls; what a
// click on them does belongs to the settings actions, which are not here yet
// (every notification is left unhandled).
#pragma once

#include "page/page.h"

class CArea;
class MButton;
class MComboBox;
class MText;
class CCheckButton;

class SettingsPage final : public Page {
 public:
  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT, UINT, WPARAM, LPARAM) override { return false; }
  void Reload() override {}
  void Relabel() override;

  // The restore button, for the models whose settings it restores.
  void ShowRestoreButton();

 private:
  CArea* m_background = nullptr;
  MText* m_language_label = nullptr;
  MComboBox* m_language = nullptr;
  CCheckButton* m_autostart = nullptr;
  MButton* m_reset_keys = nullptr;
  MButton* m_restore = nullptr;
  MButton* m_program_update = nullptr;
  MButton* m_firmware_update = nullptr;
};
