// KeyboardCtrl drawing: the still layers kept in the control's cache, the keys
// of the current mode drawn over them, and the selection band.
#include <algorithm>
#include <cmath>

#include "QorUI/keyboard_ctrl.h"
#include "QorUI/manager.h"
#include "QorUI/render.h"
#include "controls/control_helpers.h"

namespace {
constexpr int kMaskMargin = KeyboardCtrl::kOutlineReach;
constexpr int kBandPen = 2;
constexpr int kBandDot = 4;  // a dot and a gap of this length each
}  // namespace

void KeyboardCtrl::DrawControl(Canvas& dc, const CRect& dirty) {
  if (m_mode == kModeKeyMap) {
    controls::DrawInPlace(*this, dc, [this](Canvas& canvas) { RenderKeys(canvas); });
    return;
  }
  DrawPictureModes(dc, dirty);
  if (m_mode == kModeKeySelect && m_band_shown) DrawBand(dc);
}

// The picture modes repaint many times a second (lighting streams colours),
// always over the same scene: the cache keeps what lies beneath with the
// picture on it, so a frame is one copy and the key outlines. The cache is
// taken from the window's buffer, so only a paint of the whole control can
// make it; a partial one while it is stale draws the picture directly.
void KeyboardCtrl::DrawPictureModes(Canvas& dc, const CRect& dirty) {
  const bool have_picture = IsPictureMode() && m_picture;
  CRect whole;
  if (GetUpdate()) {
    dc.DrawCanvas(GetMemDC(), GetMemDC().Bounds(), m_rect.TopLeft());
  } else {
    dc.Save();
    dc.Translate(m_rect.left, m_rect.top);
    if (have_picture) DrawPicture(dc);
    dc.Restore();
    if (whole.IntersectRect(dirty, m_rect) && whole == m_rect) {
      Canvas& mem = UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      mem.DrawCanvas(dc, m_rect, CPoint(0, 0));
    }
  }
  if (!have_picture) return;
  dc.Save();
  dc.Translate(m_rect.left, m_rect.top);
  RenderKeys(dc);
  dc.Restore();
}

bool KeyboardCtrl::HidesBeneath(const CRect& dirty) const {
  CRect inside;
  return IsPictureMode() && GetUpdate() && m_cache.Width() == m_rect.Width() &&
         m_cache.Height() == m_rect.Height() && inside.IntersectRect(dirty, m_rect) &&
         inside == dirty;
}

void KeyboardCtrl::DrawPicture(Canvas& mem) const {
  // A layout that gives no size shows the picture at its own.
  const CSize size = m_picture_size.cx > 0 && m_picture_size.cy > 0
                         ? m_picture_size
                         : CSize(m_picture->Width(), m_picture->Height());
  mem.DrawImage(*m_picture, CRect(m_origin, size), CRect(CPoint(0, 0), size));
}

void KeyboardCtrl::RenderKeys(Canvas& mem) const {
  auto in_control = [this](const KEY_INFO& k) {
    CRect r = k.rect;
    r.OffsetRect(m_origin);
    return r;
  };
  if (m_mode == kModeKeyMap) {
    for (auto& k : m_keys) {
      CRect fill = in_control(*k);
      fill.DeflateRect(1, 1);
      mem.FillRect(fill, kKeyFill);
      DrawLabel(mem, *k, in_control(*k));
    }
    return;
  }
  if (!IsPictureMode() || !m_picture) return;
  const std::size_t count = m_keys.size();
  for (std::size_t i = 0; i < count; ++i) {
    const KEY_INFO& k = *m_keys[i];
    ARGB pen;
    bool fill = false;
    if (m_mode == kModeKeySelect) {
      const int index = static_cast<int>(i);
      if (!k.check && index != m_hover && index != m_selected) continue;
      pen = kSelectOutline;
      // The outline marks assigned keys too; the chosen one is also tinted.
      fill = index == m_selected;
    } else if (m_mode == kModeLightPreview) {
      const std::size_t at = static_cast<std::size_t>(m_frame_index) * count + i;
      const BYTE level = m_light.empty() || at >= m_light.size() ? 255 : m_light[at];
      // The key's colour, as bright as the current frame lights it.
      pen = ArgbFromColorref(k.color, level);
    } else {
      pen = ArgbFromColorref(k.color);
    }
    const CRect r = in_control(k);
    if (fill) {
      // The one chosen key is tinted under its outline, so it is drawn apart.
      MRender::DrawRoundRectange(mem, static_cast<float>(r.left), static_cast<float>(r.top),
                                 static_cast<float>(r.Width()), static_cast<float>(r.Height()),
                                 kOutlineDivisor, pen, kOutlineWidth, fill, kSelectFill);
    } else {
      mem.FillMask(OutlineMask(r.Size()), r.TopLeft() - CPoint(kMaskMargin, kMaskMargin), pen);
    }
  }
}

// Keys of one size share their outline: it is stroked once, in white, and then
// laid on in each key's colour, which keeps a picture of a hundred keys cheap
// to repaint many times a second.
const Canvas& KeyboardCtrl::OutlineMask(CSize size) const {
  for (const auto& [key_size, mask] : m_outline_masks) {
    if (key_size == size) return mask;
  }
  // The stroke straddles the key's edge, so the mask has room around the key.
  Canvas mask(size.cx + 2 * kMaskMargin, size.cy + 2 * kMaskMargin);
  MRender::DrawRoundRectange(mask, static_cast<float>(kMaskMargin), static_cast<float>(kMaskMargin),
                             static_cast<float>(size.cx), static_cast<float>(size.cy),
                             kOutlineDivisor, 0xFFFFFFFF, kOutlineWidth, false, 0);
  m_outline_masks.emplace_back(size, std::move(mask));
  return m_outline_masks.back().second;
}

void KeyboardCtrl::DrawLabel(Canvas& mem, const KEY_INFO& key, const CRect& box) const {
  const FontSpec font{Manager::GetFontName(), static_cast<int>(std::lround(m_scale * 10)),
                      m_font_style};
  const TextFormat centred{kAlignCenter, kAlignVCenter, false, false};
  auto label = [&](const CRect& where) {
    CRect shadow = where;
    shadow.OffsetRect(1, 1);
    mem.DrawText(key.name, shadow, font, kLabelShadow, centred);
    mem.DrawText(key.name, where, font, kLabelColor, centred);
  };
  if (!key.icon) {
    label(box);
    return;
  }
  const CRect src(0, 0, key.icon_width, key.icon_height);
  const int left = box.left + (box.Width() - key.icon_width) / 2;
  if (key.name.empty()) {
    const int top = box.top + (box.Height() - key.icon_height) / 2;
    mem.DrawImage(*key.icon, CRect(CPoint(left, top), src.Size()), src);
    return;
  }
  label(CRect(box.left, box.top, box.right, box.bottom - kIconLift));
  mem.DrawImage(*key.icon, CRect(CPoint(left, box.bottom - kIconLift), src.Size()), src);
}

// A dotted two-pixel outline between the band corners, over the control.
void KeyboardCtrl::DrawBand(Canvas& dc) const {
  const CRect band = GetBandRect();
  dc.Save();
  dc.IntersectClip(m_rect);
  for (int x = band.left; x < band.right; x += 2 * kBandDot) {
    const int end = std::min(x + kBandDot, band.right);
    dc.FillRect(CRect(x, band.top, end, band.top + kBandPen), kBandColor);
    dc.FillRect(CRect(x, band.bottom - kBandPen, end, band.bottom), kBandColor);
  }
  for (int y = band.top; y < band.bottom; y += 2 * kBandDot) {
    const int end = std::min(y + kBandDot, band.bottom);
    dc.FillRect(CRect(band.left, y, band.left + kBandPen, end), kBandColor);
    dc.FillRect(CRect(band.right - kBandPen, y, band.right, end), kBandColor);
  }
  dc.Restore();
}
