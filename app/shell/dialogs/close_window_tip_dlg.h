// CloseWindowTipDlg: asks what the close button does from now on, hide to the tray or quit,
// and stores the answer as "exit_mode". Closed without its button, it leaves the setting as it
// was.
#pragma once

#include "QorUI/dialog.h"

class Settings;

// "exit_mode" values.
inline constexpr int kExitModeNotChosen = 0;
inline constexpr int kExitModeHide = 1;
inline constexpr int kExitModeQuit = 2;

class CloseWindowTipDlg final : public MDialog {
 public:
  static constexpr const char* kTitle = "CloseWindowTipDlg";
  static constexpr UINT kCtrlPrompt = 30;
  static constexpr UINT kCtrlHide = 31;
  static constexpr UINT kCtrlQuit = 32;
  static constexpr UINT kCtrlApply = 33;

  explicit CloseWindowTipDlg(Settings& settings) : m_settings(settings) {}

  // Creates the window over `owner`, centred on it.
  bool CreateOver(HWND owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

  // kExitModeHide or kExitModeQuit once applied; kExitModeNotChosen when closed without it.
  int Choice() const { return m_choice; }
  // False when the choice could not be stored; it then holds only until the program ends.
  bool Stored() const { return m_stored; }

 private:
  void CreateRadio(UINT id, int text, const CRect& rect, bool checked);

  Settings& m_settings;
  int m_choice = kExitModeNotChosen;
  bool m_stored = true;
};

struct CloseChoice {
  int exit_mode = kExitModeNotChosen;
  bool stored = true;
};

// Shows the dialog modally over `owner` and returns what was chosen.
CloseChoice ShowCloseWindowTipDlg(Settings& settings, HWND owner);
