// DListBox and MListBox: rows, selection, pixel scrolling through the
// container's vertical bar, drawing, and the in-place rename editor.
#include "QorUI/list_box.h"

#include <algorithm>

#include "QorUI/manager.h"
#include "QorUI/paint_manager.h"
#include "QorUI/render.h"
#include "QorUI/scroll_bar.h"
#include "controls/control_helpers.h"

namespace {
constexpr int kEditInsetLeft = 3;
constexpr int kEditInsetRight = 6;
constexpr int kEditorInsetY = 4;
constexpr int kEditingFrame = 2;
}  // namespace

// Hover and selection fill both start at the manager's select colour; the editor's callback runs
// CloseEditor with the flag it passes.
DListBox::DListBox(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_hover_color(Manager::GetSelectColor()),
      m_select_color(Manager::GetSelectColor()),
      m_editor(
          std::make_unique<controls::InlineEditor>([this](bool commit) { CloseEditor(commit); })) {}

DListBox::~DListBox() = default;

int DListBox::AddString(const char* text, long data, int image) {
  return InsertString(-1, text, data, image);
}

// An open rename is dropped since row indices shift; an index outside 0..count, such as
// AddString's -1, appends.
int DListBox::InsertString(int index, const char* text, long data, int image) {
  CloseEditor(false);
  if (index < 0 || index > GetItemCount()) index = GetItemCount();
  m_items.insert(m_items.begin() + index, Item{text ? text : "", data, image, {}});
  // The selection follows its item: with row 3 selected, inserting at 2 moves it to 4.
  if (m_sel >= index) ++m_sel;
  m_hover = -1;
  UpdateScroll();
  UpdateControl(1);
  return index;
}

// Out of range reads as 0, the same as stored data 0.
long DListBox::GetItemData(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].data : 0;
}

int DListBox::SetItemData(int index, long data) {
  if (index < 0 || index >= GetItemCount()) return 0;
  m_items[index].data = data;
  return 1;
}

std::string DListBox::GetItemText(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].text : std::string();
}

int DListBox::ModifyItemString(int index, const char* text) {
  if (index < 0 || index >= GetItemCount()) return 0;
  m_items[index].text = text ? text : "";
  UpdateControl(1);
  return 1;
}

int DListBox::SetItemNote(int index, const std::string& note) {
  if (index < 0 || index >= GetItemCount()) return 0;
  m_items[index].note = note;
  UpdateControl(1);
  return 1;
}

std::string DListBox::GetItemNote(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].note : std::string();
}

FontSpec DListBox::GetNoteFont() const {
  FontSpec font = GetFontSpec();
  // Three smaller but at least 9: 14 gives 11, 10 gives 9.
  font.size = std::max(font.size - 3, 9);
  return font;
}

int DListBox::FindString(const std::string& text) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].text == text) return i;
  return -1;
}

int DListBox::FindItemData(long data) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].data == data) return i;
  return -1;
}

int DListBox::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  CloseEditor(false);
  m_items.erase(m_items.begin() + index);
  // A deleted selection becomes none; one below moves up: selecting 5 and deleting 2 leaves 4.
  if (m_sel == index)
    m_sel = -1;
  else if (m_sel > index)
    --m_sel;
  m_hover = -1;
  UpdateScroll();
  UpdateControl(1);
  return 1;
}

void DListBox::DeleteAllItems() {
  CloseEditor(false);
  m_items.clear();
  m_sel = m_hover = -1;
  UpdateScroll();
  UpdateControl(1);
}

int DListBox::SwapItem(int a, int b) {
  if (a < 0 || b < 0 || a >= GetItemCount() || b >= GetItemCount() || a == b) return 0;
  CloseEditor(false);
  // The selection stays on the index, so it now shows the other item.
  std::swap(m_items[a], m_items[b]);
  UpdateControl(1);
  return 1;
}

CRect DListBox::RowRect(int index) const {
  // Control-relative, shifted by the scroll offset: height 24, offset 30 and row 2 give top 18.
  const int top = index * m_item_height - m_offset;
  return CRect(0, top, ViewWidth(), top + m_item_height);
}

CRect DListBox::GetItemRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return CRect();
  CRect r = RowRect(index);
  r.OffsetRect(m_rect.TopLeft());
  return r;
}

int DListBox::ViewWidth() const {
  return m_rect.Width() - (GetScrollVertical()->IsVisible() ? kScrollThickness : 0);
}

int DListBox::RowAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt) || pt.x - m_rect.left >= ViewWidth() || m_item_height <= 0) return -1;
  // y 50 below the top with offset 30 and height 24 gives row 80 / 24 = 3; points over the bar or
  // past the last row give -1.
  const int row = (pt.y - m_rect.top + m_offset) / m_item_height;
  return row < GetItemCount() ? row : -1;
}

int DListBox::SetCurSel(int index) {
  // -1 clears the selection; other out-of-range values are refused with 0.
  if (index < -1 || index >= GetItemCount()) return 0;
  if (index != m_sel) {
    m_sel = index;
    UpdateControl(1);
  }
  return 1;
}

int DListBox::SetCurData(long data) {
  const int index = FindItemData(data);
  return index < 0 ? 0 : SetCurSel(index);
}

void DListBox::SetItemHeight(int height) {
  if (height <= 0 || height == m_item_height) return;
  m_item_height = height;
  UpdateScroll();
  UpdateControl(1);
}

int DListBox::SetEditImage(const char* file, int frames) {
  if (!m_manager || !file) return 0;
  ImgResInfo* info = m_manager->AddImgResInfo(file, frames);
  if (!info) return 0;
  m_edit_image = info->image.get();
  // Frames lie side by side in the image, each Width() / frames wide; fewer than one frame counts
  // as one.
  m_edit_frames = std::max(frames, 1);
  return 1;
}

void DListBox::UpdateScroll() {
  // Range is the overflow, never negative: content 240 in a 200-pixel view gives 40, and the
  // offset is clamped into 0..40 so shrinking content never leaves it past the end.
  const int range = std::max(ContentHeight() - m_rect.Height(), 0);
  m_offset = std::clamp(m_offset, 0, range);
  CScrollVertical* bar = GetScrollVertical();
  bar->SetRange(range);
  bar->SetStep(m_item_height);
  bar->SetPos(m_offset);
  bar->SetControlVisible(range > 0);
}

void DListBox::ScrollTo(int offset) {
  offset = std::clamp(offset, 0, std::max(ContentHeight() - m_rect.Height(), 0));
  if (offset == m_offset) return;
  m_offset = offset;
  // Another row lies under the pointer now; a wheel scroll finds it at once, others at the
  // next move.
  m_hover = -1;
  GetScrollVertical()->SetPos(offset);
  UpdateControl(1);
}

void DListBox::SetTopOffset(int offset) {
  ScrollTo(offset);
}

void DListBox::EnsureVisible(int index) {
  if (index < 0 || index >= GetItemCount()) return;
  const int top = index * m_item_height;
  // Scrolls the least needed: height 24, view 200, offset 0 and row 9 end at 240, so the offset
  // becomes 40, aligning its bottom with the view's.
  if (top < m_offset) {
    ScrollTo(top);
  } else if (top + m_item_height > m_offset + m_rect.Height()) {
    ScrollTo(top + m_item_height - m_rect.Height());
  }
}

// The scroll bar takes its place at the first placement.
void DListBox::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  SetControlRect(m_rect);
}

void DListBox::SetControlRect(CRect rect) {
  // The editor sits at the row's old position, so a move or resize commits the rename first.
  CloseEditor(true);
  MPanel::SetControlRect(rect);
  UpdateScroll();
}

void DListBox::SetControlVisible(int visible) {
  if (!visible) CloseEditor(true);
  MPanel::SetControlVisible(visible);
}

int DListBox::SetControlFocus(int focus) {
  if (!focus) CloseEditor(true);
  return MPanel::SetControlFocus(focus);
}

LRESULT DListBox::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // A position change from child 1 takes its wParam as the new pixel offset, commits any rename
  // and drops the hover.
  if (id == 1 && code == kNotifyPositionChanged) {
    CloseEditor(true);
    m_offset = static_cast<int>(wParam);
    m_hover = -1;
    UpdateControl(1);
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

bool DListBox::IsEditing() const {
  return m_edit_row >= 0 && m_editor->IsOpen();
}

CRect DListBox::TextArea(const CRect& row) const {
  // Text starts after the inset, and after the icon and a gap when a row image is set.
  const int left = kTextInset + (m_image ? m_frame_width + kIconGap : 0);
  return CRect(row.left + left, row.top, row.right - kEditInsetRight, row.bottom);
}

void DListBox::ShowEdit() {
  // Needs renaming enabled, a selection and no open editor; the row is scrolled into view first so
  // the editor is placed where it is drawn.
  if (!m_edit_enabled || m_sel < 0 || IsEditing()) return;
  EnsureVisible(m_sel);
  CRect area = TextArea(RowRect(m_sel));
  area.DeflateRect(0, kEditorInsetY);
  area.OffsetRect(m_rect.TopLeft());
  // With an edit image the list draws the editing frame itself, so the editor draws none.
  const controls::EntryFrame frame =
      m_edit_image ? controls::EntryFrame::kNone : controls::EntryFrame::kOwn;
  if (!m_editor->Open(*this, area, m_items[m_sel].text, GetFontSpec(),
                      controls::EditorStyle(m_text_color, frame)))
    return;
  m_edit_row = m_sel;
  UpdateControl(1);
}

void DListBox::HideEdit() {
  CloseEditor(true);
}

void DListBox::CloseEditor(bool commit) {
  if (!IsEditing()) return;
  const int row = m_edit_row;
  const std::string text = m_editor->Text();
  // The row is cleared before Hide, so any CloseEditor reached during Hide returns at IsEditing.
  m_edit_row = -1;
  m_editor->Hide();
  UpdateControl(1);
  // Only a commit that changes the text of a row still present is stored and notified, with the
  // row in lParam.
  if (!commit || row >= GetItemCount() || text == m_items[row].text) return;
  m_items[row].text = text;
  SendMessageW(kNotifyEditEnded, 0, row);
}

int DListBox::OnControlMouseMove(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (row != m_hover) {
    m_hover = row;
    UpdateControl(1);
  }
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int DListBox::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  const int row = RowAt(pt);
  // The rename is committed before the selection moves away from it.
  CloseEditor(true);
  // A press on empty space still arms the button-up, but changes no selection.
  m_pressed = 1;
  if (row < 0) return 1;
  SetCurSel(row);
  SendMessageW(kNotifyPressed, static_cast<WPARAM>(row));
  return 1;
}

int DListBox::OnControlLButtonUp(UINT, CPoint pt) {
  const bool pressed = m_pressed;
  m_pressed = 0;
  const int row = RowAt(pt);
  // A click needs the press to have started here and the release to be on a row, which may differ
  // from the pressed one.
  if (!m_enabled || !pressed || row < 0) return m_rect.PtInRect(pt) ? 1 : 0;
  if (m_notify_click) SendMessageW(kNotifyClicked, static_cast<WPARAM>(row));
  return 1;
}

int DListBox::OnControlRButtonUp(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (!m_enabled || row < 0) return 0;
  CloseEditor(true);
  SetCurSel(row);
  SendMessageW(kNotifyRightClick, static_cast<WPARAM>(m_sel));
  return 1;
}

int DListBox::OnControlScroll(int, UINT flags, CPoint pt) {
  if (ContentHeight() <= m_rect.Height()) return 0;
  CloseEditor(true);
  // Nonzero flags scroll one row down, zero one row up; with no overflow the wheel is refused with
  // 0.
  ScrollTo(m_offset + (flags ? m_item_height : -m_item_height));
  // The highlight stays under the pointer, on the row that moved there.
  const int row = RowAt(pt);
  if (row != m_hover) {
    m_hover = row;
    UpdateControl(1);
  }
  return 1;
}

void DListBox::DrawControl(Canvas& dc, const CRect&) {
  controls::DrawInPlace(*this, dc, [this](Canvas& canvas) {
    const int height = m_rect.Height();
    canvas.Save();
    canvas.IntersectClip(CRect(0, 0, ViewWidth(), height));
    // Starts at the first row reaching into view: offset 30 and height 24 start at row 1, top -6,
    // and the loop ends at the first row below the bottom.
    for (int i = std::max(m_offset / std::max(m_item_height, 1), 0); i < GetItemCount(); ++i) {
      const CRect row = RowRect(i);
      if (row.top >= height) break;
      const CRect fill(row.left + 1, row.top, row.right - 1, row.bottom);
      if (i == m_edit_row && m_edit_image) {
        // The field's editing frame, whose fill the entry over it continues.
        const int fw = m_edit_image->Width() / m_edit_frames;
        // The frame index is capped by the frame count: with 2 frames, frame 1 is used.
        const int frame = std::min(kEditingFrame, m_edit_frames - 1);
        MRender::DrawImageFrame(
            canvas, m_edit_image,
            CRect(row.left + kEditInsetLeft, row.top, row.right - kEditInsetRight, row.bottom),
            frame * fw, 0, fw, m_edit_image->Height(), kEditCorner);
      } else if (i == m_sel) {
        canvas.FillRect(fill, m_select_color);
      } else if (i == m_hover) {
        canvas.FillRect(fill, m_hover_color);
      }
      if (m_image) {
        // The selected row shows the image's second frame when there is one.
        const int frame = (i == m_sel && m_frames > 1) ? 1 : 0;
        const CRect icon(
            CPoint(row.left + kTextInset, row.top + (m_item_height - m_frame_height) / 2),
            CSize(m_frame_width, m_frame_height));
        canvas.DrawImage(*m_image, icon, GetFrameRect(frame));
      }
      CRect text_area = TextArea(row);
      // The note sits at the right of the text area, its measured width plus 1 capped at
      // kNoteMaxWidth, and the text is cut short before it; on the row being renamed it is hidden.
      if (!m_items[i].note.empty() && i != m_edit_row) {
        const FontSpec small = GetNoteFont();
        const int width =
            std::min(Canvas::MeasureText(m_items[i].note, small).cx + 1, kNoteMaxWidth);
        const CRect note(text_area.right - width, row.top, text_area.right, row.bottom);
        canvas.DrawText(m_items[i].note, note, small, (m_text_color & 0x00FFFFFF) | 0x99000000,
                     TextFormat{kAlignRight, kAlignVCenter, false, true});
        text_area.right = note.left - kIconGap;
      }
      canvas.DrawText(m_items[i].text, text_area, GetFontSpec(), m_text_color,
                   TextFormat{kAlignLeft, kAlignVCenter, false, true});
    }
    canvas.Restore();
  });
}

MListBox::MListBox(MObject* parent, UINT id, CRect rect, int visible)
    : DListBox(parent, id, rect, visible) {
  // Single clicks send no notification; double clicks send kNotifyDoubleClick with the row
  // instead.
  m_notify_click = false;
  SetDblClk(1);
}

int MListBox::OnControlLButtonDblClk(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (!m_enabled || row < 0) return 0;
  SendMessageW(kNotifyDoubleClick, static_cast<WPARAM>(row));
  return 1;
}
