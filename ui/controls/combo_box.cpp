// MComboBox: items, selection, the face's four looks, and opening and closing
// of the drop-down popup.
#include "QorUI/combo_box.h"

#include <algorithm>

#include "QorUI/paint_manager.h"
#include "QorUI/render.h"
#include "QorUI/window.h"
#include "controls/control_helpers.h"

namespace {
// Fixed borders of the face image; the right one holds the arrow.
constexpr int kFaceLeft = 10, kFaceTop = 10, kFaceRight = 36, kFaceBottom = 10;
// These are the text insets inside the face when no text rect is set; the wide right inset keeps
// the text off the arrow.
constexpr int kTextLeft = 6, kTextTop = 6, kTextRight = 30, kTextBottom = 6;
// The popup is narrower than the face by 4 pixels on the left and 6 on the right, and sits 2
// pixels away from it.
constexpr int kPopupLeftInset = 4, kPopupRightInset = 6, kPopupGap = 2;
}  // namespace

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1) {
  m_tab_stop = 1;
}

MComboBox::~MComboBox() {
  // This runs only if ShowDropDown ever created the popup, since the popup is made lazily there
  // and then reused.
  if (m_popup) m_popup->Detach();
}

int MComboBox::AddItem(const char* text, long data, const char* icon, ARGB color) {
  return InsertItem(-1, text, data, icon, color);
}

int MComboBox::InsertItem(int index, const char* text, long data, const char* icon, ARGB color) {
  ComboItem item;
  item.text = text ? text : "";
  item.data = data;
  item.icon_file = icon ? icon : "";
  item.icon = controls::LoadSkinImage(item.icon_file);
  item.color = color;
  // Any index out of range, including the -1 from AddItem, appends the item at the end.
  if (index < 0 || index > GetCount()) index = GetCount();
  m_items.insert(m_items.begin() + index, std::move(item));
  // A selection at or after the insertion point shifts with it: with m_sel 2, an insert at 1 gives
  // 3. A selection of -1 stays -1 because index is never negative here.
  if (m_sel >= index) ++m_sel;
  return index;
}

int MComboBox::DeleteItem(int index) {
  if (index < 0 || index >= GetCount()) return 0;
  m_items.erase(m_items.begin() + index);
  // Deleting the selected item clears the selection and repaints; deleting an earlier item only
  // shifts the index, because the face text does not change.
  if (m_sel == index) {
    m_sel = -1;
    UpdateControl(1);
  } else if (m_sel > index) {
    --m_sel;
  }
  return 1;
}

void MComboBox::DelAllItems() {
  m_items.clear();
  m_sel = -1;
  UpdateControl(1);
}

const ComboItem* MComboBox::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? &m_items[index] : nullptr;
}

int MComboBox::SetCurSel(int index) {
  // Passing -1 clears the selection; any other out-of-range index is rejected with 0.
  if (index < -1 || index >= GetCount()) return 0;
  if (index != m_sel) {
    m_sel = index;
    UpdateControl(1);
  }
  return 1;
}

long MComboBox::GetCurData() const {
  // With no selection this returns 0, the same as an item whose data is 0.
  return GetItemData(m_sel);
}

long MComboBox::GetItemData(int index) const {
  const ComboItem* item = GetItem(index);
  return item ? item->data : 0;
}

int MComboBox::SetItemData(int index, long data) {
  if (!GetItem(index)) return 0;
  m_items[index].data = data;
  return 1;
}

int MComboBox::SetItemText(int index, const std::string& text) {
  if (!GetItem(index)) return 0;
  m_items[index].text = text;
  // Only the selected item's text is on the face, so only that change repaints.
  if (index == m_sel) UpdateControl(1);
  return 1;
}

std::string MComboBox::GetItemText(int index) const {
  const ComboItem* item = GetItem(index);
  return item ? item->text : std::string();
}

int MComboBox::FindData(long data) const {
  // For duplicate data, the first matching item wins.
  for (int i = 0; i < GetCount(); ++i)
    if (m_items[i].data == data) return i;
  return -1;
}

int MComboBox::SelectData(long data) {
  const int index = FindData(data);
  if (index < 0) return 0;
  SetCurSel(index);
  return 1;
}

void MComboBox::SetTextRect(CRect rect) {
  m_text_rect = rect;
  UpdateControl(1);
}

CRect MComboBox::TextBox() const {
  // For a 200x30 face the default box is (6, 6, 170, 24).
  if (!m_text_rect.IsRectEmpty()) return m_text_rect;
  return CRect(kTextLeft, kTextTop, m_rect.Width() - kTextRight, m_rect.Height() - kTextBottom);
}

CRect MComboBox::FaceOnScreen() const {
  CRect face = m_rect;
  MWindow* window = m_manager ? m_manager->GetWindow() : nullptr;
  if (window) window->ClientToScreen(face);
  return face;
}

CRect MComboBox::GetDropDownRect() const {
  const CRect face = FaceOnScreen();
  // The list shows at most kMaxRows rows, with kPopupMargin added at the top and the bottom.
  const int height = kRowHeight * std::min(GetCount(), kMaxRows) + 2 * kPopupMargin;
  const int left = face.left + kPopupLeftInset, right = face.right - kPopupRightInset;
  CRect below(left, face.bottom + kPopupGap, right, face.bottom + kPopupGap + height);
  Host* host = Host::Current();
  // The list opens below the face unless it would pass the bottom of the work area, in which case
  // it flips above with the same gap; with no host it always opens below.
  if (!host || below.bottom <= host->GetWorkArea(face).bottom) return below;
  return CRect(left, face.top - kPopupGap - height, right, face.top - kPopupGap);
}

void MComboBox::ShowDropDown() {
  // Nothing opens if the list is already open, the combo is disabled, it has no items, or there is
  // no manager.
  if (m_open || !m_enabled || m_items.empty() || !m_manager) return;
  if (!m_popup) m_popup = std::make_unique<CComboBoxWnd>(this);
  m_popup->SetParent(this);
  m_popup->SetPopupAnchor(FaceOnScreen());
  // If Create fails, m_open stays false and nothing is shown.
  if (!m_popup->Create(m_manager->GetPaintWnd(), "ComboWnd", WS_POPUP, WS_EX_TOOLWINDOW,
                       GetDropDownRect()))
    return;
  // m_open is cleared only in OnDropDownClosed, not in CloseDropDown.
  m_open = true;
  m_popup->ShowWindow(SW_SHOW);
  UpdateControl(0);
}

void MComboBox::CloseDropDown() {
  if (m_open && m_popup) m_popup->CloseWindow();
}

void MComboBox::OnItemPicked(int index) {
  if (!GetItem(index)) return;
  SetCurSel(index);
  CloseDropDown();
  // The picked index goes in the WPARAM, and the notice is sent after the list has been asked to
  // close.
  SendMessageW(kNotifyClicked, static_cast<WPARAM>(index), 0);
}

void MComboBox::OnDropDownClosed() {
  m_open = false;
  m_hover = 0;
  UpdateControl(0);
}

void MComboBox::SetControlVisible(int visible) {
  // Hiding the combo closes any open list before the control itself is hidden.
  if (!visible) CloseDropDown();
  MControlFont::SetControlVisible(visible);
}

int MComboBox::OnControlMouseMove(UINT, CPoint pt) {
  return m_enabled ? controls::TrackHover(*this, m_hover, pt) : 0;
}

// A press on the face while the list is open never arrives here: the open
// popups take it, closing the list, together with its release.
int MComboBox::OnControlLButtonDown(UINT, CPoint pt) {
  // The press is only claimed here; the list opens on a release inside (OnControlLButtonUp).
  return m_enabled && m_rect.PtInRect(pt) ? 1 : 0;
}

int MComboBox::OnControlLButtonUp(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  if (m_rect.PtInRect(pt)) ShowDropDown();
  return 1;
}

int MComboBox::OnControlKeyDown(UINT key, UINT repeat, UINT flags) {
  // Flags equal to kAlt mark Alt+Up and Alt+Down, which open the list; plain Up and Down change
  // the selection instead.
  constexpr UINT kAlt = 18;
  if (!m_enabled || !IsFocused()) return MControlFont::OnControlKeyDown(key, repeat, flags);
  const bool opens = (flags == 0 && (key == VK_SPACE || key == VK_RETURN || key == VK_F4)) ||
                     (flags == kAlt && (key == VK_DOWN || key == VK_UP));
  if (opens) {
    ShowDropDown();
    return 1;
  }
  if (flags == 0 && (key == VK_UP || key == VK_DOWN)) {
    // With no selection (-1), Down gives 0, the first item, while Up gives -2 and does nothing.
    // There is no wrap at either end, though the key still counts as handled.
    const int next = key == VK_UP ? m_sel - 1 : m_sel + 1;
    // Keyboard steps go through OnItemPicked, so they send the same kNotifyClicked as a pick in
    // the list.
    if (GetItem(next)) OnItemPicked(next);
    return 1;
  }
  return MControlFont::OnControlKeyDown(key, repeat, flags);
}

// Frames: normal, hover, pressed (list open), disabled.
void MComboBox::DrawControl(Canvas& dc, const CRect&) {
  // Disabled gives 3, an open list gives 2, and otherwise the hover value (0 or 1) picks the
  // frame.
  const int shown = !m_enabled ? 3 : m_open ? 2 : m_hover;
  controls::DrawState(*this, dc, 4, shown, [this](Canvas& canvas, int i) {
    if (m_image) {
      const int frame = std::min(i, m_frames - 1);
      // The face frame is stretched to the control size while the kFace borders, which hold the
      // arrow on the right, keep their size.
      MRender::DrawImageFrameMID(canvas, m_image, CRect(0, 0, m_rect.Width(), m_rect.Height()),
                                 frame * m_frame_width, 0, m_frame_width, m_frame_height, kFaceLeft,
                                 kFaceTop, kFaceRight, kFaceBottom);
    }
    // With no selection only the face is drawn.
    if (m_sel < 0) return;
    canvas.DrawText(m_items[m_sel].text, TextBox(), GetFontSpec(),
                    i == 3 ? kDisabledText : m_text_color,
                    TextFormat{kAlignLeft, kAlignVCenter, false, true});
  });
}
