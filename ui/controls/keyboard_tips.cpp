// The keyboard control's tip window: three texts over the tip background.
#include "controls/keyboard_tips.h"

#include "QorUI/manager.h"
#include "QorUI/static_controls.h"
#include "QorUI/tip_placement.h"

namespace {
constexpr ARGB kTitleColor = 0xFF36CFC6;
constexpr ARGB kTextColor = 0xFFDCE6EA;
}  // namespace

// Creates the window once; while its handle exists later calls just return true.
bool CKeyboardTips::Ensure(HWND owner) {
  if (GetSafeHwnd()) return true;
  return Create(owner, "KeyboardTip Window", WS_POPUP, WS_EX_TOOLWINDOW,
                CRect(0, 0, kWidth, kHeight)) != 0;
}

void CKeyboardTips::InitUI(CRect) {
  EnableWndDrag(0);
  LoadBKImage("img_tip_bk.png");
  // Each label is handed to AddControl as a unique_ptr; the returned pointer is kept to set its
  // text.
  auto label = [this](UINT id, CRect rect, int size, int style, ARGB color) {
    auto text = std::make_unique<MText>(this, id, rect, "");
    text->SetFont(Manager::GetFontName().c_str(), size, style);
    text->SetTextColor(color);
    return static_cast<MText*>(AddControl(std::move(text)));
  };
  m_key_label = label(1, CRect(12, 8, kWidth - 12, 30), 14, FontStyleBold, 0xFFFFFFFF);
  m_title_label = label(2, CRect(12, 32, kWidth - 12, 52), 12, FontStyleRegular, kTitleColor);
  m_text_label =
      label(3, CRect(12, 54, kWidth - 12, kHeight - 8), 12, FontStyleRegular, kTextColor);
  m_text_label->EnableMultiLine(1);
  // Texts given before the window existed are applied now.
  SetTips(m_key_text, m_title, m_text);
}

void CKeyboardTips::PostNcDestroy() {
  // The labels go with the window, so SetTips after this only stores the texts.
  m_key_label = m_title_label = m_text_label = nullptr;
}

void CKeyboardTips::SetTips(const std::string& key_text, const std::string& title,
                            const std::string& text) {
  m_key_text = key_text;
  m_title = title;
  m_text = text;
  if (!m_key_label) return;
  m_key_label->SetTitle(key_text.c_str());
  m_title_label->SetTitle(title.c_str());
  m_text_label->SetTitle(text.c_str());
}

void CKeyboardTips::ShowAt(const CRect& key) {
  Host* host = Host::Current();
  if (!GetSafeHwnd() || !host) return;
  // Centres the tip on the key: a key from 300 to 340 gives left 320 - 95 = 225.
  const int left = (key.left + key.right) / 2 - kWidth / 2;
  MoveWindow(PlaceTip(CSize(kWidth, kHeight), key, left, TipSide::kAbove, host->GetWorkArea(key), 0));
  ShowWindow(SW_SHOWNOACTIVATE);
}

void CKeyboardTips::Hide() {
  // Does nothing before the window exists.
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}
