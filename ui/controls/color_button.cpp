// CColorButton: a colour swatch with the button click rule, checked within a
// group of swatches of the same owner, in three looks: normal, hover, checked.
//
// Without a border the swatch is a rounded square with the skin's small
// radius, set in from the edge so that a ring fits around it: none when
// normal, a soft one on hover, the accent when pressed or checked. A button
// with a face image (the multicolour swatch) shows the image in the swatch's
// place instead of its colour.
#include <algorithm>

#include "QorUI/color_controls.h"
#include "QorUI/paint_manager.h"
#include "controls/control_helpers.h"

namespace {

// A rounded rectangle with corner radius `radius` as the current path.
void RoundedPath(Canvas& dc, float left, float top, float right, float bottom, float radius) {
  dc.BeginPath();
  dc.MoveTo(left + radius, top);
  dc.LineTo(right - radius, top);
  dc.ArcTo(right - radius, top + radius, radius, radius, 270, 90);
  dc.LineTo(right, bottom - radius);
  dc.ArcTo(right - radius, bottom - radius, radius, radius, 0, 90);
  dc.LineTo(left + radius, bottom);
  dc.ArcTo(left + radius, bottom - radius, radius, radius, 90, 90);
  dc.LineTo(left, top + radius);
  dc.ArcTo(left + radius, top + radius, radius, radius, 180, 90);
  dc.ClosePath();
}

}  // namespace

CColorButton::CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1) {
  m_frames = 3;
}

void CColorButton::SetColor(COLORREF color) {
  if (color == m_color) return;
  m_color = color;
  UpdateControl(1);
}

int CColorButton::SetCheck(int check) {
  if (!m_enabled) return m_check;
  check = check ? 1 : 0;
  if (check == m_check) return m_check;
  m_check = check;
  if (m_check) UncheckGroup();
  UpdateControl(0);
  return m_check;
}

void CColorButton::SetControlCheck(int check) {
  check = check ? 1 : 0;
  if (check == m_check) return;
  m_check = check;
  UpdateControl(0);
}

void CColorButton::SetVisibleBorder(bool on) {
  if (on == m_border) return;
  m_border = on;
  UpdateControl(1);
}

void CColorButton::UncheckGroup() {
  for (MControl* c : controls::SiblingsOf(*this)) {
    if (!c->IsVisible() || !c->IsEnabled() || !c->IsClass("ColorButton")) continue;
    auto* other = dynamic_cast<CColorButton*>(c);
    if (other && other->m_group == m_group) other->SetControlCheck(0);
  }
}

int CColorButton::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled || m_state == 2) return 0;
  const int state = m_rect.PtInRect(pt) ? 1 : 0;
  if (state != m_state) {
    m_state = state;
    if (m_manager) m_manager->SetControlCursor(state ? CursorKind::kHand : CursorKind::kArrow);
    UpdateControl(0);
  }
  return state;
}

int CColorButton::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_state = 2;
  UpdateControl(0);
  SendMessageW(kNotifyPressed);
  return 1;
}

int CColorButton::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const bool pressed = m_state == 2;
  if (!m_rect.PtInRect(pt)) {
    m_state = 0;
    UpdateControl(0);
    return 1;
  }
  m_state = 1;
  if (pressed) SetCheck(1);
  UpdateControl(0);
  if (pressed) SendMessageW(kNotifyClicked);
  return 1;
}

void CColorButton::DrawControl(Canvas& dc, const CRect&) {
  controls::DrawState(*this, dc, 3, m_check ? 2 : m_state, [this](Canvas& canvas, int i) {
    const CRect all(0, 0, m_rect.Width(), m_rect.Height());
    if (m_border) {
      DrawBorderedFrame(canvas, all, i);
    } else {
      DrawRingedFrame(canvas, all, i);
    }
  });
}

void CColorButton::DrawBorderedFrame(Canvas& mem, const CRect& all, int frame) const {
  if (m_image) mem.DrawImage(*m_image, all, GetFrameRect(std::min(frame, m_frames - 1)));
  CRect swatch = all;
  swatch.DeflateRect(2, 2);
  if (!m_image) mem.FillRect(swatch, ArgbFromColorref(m_color));
  mem.DrawRect(all, frame == 0 ? kBorderOuter : frame == 1 ? kHoverOuter : kCheckedOuter, 1);
  CRect inner = all;
  inner.DeflateRect(1, 1);
  mem.DrawRect(inner, kBorderInner, 1);
}

void CColorButton::DrawRingedFrame(Canvas& mem, const CRect& all, int frame) const {
  CRect swatch = all;
  swatch.DeflateRect(kRingSpace, kRingSpace);
  if (m_image) {
    // The image's own swatch sits one pixel in from its edge.
    CRect face = swatch;
    face.InflateRect(1, 1);
    mem.DrawImage(*m_image, face, GetFrameRect(0));
  } else {
    RoundedPath(mem, static_cast<float>(swatch.left), static_cast<float>(swatch.top),
                static_cast<float>(swatch.right), static_cast<float>(swatch.bottom), kRadius);
    mem.FillPath(ArgbFromColorref(m_color));
    // A dark swatch keeps its edge on the dark page.
    mem.StrokePath(kSwatchRim, 1.0f);
    mem.BeginPath();
  }
  if (frame == 0) return;
  const float width = frame == 1 ? 1.0f : 2.0f;
  const float inset = width / 2;
  RoundedPath(mem, all.left + inset, all.top + inset, all.right - inset, all.bottom - inset,
              kRadius + kRingSpace - inset);
  mem.StrokePath(frame == 1 ? kHoverRing : kCheckedOuter, width);
  mem.BeginPath();
}
