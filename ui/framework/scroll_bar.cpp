// MScroll: thumb geometry, dragging and stepping.
#include "QorUI/scroll_bar.h"

#include <algorithm>

#include "QorUI/paint_manager.h"
#include "QorUI/render.h"
#include "framework/palette.h"

namespace {
// Shortest thumb in pixels, unless the track itself is shorter.
constexpr int kMinThumb = 16;
}

MScroll::MScroll(MObject* parent, UINT id, CRect rect, bool vertical)
    : MControlFont(parent, id, rect, "", 0, 1, 1), m_vertical(vertical) {
  // Three image frames, indexed by m_state: 0 normal, 1 over the thumb, 2 pressed.
  m_frames = 3;
}

void MScroll::InitControl(PaintManager* manager) {
  if (!manager) return;
  // The theme's image when it has one, else the library's own.
  if (!SetImage(m_vertical ? "img_scroll_v.png" : "img_scroll_h.png", 3))
    SetImage(m_vertical ? manager->GetScrollVID() : manager->GetScrollHID(), 3);
}

void MScroll::SetRange(int range) {
  // A negative range becomes 0, and the current position is clamped again to the new range.
  m_range = std::max(range, 0);
  SetPos(m_pos);
}

// Returns 1 only on a real change. It sends no notification: StepBy and the mouse handlers send
// kNotifyPositionChanged themselves.
int MScroll::SetPos(int pos) {
  pos = std::clamp(pos, 0, m_range);
  if (pos == m_pos) return 0;
  m_pos = pos;
  UpdateControl(1);
  return 1;
}

int MScroll::StepBy(UINT direction) {
  // A nonzero direction steps forward by m_step, zero steps back.
  const int changed = SetPos(m_pos + (direction ? m_step : -m_step));
  if (changed) SendMessageW(kNotifyPositionChanged, static_cast<WPARAM>(m_pos));
  return changed;
}

int MScroll::TrackLength() const {
  return m_vertical ? m_rect.Height() : m_rect.Width();
}

CRect MScroll::GetThumbRect() const {
  const int track = TrackLength();
  // The thumb shrinks as the range grows. With a track of 200 and range 600: 40000 / 800 = 50, and
  // at pos 300 the offset is (200 - 50) * 300 / 600 = 75. A range of 0 gives the whole track.
  const int thumb = std::clamp(m_range > 0 ? track * track / (track + m_range) : track,
                               std::min(kMinThumb, track), track);
  const int offset = m_range > 0 ? (track - thumb) * m_pos / m_range : 0;
  return m_vertical
             ? CRect(m_rect.left, m_rect.top + offset, m_rect.right, m_rect.top + offset + thumb)
             : CRect(m_rect.left + offset, m_rect.top, m_rect.left + offset + thumb, m_rect.bottom);
}

int MScroll::PosFromPoint(CPoint pt) const {
  const CRect thumb = GetThumbRect();
  const int thumb_len = m_vertical ? thumb.Height() : thumb.Width();
  const int free = TrackLength() - thumb_len;
  if (free <= 0) return 0;
  // Inverse of the thumb offset. m_grab keeps the pressed point of the thumb under the pointer: at
  // 75 with 150 pixels free, 75 * 600 / 150 = 300.
  const int at = (m_vertical ? pt.y - m_rect.top : pt.x - m_rect.left) - m_grab;
  return std::clamp(at, 0, free) * m_range / free;
}

// A rounded bar: the track, and over it the thumb in its state's frame.
void MScroll::DrawControl(Canvas& dc, const CRect&) {
  // A bar with nothing to scroll draws nothing at all.
  if (m_range <= 0) return;
  const float radius = (m_vertical ? m_rect.Width() : m_rect.Height()) / 2.0f;
  FillCapsule(dc, m_rect, radius, m_over ? palette::kScrollTrackHover : palette::kScrollTrack);
  const CRect thumb = GetThumbRect();
  // The frame index is capped at the last frame; an image thumb is drawn with 3-pixel corners
  // instead of a capsule.
  const int frame = std::min(m_state, m_frames - 1);
  if (m_image) {
    MRender::DrawImageFrame(dc, m_image, thumb, frame * m_frame_width, 0, m_frame_width,
                            m_frame_height, 3);
    return;
  }
  const ARGB thumbs[] = {palette::kScrollThumb, palette::kScrollThumbHover,
                         palette::kScrollThumbPressed};
  FillCapsule(dc, thumb, radius, thumbs[std::clamp(m_state, 0, 2)]);
}

void MScroll::FillCapsule(Canvas& dc, const CRect& r, float radius, ARGB color) {
  const float left = static_cast<float>(r.left), top = static_cast<float>(r.top);
  const float right = static_cast<float>(r.right), bottom = static_cast<float>(r.bottom);
  // The radius is capped at half of each side, so the opposite arcs meet instead of crossing.
  radius = std::min({radius, r.Width() / 2.0f, r.Height() / 2.0f});
  dc.BeginPath();
  dc.ArcTo(left + radius, top + radius, radius, radius, 180, 90);
  dc.ArcTo(right - radius, top + radius, radius, radius, 270, 90);
  dc.ArcTo(right - radius, bottom - radius, radius, radius, 0, 90);
  dc.ArcTo(left + radius, bottom - radius, radius, radius, 90, 90);
  dc.ClosePath();
  dc.FillPath(color);
  dc.BeginPath();
}

int MScroll::OnControlLButtonDown(UINT, CPoint pt) {
  if (m_range <= 0) return 0;
  const CRect thumb = GetThumbRect();
  if (thumb.PtInRect(pt)) {
    // A press on the thumb remembers how far into it the press landed, so dragging does not jump.
    m_grab = m_vertical ? pt.y - thumb.top : pt.x - thumb.left;
  } else {
    // A press on the track jumps the thumb's centre there.
    m_grab = (m_vertical ? thumb.Height() : thumb.Width()) / 2;
    if (SetPos(PosFromPoint(pt))) SendMessageW(kNotifyPositionChanged, static_cast<WPARAM>(m_pos));
  }
  // State 2 (pressed) lasts until the release and turns mouse moves into dragging.
  m_state = 2;
  UpdateControl(1);
  return 1;
}

int MScroll::OnControlLButtonUp(UINT, CPoint pt) {
  // After a release, the state and hover come from where the pointer is now.
  m_state = GetThumbRect().PtInRect(pt) ? 1 : 0;
  m_over = m_rect.PtInRect(pt);
  UpdateControl(1);
  return 1;
}

int MScroll::OnControlMouseMove(UINT, CPoint pt) {
  const bool over = m_rect.PtInRect(pt);
  // While dragging, the position follows the pointer even outside the bar, and the move is always
  // reported handled.
  if (m_state == 2) {
    m_over = over;
    if (SetPos(PosFromPoint(pt))) SendMessageW(kNotifyPositionChanged, static_cast<WPARAM>(m_pos));
    return 1;
  }
  const int state = GetThumbRect().PtInRect(pt) ? 1 : 0;
  if (state != m_state || over != m_over) {
    m_state = state;
    m_over = over;
    UpdateControl(1);
  }
  // Outside a drag, a move counts as handled only over the bar.
  return over ? 1 : 0;
}

int MScroll::OnControlScroll(int, UINT flags, CPoint) {
  if (m_range <= 0) return 0;
  // Returns 1 even when the step hits an end and changes nothing.
  StepBy(flags);
  return 1;
}
