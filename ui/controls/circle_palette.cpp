// CirclePalette: the colour wheel. The picked colour is the wheel image's
// pixel under the thumb (the same colour the window shows there while the
// wheel is drawn unscaled); where the image has no opaque pixel, or there is
// no image, it is what the window shows at that point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QorUI/color_controls.h"
#include "QorUI/paint_manager.h"

CirclePalette::CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1),
      m_thumb(CPoint(rect.left + 100, rect.top + 30), CSize(kThumbSize, kThumbSize)) {
  m_frames = 1;
}

void CirclePalette::SetControlRect(CRect rect) {
  m_thumb.OffsetRect(rect.left - m_rect.left, rect.top - m_rect.top);
  m_last = m_last + CPoint(rect.left - m_rect.left, rect.top - m_rect.top);
  MControlFont::SetControlRect(rect);
}

int CirclePalette::GetDistanse(CPoint pt) const {
  const double dx = pt.x - (m_rect.left + m_rect.Width() / 2.0);
  const double dy = pt.y - (m_rect.top + m_rect.Height() / 2.0);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

std::optional<COLORREF> CirclePalette::ImageColorAt(CPoint pt) const {
  if (!m_image || m_rect.Width() <= 0 || m_rect.Height() <= 0) return std::nullopt;
  const int x = (pt.x - m_rect.left) * m_image->Width() / m_rect.Width();
  const int y = (pt.y - m_rect.top) * m_image->Height() / m_rect.Height();
  const ARGB pixel = m_image->Pixels().GetPixel(x, y);
  if (ArgbAlpha(pixel) != 0xFF) return std::nullopt;
  return ColorrefFromArgb(pixel);
}

COLORREF CirclePalette::ColorAt(CPoint pt) const {
  if (const std::optional<COLORREF> color = ImageColorAt(pt)) return *color;
  return m_manager ? ColorrefFromArgb(m_manager->GetBackBuffer().GetPixel(pt.x, pt.y)) : 0;
}

void CirclePalette::PlaceThumb(CPoint pt) {
  m_last = pt;
  m_thumb = CRect(pt.x - kThumbSize / 2, pt.y - kThumbSize / 2, pt.x + kThumbSize / 2,
                  pt.y + kThumbSize / 2);
}

int CirclePalette::MoveThumbPos(CPoint pt) {
  if (GetDistanse(pt) > kPickRadius) return 0;
  const CRect before = m_thumb;
  PlaceThumb(pt);
  if (m_thumb == before) return 1;
  m_color = ColorAt(pt);
  UpdateControl(1);
  SendMessageW(kNotifyColorChanged, 0, static_cast<LPARAM>(m_color));
  return 1;
}

void CirclePalette::SetSelectColor(COLORREF color) {
  m_color = color;
  // The wheel shows every hue and saturation at full value: compare at full value.
  int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  const int top = std::max({r, g, b});
  if (top == 0) {
    r = g = b = 255;
  } else {
    r = r * 255 / top;
    g = g * 255 / top;
    b = b * 255 / top;
  }
  const CPoint centre = m_rect.CenterPoint();
  // The whole marker stays on the wheel: a full colour sits just inside the rim.
  constexpr int kReach = kPickRadius - kThumbSize / 2;
  std::optional<CPoint> best;
  long best_distance = 0;
  long best_radius = 0;
  for (int y = centre.y - kReach; y <= centre.y + kReach; ++y) {
    for (int x = centre.x - kReach; x <= centre.x + kReach; ++x) {
      const CPoint pt(x, y);
      if (GetDistanse(pt) > kReach) continue;
      const std::optional<COLORREF> shown = ImageColorAt(pt);
      if (!shown) continue;
      const long dr = GetRValue(*shown) - r, dg = GetGValue(*shown) - g,
                 db = GetBValue(*shown) - b;
      const long distance = dr * dr + dg * dg + db * db;
      const long radius = static_cast<long>(x - centre.x) * (x - centre.x) +
                          static_cast<long>(y - centre.y) * (y - centre.y);
      // Of equal matches the one nearest the centre: white sits at the centre itself.
      if (best && (distance > best_distance ||
                   (distance == best_distance && radius >= best_radius)))
        continue;
      best = pt;
      best_distance = distance;
      best_radius = radius;
    }
  }
  if (!best) return;
  const CRect before = m_thumb;
  PlaceThumb(*best);
  if (m_thumb != before) UpdateControl(1);
}

int CirclePalette::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  if (m_thumb.PtInRect(pt)) m_drag = 2;
  MoveThumbPos(pt);
  return 1;
}

int CirclePalette::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  if (m_drag == 2) {
    if (std::abs(pt.x - m_last.x) < kDragSlack && std::abs(pt.y - m_last.y) < kDragSlack) return 1;
    MoveThumbPos(pt);
    return 1;
  }
  m_drag = m_thumb.PtInRect(pt) ? 1 : 0;
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CirclePalette::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_drag = m_thumb.PtInRect(pt) ? 1 : 0;
  return 1;
}

void CirclePalette::DrawControl(Canvas& dc, const CRect&) {
  if (m_image) dc.DrawImage(*m_image, m_rect, GetFrameRect(0));
  const CPoint at = m_thumb.TopLeft();
  dc.DrawEllipse(CRect(at, CSize(8, 8)), kThumbLight, 1.0f);
  dc.DrawEllipse(CRect(at + CPoint(1, 1), CSize(8, 8)), kThumbDark, 1.0f);
}
