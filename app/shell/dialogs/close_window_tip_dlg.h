// CloseWindowTipDlg: asks what the close button does from now on, keep the program running or
// quit, and stores the answer as "exit_mode". Keeping it running hides the window to the tray
// where the desktop shows the tray icon, and minimises it where it does not, so the window never
// goes where nothing brings it back. Cancelled (its Cancel button, Escape, or closed without
// applying), it leaves the setting as it was and the window open.
#pragma once

#include <string>

#include "QorUI/dialog.h"

class Settings;

// "exit_mode" values.
inline constexpr int kExitModeNotChosen = 0;
inline constexpr int kExitModeHide = 1;
inline constexpr int kExitModeQuit = 2;

// Where the window goes when the close button keeps the program running.
enum class KeepRunning {
  kInTray,     // hidden; the tray icon shows it again
  kMinimised,  // the desktop shows no tray icon: minimised, reachable from the task bar
};

class CloseWindowTipDlg final : public MDialog {
 public:
  static constexpr UINT kCtrlPrompt = 30;
  static constexpr UINT kCtrlHide = 31;
  static constexpr UINT kCtrlQuit = 32;
  static constexpr UINT kCtrlApply = 33;
  static constexpr UINT kCtrlCancel = 34;
  static constexpr UINT kCtrlNoTrayNote = 35;

  CloseWindowTipDlg(Settings& settings, KeepRunning keep) : m_settings(settings), m_keep(keep) {}

  // The window's title, as the desktop lists it: the dialog's heading in the current language.
  static std::string Title();

  // Creates the window over `owner`, centred on it.
  bool CreateOver(HWND owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

  // kExitModeHide or kExitModeQuit once applied; kExitModeNotChosen when cancelled.
  int Choice() const { return m_choice; }
  // False when the choice could not be stored; it then holds only until the program ends.
  bool Stored() const { return m_stored; }

 private:
  void CreateRadio(UINT id, int text, const CRect& rect, bool checked);
  void CreateButton(UINT id, int text, const CRect& rect);

  Settings& m_settings;
  KeepRunning m_keep;
  int m_choice = kExitModeNotChosen;
  bool m_stored = true;
};

struct CloseChoice {
  int exit_mode = kExitModeNotChosen;
  bool stored = true;
};

// Shows the dialog modally over `owner` and returns what was chosen.
CloseChoice ShowCloseWindowTipDlg(Settings& settings, KeepRunning keep, HWND owner);
