// Check and radio buttons: eight states, the click and space-key rules, radio
// groups among the owner's children, and the eight cached state frames.
#include <algorithm>

#include "QorUI/buttons.h"
#include "QorUI/paint_manager.h"
#include "controls/control_helpers.h"

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const char* title, int visible,
                           int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1), m_state(enabled ? 0 : 3) {
  m_tab_stop = 1;
  // There are eight frames: 0-3 are unchecked normal, hover, pressed and disabled, and 4-7 are the
  // same four looks checked.
  m_frames = 8;
}

void CCheckButton::InitControl(PaintManager* manager) {
  // If no image is set by the time the manager arrives, the default eight-frame image is used.
  if (manager && !m_image) SetImage(DefaultImage(), 8);
}

int CCheckButton::RestingState(int hover) const {
  // For example, checked with hover gives 4+1 = 5, unchecked normal gives 0, and a disabled
  // checked box gives 7.
  if (!m_enabled) return m_check ? 7 : 3;
  return (m_check ? 4 : 0) + (hover ? 1 : 0);
}

void CCheckButton::StoreCheck(int check) {
  // Any nonzero value is stored as 1, and the look is reset to the non-hover resting frame.
  m_check = check ? 1 : 0;
  m_state = RestingState(0);
  UpdateControl(0);
}

void CCheckButton::SetCheck(int check) {
  // SetCheck is ignored while disabled. StoreCheck has no such guard, which lets UncheckGroup
  // clear disabled radios.
  if (!m_enabled) return;
  StoreCheck(check);
}

void CCheckButton::Activate() {
  // This only flips the value; callers set the state, repaint and notify. CRadioButton overrides
  // it so it never clears.
  m_check = m_check ? 0 : 1;
}

void CCheckButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_state = RestingState(0);
}

int CCheckButton::OnControlMouseMove(UINT flags, CPoint pt) {
  if (!m_enabled) return 0;
  const bool inside = m_rect.PtInRect(pt);
  // While the left button is held, the state is left alone, so the pressed frame (2 or 6) stays
  // through a drag.
  if (!(flags & MK_LBUTTON)) {
    const int state = RestingState(inside ? 1 : 0);
    if (state != m_state) {
      m_state = state;
      UpdateControl(0);
    }
  }
  return inside ? 1 : 0;
}

int CCheckButton::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_state = m_check ? 6 : 2;
  UpdateControl(0);
  return 1;
}

int CCheckButton::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  // Whether the press started here is read before any state change; a release outside restores the
  // resting look without toggling.
  const bool pressed = m_state == 2 || m_state == 6;
  if (!m_rect.PtInRect(pt)) {
    m_state = RestingState(0);
    UpdateControl(0);
    return 1;
  }
  // The value toggles only for a press that started here. The hover look follows because the
  // pointer is inside, and the click notice is sent last.
  if (pressed) Activate();
  m_state = RestingState(1);
  UpdateControl(0);
  if (pressed) SendMessageW(kNotifyClicked);
  return 1;
}

int CCheckButton::OnControlKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_SPACE && flags == 0 && m_enabled && IsFocused()) {
    Activate();
    m_state = RestingState(0);
    UpdateControl(0);
    // Only the key path sends kNotifyCheckChanged, with the new value in the lparam; a pointer
    // click sends kNotifyClicked alone.
    SendMessageW(kNotifyCheckChanged, 0, m_check);
    // The owner acts on the same notice as for a click, so the key and the
    // pointer change the same things.
    SendMessageW(kNotifyClicked);
    return 1;
  }
  return MControlFont::OnControlKeyDown(key, repeat, flags);
}

void CCheckButton::DrawControl(Canvas& dc, const CRect&) {
  controls::DrawState(*this, dc, 8, m_state, [this](Canvas& canvas, int i) {
    const int h = m_rect.Height();
    int text_left = 0;
    if (m_image) {
      const int frame = std::min(i, m_frames - 1);
      // The box image is centred vertically, and the title starts kTextGap after it, or at 0 when
      // there is no image.
      const int top = (h - m_frame_height) / 2;
      canvas.DrawImage(*m_image, CRect(CPoint(0, top), CSize(m_frame_width, m_frame_height)),
                       GetFrameRect(frame));
      text_left = m_frame_width + kTextGap;
    }
    // Frames 3 and 7 are the two disabled looks.
    const ARGB color = (i == 3 || i == 7) ? kDisabledText : m_text_color;
    canvas.DrawText(m_title, CRect(text_left, 0, m_rect.Width(), h), GetFontSpec(), color,
                    TextFormat{kAlignLeft, kAlignVCenter, false, false});
  });
}

void CRadioButton::SetCheck(int check) {
  if (!m_enabled) return;
  const int before = m_check;
  StoreCheck(check);
  // The group is touched only when the value actually changed.
  if (m_check != before) UncheckGroup();
}

void CRadioButton::Activate() {
  // A radio's Activate always checks and never clears, so clicking a checked radio leaves it
  // checked.
  m_check = 1;
  UncheckGroup();
}

void CRadioButton::UncheckGroup() {
  for (MControl* c : controls::SiblingsOf(*this)) {
    // Siblings are matched by class name before the cast and by m_group. StoreCheck is used rather
    // than SetCheck so that disabled radios of the group are cleared too.
    auto* other = c->IsClass("RadioButton") ? dynamic_cast<CRadioButton*>(c) : nullptr;
    if (other && other->m_group == m_group && other->m_check) other->StoreCheck(0);
  }
}
