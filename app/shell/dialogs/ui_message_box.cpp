// The message box's window, controls and results.
#include "shell/dialogs/ui_message_box.h"

#include <algorithm>

#include "QorUI/buttons.h"
#include "QorUI/manager.h"
#include "QorUI/static_controls.h"
#include "language/language_text.h"
#include "page/page_dialogs.h"

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 200;
constexpr int kBackCorner = 30;
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr int kTextSize = 16;
constexpr int kButtonTextSize = 14;
// The message's side margins, and the caption band above and the button band below it.
constexpr int kMargin = 20;
constexpr int kCaptionBand = 45;
constexpr int kButtonBand = 50;

constexpr int kTextOk = 20;
constexpr int kTextYes = 23;
constexpr int kTextNo = 25;

}  // namespace

CUIMessageBox::CUIMessageBox(std::string caption, std::string message, int type)
    : m_caption(std::move(caption)), m_message(std::move(message)), m_type(type) {}

bool CUIMessageBox::CreateOver(HWND parent) {
  LoadBKImage("bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, kBackCorner);
  // A message longer than the usual box holds (a path, a reason) makes the box taller rather
  // than be cut off.
  const FontSpec font{Manager::GetFontName(), kTextSize, FontStyleRegular};
  const int text_height = Canvas::MeasureText(m_message, font, kWidth - 2 * kMargin).cy;
  const int height = std::max(kHeight, kCaptionBand + text_height + kButtonBand + 10);
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!Create(parent, kTitle, style, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, height))) return false;
  CenterWindow();
  return true;
}

void CUIMessageBox::InitUI(CRect client) {
  SetLayeredWindow(1);
  const int right = client.right;
  const int bottom = client.bottom;
  if (auto* caption = dynamic_cast<MText*>(
          CreateControl("MText", kCtrlCaption, CRect(20, 15, right - 20, 40), m_caption.c_str()))) {
    caption->SetFont(nullptr, kTextSize, FontStyleRegular);
    caption->SetAlignment(kAlignCenter);
    caption->SetTextColor(kWhite);
  }
  // The message takes the whole band between caption and buttons, centred in it, so four or
  // more lines are not cut off.
  const CRect text_rect(kMargin, kCaptionBand, right - kMargin, bottom - kButtonBand);
  if (auto* message = dynamic_cast<MText*>(
          CreateControl("MText", kCtrlMessage, text_rect, m_message.c_str()))) {
    message->SetFont(nullptr, kTextSize, FontStyleRegular);
    message->SetAlignment(kAlignCenter, kAlignVCenter);
    message->EnableMultiLine(1);
    message->EnableVCenter(1);
    message->SetTextColor(kWhite);
  }
  const int m = client.Width() / 2;
  if (m_type == kMessageBoxOk) {
    CreateButton(kCtrlOk, kTextOk, CRect(60, bottom - 40, right - 60, bottom - 10));
  } else if (m_type == kMessageBoxYesNo) {
    CreateButton(kCtrlOk, kTextYes, CRect(m - 120, bottom - 40, m - 20, bottom - 10));
    CreateButton(kCtrlNo, kTextNo, CRect(m + 20, bottom - 40, m + 120, bottom - 10));
  }
  // Return answers OK or yes; Escape answers no, or OK where that is the only answer.
  SetDefaultButton(kCtrlOk);
  SetCancelButton(m_type == kMessageBoxYesNo ? kCtrlNo : kCtrlOk);
}

void CUIMessageBox::CreateButton(UINT id, int text, const CRect& rect) {
  const std::string title = LoadText(kTextSection, text);
  auto* button = dynamic_cast<MButton*>(CreateControl("MButton", id, rect, title.c_str()));
  if (!button) return;
  button->SetImage("btn_apply.png", 4);
  button->SetFont(nullptr, kButtonTextSize, FontStyleRegular);
  button->SetTextColor(kWhite);
}

LRESULT CUIMessageBox::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  if (code != kNotifyClicked) return 0;
  if (id == kCtrlOk) {
    DoOK();
    return 1;
  }
  if (id == kCtrlNo) {
    DoCancel();
    return 1;
  }
  return 0;
}

int ShowMessageBox(const std::string& message, HWND parent, const std::string& caption, int type) {
  CUIMessageBox box(caption, message, type);
  if (!box.CreateOver(parent)) return 0;
  return static_cast<int>(box.ShowModal(SW_SHOWNORMAL));
}
