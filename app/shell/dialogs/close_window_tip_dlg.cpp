// The close dialog's controls and its one action.
#include "shell/dialogs/close_window_tip_dlg.h"

#include <string>

#include "QorUI/buttons.h"
#include "QorUI/static_controls.h"
#include "language/language_text.h"
#include "shell/settings.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 200;
constexpr int kBackCorner = 30;
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr const char* kGroup = "exit_mode";

constexpr int kTextApply = 22;
constexpr int kTextQuitProgram = 170;
constexpr int kTextHide = 171;

}  // namespace

bool CloseWindowTipDlg::CreateOver(HWND owner) {
  // Drawn like the message box.
  LoadBKImage("bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, kBackCorner);
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!Create(owner, kTitle, style, 0, CRect(0, 0, kWidth, kHeight))) return false;
  CenterWindow();
  return true;
}

void CloseWindowTipDlg::InitUI(CRect client) {
  SetLayeredWindow(1);
  const int m = client.Width() / 2;
  if (auto* prompt = dynamic_cast<MText*>(CreateControl(
          "MText", kCtrlPrompt, CRect(m - 130, 5, m + 130, 35), Text(kTextQuitProgram).c_str()))) {
    prompt->SetAlignment(kAlignCenter);
    prompt->SetTextColor(kWhite);
  }
  const bool quits = m_settings.ReadSettingInt("exit_mode") == kExitModeQuit;
  CreateRadio(kCtrlHide, kTextHide, CRect(30, 60, 355, 90), !quits);
  // The same text as the prompt, as the choice it names.
  CreateRadio(kCtrlQuit, kTextQuitProgram, CRect(30, 95, 355, 125), quits);
  const CRect apply(client.right - 120, client.bottom - 50, client.right - 20, client.bottom - 20);
  if (auto* button = dynamic_cast<MButton*>(
          CreateControl("MButton", kCtrlApply, apply, Text(kTextApply).c_str()))) {
    button->SetImage("btn_apply.png", 4);
    button->SetTextColor(kWhite);
  }
}

void CloseWindowTipDlg::CreateRadio(UINT id, int text, const CRect& rect, bool checked) {
  auto* radio =
      dynamic_cast<CRadioButton*>(CreateControl("CRadioButton", id, rect, Text(text).c_str()));
  if (!radio) return;
  radio->SetImage("btn_radiobox.png", 8);
  radio->SetGroupName(kGroup);
  radio->SetTextColor(kWhite);
  radio->SetCheck(checked ? 1 : 0);
}

LRESULT CloseWindowTipDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  if (code != kNotifyClicked) return 0;
  if (id != kCtrlApply) return 1;
  const auto* hide = dynamic_cast<CRadioButton*>(GetControl(kCtrlHide));
  m_choice = hide && hide->GetCheck() ? kExitModeHide : kExitModeQuit;
  m_stored = m_settings.WriteSettingString("exit_mode", std::to_string(m_choice));
  DoOK();
  return 1;
}

CloseChoice ShowCloseWindowTipDlg(Settings& settings, HWND owner) {
  CloseWindowTipDlg dlg(settings);
  if (!dlg.CreateOver(owner)) return {};
  dlg.ShowModal(SW_SHOW);
  return {dlg.Choice(), dlg.Stored()};
}
