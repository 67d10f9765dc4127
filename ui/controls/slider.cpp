// MSlider: value and thumb geometry, dragging, the wheel, and drawing.
#include "QorUI/slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "QorUI/paint_manager.h"
#include "QorUI/render.h"

namespace {
// The thumb image holds four frames side by side: hover states 0 and 1, dragging 2, and 3 when
// disabled.
constexpr int kThumbFrames = 4;
}

MSlider::MSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1) {
  m_tab_stop = 1;
  m_frames = 1;
}

// Moving one bound past the other drags the other with it, so m_min never exceeds m_max. The value
// is then clamped again.
void MSlider::SetMinProgress(int minimum) {
  m_min = minimum;
  if (m_max < m_min) m_max = m_min;
  ChangeValue(m_value);
  UpdateControl(1);
}

void MSlider::SetMaxProgress(int maximum) {
  m_max = maximum;
  if (m_min > m_max) m_min = m_max;
  ChangeValue(m_value);
  UpdateControl(1);
}

void MSlider::SetProgress(int value) {
  ChangeValue(value);
}

// Returns true only on a real change; callers send notifications only then.
bool MSlider::ChangeValue(int value) {
  value = std::clamp(value, m_min, m_max);
  if (value == m_value) return false;
  m_value = value;
  UpdateControl(1);
  return true;
}

int MSlider::SetThumbImage(const char* file) {
  // Returns 0 until a manager is set. The thumb's frame width is a quarter of the image width.
  if (!m_manager || !file) return 0;
  ImgResInfo* info = m_manager->AddImgResInfo(file, kThumbFrames);
  if (!info) return 0;
  m_thumb = info->image.get();
  m_thumb_size = CSize(m_thumb->Width() / kThumbFrames, m_thumb->Height());
  UpdateControl(1);
  return 1;
}

void MSlider::SetShowText(int on) {
  m_show_text = on ? 1 : 0;
  UpdateControl(1);
}

void MSlider::SetScale(double scale) {
  m_scale = scale;
  UpdateControl(1);
}

CRect MSlider::GetThumbRect() const {
  const int free = m_rect.Width() - m_thumb_size.cx;
  const int span = m_max - m_min;
  // The thumb's left edge is in proportion to the value. With a 200-wide control, a 20-wide thumb
  // and range 0..100, value 50 gives left 90. An empty range keeps the thumb at the left.
  const int left = span > 0 ? free * (m_value - m_min) / span : 0;
  const int top = (m_rect.Height() - m_thumb_size.cy) / 2;
  return CRect(CPoint(m_rect.left + left, m_rect.top + top), m_thumb_size);
}

void MSlider::SetThumbState(int state) {
  if (state == m_thumb_state) return;
  m_thumb_state = state;
  UpdateControl(1);
}

void MSlider::FollowPointer(CPoint pt) {
  const int free = m_rect.Width() - m_thumb_size.cx;
  if (free <= 0) return;
  const int x = pt.x - m_rect.left;
  // The pointer's offset maps back to a value over span+1 steps. With free 180 and range 0..100, x
  // 90 gives 90*101/180 = 50. Points beyond either end are clamped by ChangeValue.
  if (ChangeValue(m_min + x * (m_max - m_min + 1) / free))
    SendMessageW(kNotifyPositionChanged, static_cast<WPARAM>(m_value));
}

int MSlider::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  // Thumb state 2 means dragging: the value follows the pointer wherever it is.
  if (m_thumb_state == 2) {
    FollowPointer(pt);
    return 1;
  }
  SetThumbState(GetThumbRect().PtInRect(pt) ? 1 : 0);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

// A press on the track takes the thumb there at once, as the drag it starts
// would; a press on the thumb leaves the value until the pointer moves.
int MSlider::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  const bool on_thumb = GetThumbRect().PtInRect(pt);
  SetThumbState(2);
  if (!on_thumb) FollowPointer(pt);
  return 1;
}

int MSlider::OnControlLButtonUp(UINT, CPoint pt) {
  // A release after a drag always sends kNotifyClicked with the final value, even if it did not
  // change.
  if (!m_enabled || m_thumb_state != 2) return 0;
  SetThumbState(GetThumbRect().PtInRect(pt) ? 1 : 0);
  SendMessageW(kNotifyClicked, static_cast<WPARAM>(m_value));
  return 1;
}

int MSlider::OnControlScroll(int, UINT flags, CPoint) {
  if (!m_enabled) return 0;
  // The wheel moves by one: nonzero flags lower the value, zero raises it.
  if (ChangeValue(m_value + (flags ? -1 : 1)))
    SendMessageW(kNotifyClicked, static_cast<WPARAM>(m_value));
  return 1;
}

int MSlider::OnControlKeyDown(UINT key, UINT repeat, UINT flags) {
  // Keys are handled only with focus and no flags; all others go to the base class.
  if (!m_enabled || !IsFocused() || flags != 0) return MControlFont::OnControlKeyDown(key, repeat, flags);
  int value;
  switch (key) {
    case VK_LEFT:
    case VK_DOWN:
      value = m_value - 1;
      break;
    case VK_RIGHT:
    case VK_UP:
      value = m_value + 1;
      break;
    case VK_HOME:
      value = m_min;
      break;
    case VK_END:
      value = m_max;
      break;
    default:
      return MControlFont::OnControlKeyDown(key, repeat, flags);
  }
  if (ChangeValue(value)) SendMessageW(kNotifyClicked, static_cast<WPARAM>(m_value));
  return 1;
}

void MSlider::DrawControl(Canvas& dc, const CRect&) {
  if (m_image) {
    // The track is vertically centred and drawn as a framed image whose corner is half its height.
    const int top = m_rect.top + (m_rect.Height() - m_frame_height) / 2;
    const CRect track(m_rect.left, top, m_rect.right, top + m_frame_height);
    MRender::DrawImageFrame(dc, m_image, track, 0, 0, m_frame_width, m_frame_height,
                            m_frame_height / 2);
  }
  const CRect thumb = GetThumbRect();
  if (m_thumb) {
    // A disabled slider always shows frame 3.
    const int frame = m_enabled ? m_thumb_state : 3;
    const int w = m_thumb_size.cx;
    dc.DrawImage(*m_thumb, thumb, CRect(frame * w, 0, (frame + 1) * w, m_thumb_size.cy));
  }
  if (m_show_text) {
    // The label is the value times the scale, rounded. For example, value 7 at scale 0.5 shows 4.
    // It is centred on the thumb.
    const long shown = std::lround(m_value * m_scale);
    dc.DrawText(std::to_string(shown), thumb, GetFontSpec(), m_text_color,
                TextFormat{kAlignCenter, kAlignVCenter, false, false});
  }
}
