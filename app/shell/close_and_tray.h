// The close button, the tray icon and its menu, and the window's way between shown, hidden to
// the tray and the exit sequence. The close button asks once (CloseWindowTipDlg) and then does
// what "exit_mode" says; the tray's menu shows the window, asks again, or quits. A window is
// hidden only while the desktop shows the tray icon: without one (no session bus, no tray host)
// keeping the program running minimises the window, and a hidden window whose tray icon goes
// away is shown again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/tray.h"
#include "shell/main_window/frame_actions.h"

class ExitSequence;
class KeyboardDlg;
class Settings;

class CloseAndTray final : public FrameActions {
 public:
  // Tray menu commands: 200 and 100 as the tray menu always had them, and the item the
  // icon's activation chooses.
  static constexpr int kCommandShow = 300;
  static constexpr int kCommandCloseSettings = 200;
  static constexpr int kCommandQuit = 100;

  // `settings_path` names the settings file in the message that says a choice was not kept.
  CloseAndTray(Settings& settings, std::string settings_path, ExitSequence& exit);
  ~CloseAndTray() override;

  // The window exists after this object; the tray after the window.
  void SetWindow(KeyboardDlg* window) { m_window = window; }
  void SetTray(std::unique_ptr<Tray> tray);
  // The menu in the current language: show, close settings (text 10), quit (text 11).
  static std::vector<TrayMenuItem> MenuItems();

  // FrameActions.
  void OnCloseRequest() override;
  void Relabel() override;
  bool IsTrayShown() const override;

  // Asks what the close button does (the tray's item and the settings page's button).
  void ChooseCloseBehaviour();

  // A tray menu command, run on the UI thread after the tray's own handling has returned.
  void OnTrayCommand(int command);
  // Exit step: the icon goes.
  void RemoveTray();

 private:
  // Asks with the close dialog over the main window; the answer, stored or not
  // (kExitModeNotChosen when cancelled).
  int AskExitMode();
  // Hidden to the tray, or minimised where the desktop shows no tray icon.
  void HideOrMinimise();
  void OnTrayReachChanged();

  Settings& m_settings;
  std::string m_settings_path;
  ExitSequence& m_exit;
  KeyboardDlg* m_window = nullptr;
  std::unique_ptr<Tray> m_tray;
  // A choice the settings file refused to keep: it holds until the program ends.
  int m_unsaved_exit_mode = 0;
};
