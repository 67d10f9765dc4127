// The close dialog's controls and its two actions.
#include "shell/dialogs/close_window_tip_dlg.h"

#include "QorUI/buttons.h"
#include "QorUI/static_controls.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "shell/settings.h"

namespace {

// Base size; CreateOver adds kNoteHeight to the height for the minimised case.
constexpr int kWidth = 360;
constexpr int kHeight = 200;
// Room for the note that says why the window is minimised rather than hidden.
constexpr int kNoteHeight = 48;
constexpr int kBackCorner = 30;
constexpr int kHeadingSize = 16;
constexpr int kNoteSize = 12;
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kDim = 0xFFB8C4C8;
constexpr const char* kGroup = "exit_mode";

// Indexes of the dialog's texts for Text(), alongside the two used from elsewhere.
constexpr int kTextCloseBehaviour = 10;
constexpr int kTextApply = 22;
constexpr int kTextQuitProgram = 170;
constexpr int kTextHideToTray = 171;
constexpr int kTextCancel = 655;

}  // namespace

std::string CloseWindowTipDlg::Title() {
  return Text(kTextCloseBehaviour);
}

bool CloseWindowTipDlg::CreateOver(HWND owner) {
  // Drawn like the message box.
  LoadBKImage("bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, kBackCorner);
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // With kMinimised the window grows by kNoteHeight, from 200 to 248, to hold the note InitUI
  // places from 128 to 176.
  const int height = kHeight + (m_keep == KeepRunning::kMinimised ? kNoteHeight : 0);
  // The title comes from the current language, so it matches the heading InitUI draws.
  if (!Create(owner, Title().c_str(), style, 0, CRect(0, 0, kWidth, height))) return false;
  CenterWindow();
  return true;
}

void CloseWindowTipDlg::InitUI(CRect client) {
  SetLayeredWindow(1);
  // Horizontal centre, so the 300-wide heading spans m - 150 to m + 150.
  const int m = client.Width() / 2;
  if (auto* heading = dynamic_cast<MText*>(
          CreateControl("MText", kCtrlPrompt, CRect(m - 150, 10, m + 150, 40), Title().c_str()))) {
    heading->SetFont(nullptr, kHeadingSize, FontStyleRegular);
    heading->SetAlignment(kAlignCenter);
    heading->SetTextColor(kWhite);
  }
  // Only a stored quit checks the quit radio; an unset setting or hide checks the hide radio.
  const bool quits = m_settings.ReadSettingInt("exit_mode") == kExitModeQuit;
  const bool in_tray = m_keep == KeepRunning::kInTray;
  // The same control offers hiding to the tray or minimising, depending on where the window goes
  // when the program keeps running.
  CreateRadio(kCtrlHide, in_tray ? kTextHideToTray : kTextMinimiseWindow, CRect(30, 60, 355, 90),
              !quits);
  CreateRadio(kCtrlQuit, kTextQuitProgram, CRect(30, 95, 355, 125), quits);
  // The note appears only when there is no tray icon, the same case in which CreateOver made the
  // window taller.
  if (!in_tray) {
    if (auto* note = dynamic_cast<MText*>(CreateControl("MText", kCtrlNoTrayNote,
                                                        CRect(30, 128, client.right - 20, 176),
                                                        Text(kTextNoTrayIcon).c_str()))) {
      note->SetFont(nullptr, kNoteSize, FontStyleRegular);
      note->EnableMultiLine(1);
      note->SetTextColor(kDim);
    }
  }
  // Both buttons sit 30 high in the bottom band and end 20 from the right edge, Cancel to the left
  // of Apply.
  const int top = client.bottom - 50;
  CreateButton(kCtrlCancel, kTextCancel,
               CRect(client.right - 230, top, client.right - 130, client.bottom - 20));
  CreateButton(kCtrlApply, kTextApply,
               CRect(client.right - 120, top, client.right - 20, client.bottom - 20));
  // Return applies the checked choice; Escape cancels and leaves the setting as it was.
  SetDefaultButton(kCtrlApply);
  SetCancelButton(kCtrlCancel);
}

void CloseWindowTipDlg::CreateRadio(UINT id, int text, const CRect& rect, bool checked) {
  auto* radio =
      dynamic_cast<CRadioButton*>(CreateControl("CRadioButton", id, rect, Text(text).c_str()));
  if (!radio) return;
  radio->SetImage("btn_radiobox.png", 8);
  // Sharing the group name makes the two radios exclusive, so at most one is checked when Apply
  // reads kCtrlHide.
  radio->SetGroupName(kGroup);
  radio->SetTextColor(kWhite);
  radio->SetCheck(checked ? 1 : 0);
}

void CloseWindowTipDlg::CreateButton(UINT id, int text, const CRect& rect) {
  if (auto* button =
          dynamic_cast<MButton*>(CreateControl("MButton", id, rect, Text(text).c_str()))) {
    button->SetImage("btn_apply.png", 4);
    button->SetTextColor(kWhite);
  }
}

LRESULT CloseWindowTipDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  // Only clicks are handled; other notifications return 0.
  if (code != kNotifyClicked) return 0;
  if (id == kCtrlCancel) {
    DoCancel();
    return 1;
  }
  // Clicks on the radios are taken but change nothing until Apply.
  if (id != kCtrlApply) return 1;
  const auto* hide = dynamic_cast<CRadioButton*>(GetControl(kCtrlHide));
  // If the hide radio cannot be found or is not checked, the choice is quit.
  m_choice = hide && hide->GetCheck() ? kExitModeHide : kExitModeQuit;
  // The choice is kept in m_choice even when the write fails; Stored() then reports false.
  m_stored = m_settings.WriteSettingString("exit_mode", std::to_string(m_choice));
  DoOK();
  return 1;
}

CloseChoice ShowCloseWindowTipDlg(Settings& settings, KeepRunning keep, HWND owner) {
  CloseWindowTipDlg dlg(settings, keep);
  // A window that cannot be created returns the defaults: not chosen, and stored.
  if (!dlg.CreateOver(owner)) return {};
  dlg.ShowModal(SW_SHOW);
  return {dlg.Choice(), dlg.Stored()};
}
