// BatteryCtrl: the battery gauge: frame, fill by level, and while charging
// the charging mark and the percentage.
#include <algorithm>
#include <string>

#include "QorUI/device_controls.h"
#include "QorUI/paint_manager.h"
#include "controls/control_helpers.h"

// The gauge does not show a title, so the base gets an empty one; m_frames below is 1 because the
// frame image holds a single frame, which is why DrawControl only ever asks for GetFrameRect(0).
BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 0) {
  m_frames = 1;
  SetRunTimer(1);
}

void BatteryCtrl::InitControl(PaintManager* manager) {
  if (!manager) return;
  // This removes any timer the manager already holds for this control before AddMTimer adds one,
  // so a second InitControl call does not leave two timers running.
  manager->DeleteZynTimer(this);
  AddMTimer();
}

int BatteryCtrl::SetBatteryIcon(const char* fill_file, const char* charging_file) {
  // A null file name is passed on as an empty string, so each image member is always set from a
  // load result.
  m_fill = controls::LoadSkinImage(fill_file ? fill_file : "");
  m_charge_icon = controls::LoadSkinImage(charging_file ? charging_file : "");
  UpdateControl(1);
  return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int state) {
  // This skips the repaint when neither value changed; a state of 1 means charging, as DrawControl
  // tests.
  if (level == m_level && state == m_charging) return;
  m_level = level;
  m_charging = state;
  UpdateControl(1);
}

void BatteryCtrl::DrawControl(Canvas& dc, const CRect&) {
  controls::DrawInPlace(*this, dc, [this](Canvas& canvas) {
    const int frame_w = m_image ? m_frame_width : 0;
    const int frame_h = m_image ? m_frame_height : 0;
    if (m_image) canvas.DrawImage(*m_image, CRect(0, 0, frame_w, frame_h), GetFrameRect(0));
    if (m_fill) {
      // While charging, the fill follows m_charge_value rather than the level. The value is
      // clamped to 0..100 and scaled to the fill image: a level of 45 on an 80-pixel fill gives
      // 45*80/100 = 36 pixels. The source and destination rects are the same, so the fill is
      // cropped, not stretched.
      const int value = m_charging == 1 ? m_charge_value : m_level;
      const int width = std::clamp(value, 0, 100) * m_fill->Width() / 100;
      canvas.DrawImage(*m_fill, CRect(0, 0, width, m_fill->Height()),
                    CRect(0, 0, width, m_fill->Height()));
    }
    if (m_charging != 1) return;
    if (m_charge_icon) {
      // The icon sits kChargeGap to the right of the frame and is centred vertically in the
      // control: a 20-pixel control with a 12-pixel icon gives y = 4.
      const CRect icon(
          CPoint(frame_w + kChargeGap, (m_rect.Height() - m_charge_icon->Height()) / 2),
          CSize(m_charge_icon->Width(), m_charge_icon->Height()));
      canvas.DrawImage(*m_charge_icon, icon, CRect(CPoint(0, 0), icon.Size()));
    }
    // The percentage is drawn centred over the frame, and only while charging with a nonzero
    // level; with no frame image, frame_w and frame_h are 0 and the text box is empty.
    if (m_level != 0)
      canvas.DrawText(std::to_string(m_level) + "%", CRect(0, 0, frame_w, frame_h), GetFontSpec(),
                   m_text_color, TextFormat{kAlignCenter, kAlignVCenter, false, false});
  });
}
