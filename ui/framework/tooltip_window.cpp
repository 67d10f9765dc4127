// Tooltip popup: white, a thin grey frame, text wrapped at 256 pixels.
#include "framework/tooltip_window.h"

#include "QorUI/manager.h"
#include "QorUI/tip_placement.h"

namespace {
constexpr int kMaxWidth = 256;
constexpr int kPadX = 6;
constexpr int kPadY = 4;
}  // namespace

// The text is measured in a 12 px font wrapped at 256 px, padded 6 px left and right and 4 px top
// and bottom, then placed below the anchor inside the screen's work area.
void TooltipWindow::Show(const std::string& text, const CRect& anchor, int left, HWND owner) {
  if (text.empty()) {
    m_text.clear();
    Hide();
    return;
  }
  Host* host = Host::Current();
  if (!host) return;
  const FontSpec font{Manager::GetFontName(), 12, 0};
  const CSize size = Canvas::MeasureText(text, font, kMaxWidth);
  const CSize box(size.cx + 2 * kPadX, size.cy + 2 * kPadY);
  const CRect rect = PlaceTip(box, anchor, left, TipSide::kBelow, host->GetWorkArea(anchor));
  // The picture is redrawn only when the text changes, so repeated shows of one text reuse it.
  if (text != m_text || m_picture.IsNull()) {
    m_text = text;
    m_picture = Canvas(rect.Width(), rect.Height());
    m_picture.FillSolidRect(m_picture.Bounds(), RGB(0xFF, 0xFF, 0xFF));
    m_picture.DrawRect(m_picture.Bounds(), 0xFF767676);
    m_picture.DrawText(text, CRect(kPadX, kPadY, rect.Width() - kPadX, rect.Height() - kPadY), font,
                       0xFF000000, {kAlignLeft, kAlignTop, true, false});
  }
  // The native window is created on the first show and only moved on later shows.
  if (!m_native) {
    NativeWindowParams params;
    params.kind = WindowKind::kTooltip;
    params.rect = rect;
    params.title = "Tooltip";
    params.owner = owner;
    m_native = host->CreateNativeWindow(params, this);
    if (!m_native) return;
  } else {
    m_native->SetWindowRect(rect);
  }
  m_native->Invalidate(m_picture.Bounds());
  m_native->Show(SW_SHOWNOACTIVATE);
}

void TooltipWindow::Hide() {
  if (m_native) m_native->Show(SW_HIDE);
}

LRESULT TooltipWindow::OnNativeMessage(UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_PAINT) {
    // Painting hands the native window the cached picture instead of drawing anew.
    reinterpret_cast<PaintRequest*>(lParam)->buffer = &m_picture;
    return 1;
  }
  return 0;
}
