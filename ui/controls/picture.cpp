// MPicture and CGifPicture: still and animated skin images.
#include <algorithm>

#include "QorUI/manager.h"
#include "QorUI/render.h"
#include "QorUI/static_controls.h"
#include "controls/control_helpers.h"

MPicture::MPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 0) {}

// Loads the skin image into m_owned and points m_image at it. A frame count below 1 is treated as
// 1. On failure the path is cleared, both frame sizes are zero and the call returns 0; on success
// it returns 1.
int MPicture::SetImage(const char* file, int frames) {
  m_owned = controls::LoadSkinImage(file ? file : "");
  m_image = m_owned.get();
  m_image_path = m_owned ? file : "";
  m_frames = std::max(frames, 1);
  // Frames sit side by side, so each frame gets an equal share of the width by integer division.
  // For example, a 403-pixel-wide image with 4 frames gives frames 100 pixels wide.
  m_frame_width = m_owned ? m_owned->Width() / m_frames : 0;
  m_frame_height = m_owned ? m_owned->Height() : 0;
  UpdateControl(1);
  return m_owned ? 1 : 0;
}

void MPicture::SetShowMode(int mode, int corner) {
  m_mode = mode;
  m_corner = corner;
  UpdateControl(1);
}

void MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  m_mode = kShowFrameMid;
  m_borders = CRect(left, top, right, bottom);
  UpdateControl(1);
}

void MPicture::DrawControl(Canvas& dc, const CRect&) {
  if (!m_image) return;
  // A picture shown at its own size is copied as it is: a cache of it would
  // cost a second copy of every pixel, and its memory.
  const CRect src = GetFrameRect(0);
  // Centre mode offsets the frame inside the control. A 200-wide control with a 100-wide frame
  // starts at x 50. A frame larger than the control gives a negative offset.
  const CPoint at = m_mode == kShowCenter ? CPoint((m_rect.Width() - src.Width()) / 2,
                                                   (m_rect.Height() - src.Height()) / 2)
                                          : CPoint(0, 0);
  // Natural and centre modes are never scaled. Stretch mode counts as unscaled only when the frame
  // is exactly the control's size.
  const bool unscaled = m_mode == kShowNatural || m_mode == kShowCenter ||
                        (m_mode == kShowStretch && src.Size() == m_rect.Size());
  if (unscaled) {
    dc.DrawImage(*m_image, CRect(m_rect.TopLeft() + at, src.Size()), src);
    return;
  }
  // Every other mode draws through DrawInPlace into a canvas in control-local coordinates, which
  // is why the target rect starts at 0,0.
  controls::DrawInPlace(*this, dc, [this, src](Canvas& canvas) {
    const CRect all(0, 0, m_rect.Width(), m_rect.Height());
    switch (m_mode) {
      case kShowFrame:
        MRender::DrawImageFrame(canvas, m_image, all, 0, 0, src.Width(), src.Height(), m_corner);
        break;
      case kShowFrameMid:
        MRender::DrawImageFrameMID(canvas, m_image, all, 0, 0, src.Width(), src.Height(),
                                   m_borders.left, m_borders.top, m_borders.right,
                                   m_borders.bottom);
        break;
      default:
        canvas.DrawImage(*m_image, all, src);
        break;
    }
  });
}

CGifPicture::CGifPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 0) {
  SetRunTimer(1);
}

// The frame-count argument is ignored. Loading always rewinds to frame 0 and stops the animation,
// so SetRunState must be called to start it.
int CGifPicture::SetImage(const char* file, int) {
  m_frames_list = Image::LoadFramesFromFile(Manager::GetSkinPath(file ? file : ""));
  m_current = 0;
  m_ticks = 0;
  m_running = 0;
  m_image_path = m_frames_list.empty() ? "" : file;
  UpdateControl(1);
  return m_frames_list.empty() ? 0 : 1;
}

void CGifPicture::SetRunState(int run, int frame) {
  // With fewer than two frames there is nothing to animate, so the call is ignored, even a request
  // to stop.
  if (m_frames_list.size() < 2) return;
  m_running = run ? 1 : 0;
  // The start frame is clamped to the list: asking for frame 9 of 5 shows frame 4.
  m_current = std::clamp(frame, 0, GetFrameCount() - 1);
  m_ticks = 0;
  UpdateControl(1);
}

// The constructor turns the timer on. Each tick counts toward kTicksPerFrame, and the frame index
// then wraps, for example from 4 back to 0 with 5 frames. It returns 1 only while running.
int CGifPicture::OnControlTimer() {
  if (!m_running) return 0;
  if (++m_ticks >= kTicksPerFrame) {
    m_ticks = 0;
    m_current = (m_current + 1) % GetFrameCount();
    UpdateControl(1);
  }
  return 1;
}

void CGifPicture::DrawControl(Canvas& dc, const CRect&) {
  if (m_frames_list.empty()) return;
  // The current frame is stretched over the whole control rect.
  const Image& frame = *m_frames_list[m_current].image;
  dc.DrawImage(frame, m_rect, CRect(0, 0, frame.Width(), frame.Height()));
}
