// KeyboardCtrl: the key list, display settings, the animation tick, and the
// mouse rules (hover with tips, clicks, the rubber band). Drawing is in
// keyboard_ctrl_draw.cpp.
#include "QorUI/keyboard_ctrl.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "QorUI/paint_manager.h"
#include "QorUI/window.h"
#include "controls/control_helpers.h"
#include "controls/keyboard_tips.h"

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {}

KeyboardCtrl::~KeyboardCtrl() = default;

void KeyboardCtrl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  if (!manager) return;
  manager->DeleteZynTimer(this);  // registered once, however often the painter is set
  AddMTimer();
  // Reapplying the current rect now that a painter exists centres the picture, once its height is
  // known, and repaints.
  SetControlRect(m_rect);
}

// --- keys ---

int KeyboardCtrl::AddKeyItem(const std::string& name, const std::string& text, DWORD key_value,
                             CRect rect, const std::string& icon) {
  // The index is the key's position in m_keys, as KeyAt, m_hover and m_selected use; the colour is
  // m_new_key_color from SetLightModeColor.
  auto key = std::make_unique<KEY_INFO>();
  key->index = GetKeyCount();
  key->key_value = key_value;
  key->name = name;
  key->text = text;
  key->rect = rect;
  key->color = m_new_key_color;
  key->icon = controls::LoadSkinImage(icon);
  if (key->icon) {
    key->icon_width = key->icon->Width();
    key->icon_height = key->icon->Height();
  }
  m_keys.push_back(std::move(key));
  // SetUpdate(0) marks the cached picture stale, so the next whole paint rebuilds it.
  SetUpdate(0);
  return m_keys.back()->index;
}

void KeyboardCtrl::ClearItem() {
  m_keys.clear();
  // Indices into the emptied list would dangle, so hover and selection go back to none.
  m_hover = m_selected = -1;
  SetUpdate(0);
}

std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() const {
  std::vector<KEY_INFO*> out;
  out.reserve(m_keys.size());
  for (auto& k : m_keys) out.push_back(k.get());
  return out;
}

// First match in list order; a second key with the same value is never found.
KEY_INFO* KeyboardCtrl::Find(DWORD key) const {
  for (auto& k : m_keys)
    if (k->key_value == key) return k.get();
  return nullptr;
}

void KeyboardCtrl::SetKeyColor(DWORD key, COLORREF color) {
  if (KEY_INFO* k = Find(key)) k->color = color;
}

void KeyboardCtrl::ShowKeyColor(DWORD key, COLORREF color) {
  const KeyColorChange change{key, color};
  ShowKeyColors({&change, 1});
}

// Only keys whose colour really changes count; their outline rects are united so a batch repaints
// one area, and unknown keys are skipped.
void KeyboardCtrl::ShowKeyColors(std::span<const KeyColorChange> changes) {
  CRect changed;
  for (const KeyColorChange& change : changes) {
    KEY_INFO* k = Find(change.key);
    if (!k || k->color == change.color) continue;
    k->color = change.color;
    changed.UnionRect(changed, KeyPaintRect(*k));
  }
  if (changed.IsRectEmpty()) return;
  // Without a cache the whole picture is painted once, which builds it.
  if (GetUpdate())
    UpdateControl(changed, 0, 0);
  else
    Repaint();
}

void KeyboardCtrl::SetKeyCheck(DWORD key, int check) {
  if (KEY_INFO* k = Find(key)) k->check = check;
}

// An unknown key reads as 0, like a key set to 0.
COLORREF KeyboardCtrl::GetKeyColor(DWORD key) const {
  const KEY_INFO* k = Find(key);
  return k ? k->color : 0;
}

void KeyboardCtrl::SetKeyDesc(DWORD key, const std::string& desc) {
  // The drawn name and the tip's key text both take the description.
  if (KEY_INFO* k = Find(key)) {
    k->name = k->text = desc;
    SetUpdate(0);
  }
}

void KeyboardCtrl::SetTipKey(DWORD key, const std::string& title, const std::string& text) {
  if (KEY_INFO* k = Find(key)) {
    k->tip_title = title;
    k->tip_text = text;
  }
}

void KeyboardCtrl::ResetTipKey() {
  for (auto& k : m_keys) {
    k->tip_title.clear();
    k->tip_text.clear();
  }
}

void KeyboardCtrl::ResetAllItemCheck(int value) {
  for (auto& k : m_keys) k->check = value;
  // The selection is dropped too; a nonzero value leaves every key checked.
  m_selected = -1;
  Repaint();
}

void KeyboardCtrl::ResetAllItemsColor(COLORREF color) {
  for (auto& k : m_keys) k->color = color;
  Repaint();
}

void KeyboardCtrl::SetAllSelectColor(COLORREF color) {
  for (int i = 0; i < GetKeyCount(); ++i)
    if (i == m_selected || m_keys[i]->check) m_keys[i]->color = color;
  Repaint();
}

int KeyboardCtrl::GetCheckItemCount() const {
  return static_cast<int>(
      std::count_if(m_keys.begin(), m_keys.end(), [](auto& k) { return k->check != 0; }));
}

// --- display ---

void KeyboardCtrl::SetKeyboardImage(const std::string& file) {
  // With a painter and a file name the picture is borrowed from the painter's image cache,
  // otherwise loaded and owned here; if it ends null, the picture modes draw no key outlines.
  m_own_picture.reset();
  PaintManager* manager = GetManager();
  if (manager && !file.empty()) {
    const ImgResInfo* cached = manager->AddImgResInfo(file, 1);
    m_picture = cached ? cached->image.get() : nullptr;
  } else {
    m_own_picture = controls::LoadSkinImage(file);
    m_picture = m_own_picture.get();
  }
  RepaintStill();
}

void KeyboardCtrl::CenterPicture() {
  m_scale = 1.0;
  // Centred across, pinned to the top: a 700-pixel picture in an 800-pixel control starts at x 50;
  // scale 1 gives DrawLabel a size-10 font.
  m_origin = CPoint((m_rect.Width() - m_picture_size.cx) / 2, 0);
}

void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
  m_picture_size = CSize(width, height);
  if (!m_rect.IsRectEmpty()) CenterPicture();
  RepaintStill();
}

void KeyboardCtrl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  if (!rect.IsRectEmpty() && m_picture_size.cy > 0) CenterPicture();
  RepaintStill();
}

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
  m_mode = mode;
  RepaintStill();
}

void KeyboardCtrl::SetLightModeColor(int white, COLORREF color) {
  m_new_key_color = white ? 0xFFFFFF : color;
  for (auto& k : m_keys) k->color = m_new_key_color;
  Repaint();
}

void KeyboardCtrl::SetLightSpeed(int speed) {
  // Speeds 0 to 3 give 5 down to 2 ticks per frame; any other speed advances every tick.
  m_ticks_per_frame = speed >= 0 && speed <= 3 ? 5 - speed : 1;
}

// One brightness byte per key in key order, frame after frame, as RenderKeys reads them.
void KeyboardCtrl::SetLightModeData(const BYTE* data, int len) {
  if (data && len > 0)
    m_light.assign(data, data + len);
  else
    m_light.clear();
  m_frame_index = 0;
  m_ticks = 0;
  // Whole frames only: 100 keys and 250 bytes give 2 frames. With no keys the count is 0 and
  // nothing animates, so data set before the keys needs setting again.
  m_frame_count = m_keys.empty() ? 0 : static_cast<int>(m_light.size() / m_keys.size());
  Repaint();
}

void KeyboardCtrl::SetMusicBrightness(int brightness) {
  if (brightness == m_music_brightness) return;
  for (auto& k : m_keys) k->color = 0xFFFF00;
  m_music_brightness = brightness;
  Repaint();
}

bool KeyboardCtrl::IsPictureMode() const {
  return m_mode >= kModeKeySelect && m_mode <= kModeMusic;
}

void KeyboardCtrl::RepaintStill() {
  UpdateControl(1);
}

void KeyboardCtrl::Repaint() {
  UpdateControl(0);
}

CRect KeyboardCtrl::KeyPaintRect(const KEY_INFO& key) const {
  CRect r = GetKeyWindowRect(key);
  // The outline straddles the key's edge, so the repaint area reaches kOutlineReach further: a
  // reach of 3 turns (10,10,30,30) into (7,7,33,33).
  r.InflateRect(kOutlineReach, kOutlineReach);
  return r;
}

void KeyboardCtrl::RepaintUnlessTimed() {
  if (!m_timer_driven) Repaint();
}

// The animation redraws on its own, so while it runs hover and clicks leave
// the repaint to it. Otherwise they repaint themselves; a tick that does not
// animate never silences them.
int KeyboardCtrl::OnControlTimer() {
  // Recomputed each tick, so leaving the preview, hiding or clearing the data returns repaints to
  // the mouse at the next tick.
  m_timer_driven = m_visible && m_mode == kModeLightPreview && m_frame_count > 0;
  if (!m_timer_driven) return 0;
  if (++m_ticks >= m_ticks_per_frame) {
    m_ticks = 0;
    // Wraps round: with 3 frames the index runs 0, 1, 2, 0.
    m_frame_index = (m_frame_index + 1) % m_frame_count;
    Repaint();
  }
  return 1;
}

// --- geometry and mouse ---

CRect KeyboardCtrl::GetKeyWindowRect(const KEY_INFO& key) const {
  CRect r = key.rect;
  // Origin (50,0) and a control at (20,100) move a key at (10,10,30,30) to (80,110,100,130).
  r.OffsetRect(m_origin + m_rect.TopLeft());
  return r;
}

int KeyboardCtrl::KeyAt(CPoint pt) const {
  // Where keys overlap, the earlier one in the list wins.
  for (int i = 0; i < GetKeyCount(); ++i)
    if (GetKeyWindowRect(*m_keys[i]).PtInRect(pt)) return i;
  return -1;
}

CRect KeyboardCtrl::GetBandRect() const {
  return CRect(std::min(m_band_start.x, m_band_end.x), std::min(m_band_start.y, m_band_end.y),
               std::max(m_band_start.x, m_band_end.x), std::max(m_band_start.y, m_band_end.y));
}

void KeyboardCtrl::UpdateBand(CPoint pt) {
  // Moves within kBandStep of the last end on both axes are ignored, so a press that barely moves
  // shows no band.
  if (std::abs(pt.x - m_band_end.x) <= kBandStep && std::abs(pt.y - m_band_end.y) <= kBandStep)
    return;
  m_band_end = pt;
  m_band_shown = true;
  const CRect band = GetBandRect();
  const bool big = band.Width() >= kBandMinimum && band.Height() >= kBandMinimum;
  CRect meet;
  // The band replaces all checks; one smaller than kBandMinimum either way clears them all.
  for (auto& k : m_keys) k->check = big && meet.IntersectRect(GetKeyWindowRect(*k), band) ? 1 : 0;
  Repaint();
}

void KeyboardCtrl::StartStroke(CPoint pt) {
  m_painting = true;
  m_stroke_started = false;
  m_stroke_end = pt;
  const int at = KeyAt(pt);
  if (at >= 0) PaintKey(*m_keys[at]);
}

// The pointer may jump across several keys between two moves: every key on
// the way is painted, not just the one under the newest point.
void KeyboardCtrl::StrokeTo(CPoint pt) {
  const int dx = pt.x - m_stroke_end.x;
  const int dy = pt.y - m_stroke_end.y;
  // One sample per pixel of the longer axis: (0,0) to (10,4) gives 10 samples with y 0, 0, 1, 1, 2
  // and so on, so a fast move skips no pixel column or row along that axis.
  const int steps = std::max({std::abs(dx), std::abs(dy), 1});
  int last = -1;
  for (int i = 1; i <= steps; ++i) {
    const CPoint on(m_stroke_end.x + dx * i / steps, m_stroke_end.y + dy * i / steps);
    const int at = KeyAt(on);
    if (at < 0 || at == last) continue;
    last = at;
    PaintKey(*m_keys[at]);
  }
  m_stroke_end = pt;
}

void KeyboardCtrl::PaintKey(KEY_INFO& key) {
  if (!m_stroke_started) {
    // A stroke begun on a coloured key erases every key it crosses to 0; one begun on an
    // uncoloured key paints m_custom_color.
    m_stroke_color = key.color ? 0 : m_custom_color;
    m_stroke_started = true;
  }
  if (key.color == m_stroke_color) return;
  key.color = m_stroke_color;
  if (GetUpdate())
    UpdateControl(KeyPaintRect(key), 0, 0);
  else
    Repaint();
}

void KeyboardCtrl::HideBand() {
  if (!m_band_shown) return;
  m_band_shown = false;
  Repaint();
}

void KeyboardCtrl::ClearBand() {
  m_band_tracking = false;
  m_band_shown = false;
  m_band_start = m_band_end = CPoint();
}

// An ongoing stroke takes the move first, even outside the control, then a band drag with frame
// select; only otherwise do hover and tips change.
int KeyboardCtrl::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  const bool inside = m_rect.PtInRect(pt);
  if (m_painting) {
    StrokeTo(pt);
    m_hover = inside ? KeyAt(pt) : -1;
    return 1;
  }
  if (m_band_tracking && m_frame_select) {
    if (inside) UpdateBand(pt);
    return 1;
  }
  const int before = m_hover;
  if (inside && m_hover >= 0 && GetKeyWindowRect(*m_keys[m_hover]).PtInRect(pt)) {
    // A key's tip closed by a press stays closed until the pointer leaves the key.
    if (m_hover != m_tip_closed_key) ShowTip(*m_keys[m_hover]);
    return 1;
  }
  m_hover = -1;
  HideTip();
  if (inside) m_hover = KeyAt(pt);
  // Once off the key whose tip a press closed, that key may show its tip again.
  if (m_hover != m_tip_closed_key) m_tip_closed_key = -1;
  if (m_hover != before) RepaintUnlessTimed();
  return inside ? 1 : 0;
}

int KeyboardCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_tip_closed_key = m_hover;
  HideBand();
  if (!m_rect.PtInRect(pt)) {
    ClearBand();
    return 0;
  }
  m_band_start = m_band_end = pt;
  m_band_tracking = true;
  const int before = m_selected;
  // The key hovered at the last move becomes the selection, none when the press lands between
  // keys.
  m_selected = m_hover;
  if (m_selected != before) RepaintUnlessTimed();
  if (m_mode == kModeCustomColor) StartStroke(pt);
  return 1;
}

int KeyboardCtrl::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_band_tracking = false;
  HideBand();
  // A stroke that left the control still ends with its notification, so what
  // it painted is saved.
  const bool stroke = std::exchange(m_painting, false);
  if (!stroke && !m_rect.PtInRect(pt)) return 0;
  // With no key selected the notification carries -1 and 0, and m_current_key is 0.
  m_current_key = 0;
  KEY_INFO* key =
      m_selected >= 0 && m_selected < GetKeyCount() ? m_keys[m_selected].get() : nullptr;
  if (key) m_current_key = key->key_value;
  SendMessageW(kNotifyClicked, static_cast<WPARAM>(key ? m_selected : -1),
               key ? static_cast<LPARAM>(key->key_value) : 0);
  return 1;
}

int KeyboardCtrl::OnControlRButtonDown(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_tip_closed_key = m_hover;
  if (!m_frame_select) return 0;
  if (!m_rect.PtInRect(pt)) {
    ClearBand();
    return 0;
  }
  m_band_start = m_band_end = pt;
  m_band_tracking = true;
  return 1;
}

int KeyboardCtrl::OnControlRButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  m_band_tracking = false;
  // A right drag that showed a band sends the secondary notification instead and keeps the
  // selection.
  if (m_band_shown) {
    HideBand();
    SendMessageW(kNotifySecondaryRightClick);
    return 1;
  }
  if (!m_rect.PtInRect(pt)) return 0;
  const int before = m_selected;
  m_selected = m_hover;
  const KEY_INFO* key = m_hover >= 0 ? m_keys[m_hover].get() : nullptr;
  m_current_key = key ? key->key_value : 0;
  if (m_selected != before) RepaintUnlessTimed();
  SendMessageW(kNotifyRightClick, static_cast<WPARAM>(m_hover),
               key ? static_cast<LPARAM>(key->key_value) : 0);
  return 1;
}

// --- tips ---

void KeyboardCtrl::ShowTip(const KEY_INFO& key) {
  // The tip window is made on first use and kept for later keys.
  if (!m_tips_enabled || !m_manager || !m_manager->GetWindow()) return;
  if (!m_tips) m_tips = std::make_unique<CKeyboardTips>();
  if (!m_tips->Ensure(m_manager->GetPaintWnd())) return;
  if (!key.tip_title.empty() || !key.tip_text.empty())
    m_tips->SetTips(key.text, key.tip_title, key.tip_text);
  else
    m_tips->SetTips(key.text, m_title, key.text);
  CRect key_rect = GetKeyWindowRect(key);
  // The tip is a popup, so the key's rect must be in screen coordinates.
  m_manager->GetWindow()->ClientToScreen(key_rect);
  // The painter's rules hide it: a press, the keyboard hidden, the window inactive.
  m_manager->TakeTip(this, [this] { HideTip(); });
  m_tips->ShowAt(key_rect);
}

void KeyboardCtrl::HideTip() {
  if (m_tips) m_tips->Hide();
}
