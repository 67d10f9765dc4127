// Close request, close settings, tray commands.
#include "shell/close_and_tray.h"

#include "language/language_text.h"
#include "language/program_texts.h"
#include "page/page_dialogs.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/exit_sequence.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/settings.h"

namespace {
// Text ids within kTextSection for the tray's second and third menu items; the show item's id,
// kTextTrayShow, is not defined in this file.
constexpr int kTextCloseSettings = 10;
constexpr int kTextQuit = 11;
}  // namespace

CloseAndTray::CloseAndTray(Settings& settings, std::string settings_path, ExitSequence& exit)
    : m_settings(settings), m_settings_path(std::move(settings_path)), m_exit(exit) {}

CloseAndTray::~CloseAndTray() = default;

// A null tray is accepted and makes IsTrayShown false. The reach handler is registered on each new
// tray so that losing or regaining the tray host updates the window. The tooltip is refreshed at
// once because what the close button does depends on whether a tray is shown.
void CloseAndTray::SetTray(std::unique_ptr<Tray> tray) {
  m_tray = std::move(tray);
  if (m_tray) m_tray->SetReachHandler([this] { OnTrayReachChanged(); });
  if (m_window) m_window->RefreshCloseTooltip();
}

// A tray whose host is gone counts as not shown, so closing then minimises instead of hiding.
bool CloseAndTray::IsTrayShown() const {
  return m_tray && m_tray->IsReachable();
}

std::vector<TrayMenuItem> CloseAndTray::MenuItems() {
  return {{kCommandShow, LoadText(kTextSection, kTextTrayShow)},
          {kCommandCloseSettings, LoadText(kTextSection, kTextCloseSettings)},
          {kCommandQuit, LoadText(kTextSection, kTextQuit)}};
}

void CloseAndTray::OnCloseRequest() {
  // An unsaved choice wins over the setting, because the file still holds the old value it refused
  // to replace.
  int exit_mode =
      m_unsaved_exit_mode ? m_unsaved_exit_mode : m_settings.ReadSettingInt("exit_mode");
  if (exit_mode == kExitModeNotChosen) exit_mode = AskExitMode();
  // The dialog was cancelled, so the window stays as it is.
  if (exit_mode == kExitModeNotChosen) return;
  // Any chosen mode other than hide runs the exit sequence.
  if (exit_mode == kExitModeHide) {
    HideOrMinimise();
  } else {
    m_exit.Run();
  }
}

void CloseAndTray::ChooseCloseBehaviour() {
  if (m_window) m_window->Dialogs().PutOtherWindowsAway();
  AskExitMode();
}

int CloseAndTray::AskExitMode() {
  // With no window the dialog has no owner (0); the dialog is told whether keeping the program
  // running means the tray or the taskbar.
  const HWND owner = m_window ? m_window->GetSafeHwnd() : 0;
  const CloseChoice choice = ShowCloseWindowTipDlg(
      m_settings, IsTrayShown() ? KeepRunning::kInTray : KeepRunning::kMinimised, owner);
  if (choice.exit_mode == kExitModeNotChosen) return kExitModeNotChosen;
  if (!choice.stored) {
    // The choice is kept in memory for the rest of the run, and the message names the settings
    // file that refused it.
    m_unsaved_exit_mode = choice.exit_mode;
    if (m_window) {
      m_window->Dialogs().ShowMessageText(TextWith(kTextCloseChoiceNotStored, m_settings_path),
                                          LoadText(kTextSection, kTextSettingsCaption),
                                          kMessageBoxOk);
    }
    return choice.exit_mode;
  }
  if (m_window) m_window->RefreshCloseTooltip();
  // After a stored choice the value is read back from the file, so the caller acts on what the
  // file now holds.
  return m_settings.ReadSettingInt("exit_mode");
}

void CloseAndTray::HideOrMinimise() {
  if (!m_window) return;
  // Hiding without a tray icon would leave nothing on the desktop to bring the window back.
  if (IsTrayShown()) {
    m_window->ShowWindow(SW_HIDE);
  } else {
    m_window->OnMinimize();
  }
}

// Runs through the reach handler set in SetTray each time the tray's reachability changes.
void CloseAndTray::OnTrayReachChanged() {
  if (!m_window) return;
  m_window->RefreshCloseTooltip();
  // Nothing else would bring it back (but another start of the program, which few would try).
  if (!IsTrayShown() && !m_window->IsWindowVisible()) m_window->ComeForward();
}

void CloseAndTray::Relabel() {
  if (!m_tray) return;
  std::vector<std::string> labels;
  // Labels are rebuilt in MenuItems order, so each one lines up with the item at the same position
  // in the existing menu.
  for (const TrayMenuItem& item : MenuItems()) labels.push_back(item.label);
  m_tray->SetLabels(labels);
}

void CloseAndTray::OnTrayCommand(int command) {
  switch (command) {
    case kCommandShow:
      if (m_window) m_window->ComeForward();
      break;
    case kCommandCloseSettings:
      ChooseCloseBehaviour();
      break;
    case kCommandQuit:
      m_exit.Run();
      break;
    // Unknown command ids are ignored.
    default:
      break;
  }
}

void CloseAndTray::RemoveTray() {
  if (m_tray) m_tray->Remove();
}
