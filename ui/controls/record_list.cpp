// CRecordList: rows, scrolling (the bar's position is the pixels scrolled, so
// a wheel notch or a step of the bar moves one row), drawing of the visible
// rows only, and the in-place delay editor.
#include "QorUI/record_list.h"

#include <algorithm>

#include "QorUI/manager.h"
#include "QorUI/scroll_bar.h"
#include "QorUI/text.h"
#include "controls/control_helpers.h"

namespace {
// Text colour for every row column and for the delay editor.
constexpr ARGB kRowText = 0xFFFFFFFF;
}  // namespace

// The editor's callback always force-closes, passing its own commit flag through.
CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_select_color(Manager::GetSelectColor()),
      m_hover_color(Manager::GetSelectColor()),
      m_editor(std::make_unique<controls::InlineEditor>(
          [this](bool commit) { CloseEditor(true, commit); })) {
  m_halign = kAlignCenter;
}

CRecordList::~CRecordList() = default;

// Appends, then moves the bar to its range. The range is the pixel count beyond the view, so this
// shows the last row.
int CRecordList::AddString(const std::string& text, int event_type, int value, int delay) {
  const int index = InsertString(GetItemCount(), text, event_type, value, delay);
  CScrollVertical* bar = GetScrollVertical();
  bar->SetPos(bar->GetRange());
  return index;
}

int CRecordList::InsertString(int index, const std::string& text, int event_type, int value,
                              int delay) {
  // Any index outside the list appends.
  if (index < 0 || index >= GetItemCount()) index = GetItemCount();
  // The editor is closed before rows move, because m_edit_row is a row index.
  CloseEditor(true);
  auto item = std::make_unique<RecordItem>();
  item->text = text;
  item->event_type = event_type;
  item->value = value;
  item->delay = delay;
  m_items.insert(m_items.begin() + index, std::move(item));
  // The selection follows its item. With the selection on 3, an insert at 2 moves it to 4.
  if (m_sel >= index) ++m_sel;
  m_hover = -1;
  UpdateScrollBar();
  UpdateControl(1);
  return index;
}

void CRecordList::SetEventWords(const std::string& down, const std::string& up) {
  m_word_down = down;
  m_word_up = up;
  UpdateControl(1);
}

// Only the last row's delay is set; returns false on an empty list.
bool CRecordList::UpdateDelayTime(int delay) {
  if (m_items.empty()) return false;
  m_items.back()->delay = delay;
  UpdateControl(1);
  return true;
}

int CRecordList::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  CloseEditor(true);
  // Deleting clears selection and hover instead of shifting them.
  m_hover = m_sel = -1;
  m_items.erase(m_items.begin() + index);
  UpdateScrollBar();
  UpdateControl(1);
  return 1;
}

int CRecordList::DeleteAllItems() {
  CloseEditor(true);
  m_hover = m_sel = -1;
  m_items.clear();
  UpdateScrollBar();
  UpdateControl(1);
  return 1;
}

// Only the two pointers swap; the selection index and the display are left as they are.
void CRecordList::SwapItem(int a, int b) {
  if (a < 0 || b < 0 || a >= GetItemCount() || b >= GetItemCount() || a == b) return;
  CloseEditor(true);
  std::swap(m_items[a], m_items[b]);
}

// The pointers stay owned by the list and die when their row is deleted.
std::vector<RecordItem*> CRecordList::GetRecordItems() const {
  std::vector<RecordItem*> out;
  out.reserve(m_items.size());
  for (auto& item : m_items) out.push_back(item.get());
  return out;
}

// -1 clears the selection. The non-forced close shuts an editor whose row is no longer the
// selected one.
int CRecordList::SetCurSel(int index) {
  if (index < -1 || index >= GetItemCount()) return 0;
  if (index == m_sel) return 1;
  m_sel = index;
  CloseEditor(false);
  UpdateControl(1);
  return 1;
}

// The bar position is clamped to what can actually scroll. With 500 pixels of rows in a 200-pixel
// view, the shift stays within 0..300.
int CRecordList::GetScrollShift() const {
  return std::clamp(GetScrollVertical()->GetPos(), 0,
                    std::max(ContentHeight() - m_rect.Height(), 0));
}

// The view scrolls only enough to show the whole row. For example, with 20-pixel rows, a 100-pixel
// view and shift 0, row 7 (top 140) needs its bottom 160 in view, so the shift becomes 60.
void CRecordList::EnsureVisible(int index) {
  if (index < 0 || index >= GetItemCount()) return;
  CScrollVertical* bar = GetScrollVertical();
  const int top = index * m_row_height;
  const int shift = GetScrollShift();
  int to = shift;
  if (top < shift) {
    to = top;
  } else if (top + m_row_height > shift + m_rect.Height()) {
    to = top + m_row_height - m_rect.Height();
  }
  if (to == shift) return;
  CloseEditor(true);
  bar->SetPos(to);
  m_hover = -1;
  UpdateControl(1);
}

void CRecordList::UpdateScrollBar() {
  CScrollVertical* bar = GetScrollVertical();
  // The range is the hidden height and one bar step is one row. The bar is hidden when every row
  // fits.
  const int beyond = std::max(ContentHeight() - m_rect.Height(), 0);
  bar->SetRange(beyond);
  bar->SetStep(m_row_height);
  bar->SetControlVisible(beyond > 0);
}

// The scroll bar takes its place at the first placement.
void CRecordList::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  SetControlRect(m_rect);
}

void CRecordList::SetControlRect(CRect rect) {
  CloseEditor(true);
  // The position is kept across the resize and set back once UpdateScrollBar has given the bar its
  // new range.
  const int pos = GetScrollVertical()->GetPos();
  MPanel::SetControlRect(rect);
  UpdateScrollBar();
  GetScrollVertical()->SetPos(pos);
}

void CRecordList::SetControlVisible(int visible) {
  if (!visible) CloseEditor(true);
  MPanel::SetControlVisible(visible);
}

int CRecordList::SetControlFocus(int focus) {
  if (!focus) CloseEditor(true);
  return MPanel::SetControlFocus(focus);
}

LRESULT CRecordList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // A position change reported by child 1 moves the rows. The editor, boxed at the old offset, is
  // closed and the stale hover is dropped.
  if (id == 1 && code == kNotifyPositionChanged) {
    CloseEditor(true);
    m_hover = -1;
    UpdateControl(1);
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

int CRecordList::RowAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt) || m_row_height <= 0) return -1;
  if (GetScrollVertical()->IsVisible() && pt.x >= m_rect.right - kScrollThickness) return -1;
  // The scroll shift is added to the pointer's offset. With shift 30 and 20-pixel rows, y 15
  // inside the list hits row (15+30)/20 = 2.
  const int row = (pt.y - m_rect.top + GetScrollShift()) / m_row_height;
  return row < GetItemCount() ? row : -1;
}

bool CRecordList::IsEditing() const {
  return m_edit_row >= 0 && m_editor->IsOpen();
}

void CRecordList::OpenEditor() {
  // Opening needs editing enabled, a selection and a row under the pointer. A press sets both
  // before calling this.
  if (!m_edit_enabled || !m_enabled || m_sel < 0 || m_hover < 0) return;
  if (IsEditing()) {
    if (m_edit_row == m_sel) return;
    CloseEditor(true);
  }
  // The box covers the delay column of the selected row in window coordinates, less the scroll
  // shift.
  const int top = m_rect.top + m_sel * m_row_height - GetScrollShift();
  const CRect box(m_rect.left + kDelayLeft, top, m_rect.left + kDelayRight, top + m_row_height);
  // m_edit_row is set only if the editor actually opened.
  if (m_editor->Open(*this, box, std::to_string(m_items[m_sel]->delay), GetFontSpec(),
                     controls::EditorStyle(kRowText, controls::EntryFrame::kOwn, kAlignCenter)))
    m_edit_row = m_sel;
}

void CRecordList::CloseEditor(bool force, bool commit) {
  // A non-forced close keeps the editor while its row is still selected.
  if (!IsEditing() || (!force && m_edit_row == m_sel)) return;
  const int row = m_edit_row;
  std::string text = m_editor->Text();
  // The edit state is cleared and the editor hidden before anything is applied. A call made during
  // this one then sees no open edit.
  m_edit_row = -1;
  m_editor->Hide();
  // Rows past the current count are not written.
  if (!commit || row >= GetItemCount()) return;
  // Empty text stores kEmptyDelay.
  if (text.empty()) text = std::to_string(kEmptyDelay);
  const int delay = text::ParseDecimal(text);
  // An unchanged value sends no kNotifyEditEnded; otherwise the row index goes in lParam.
  if (delay == m_items[row]->delay) return;
  m_items[row]->delay = delay;
  UpdateControl(1);
  SendMessageW(kNotifyEditEnded, 0, row);
}

int CRecordList::OnControlMouseMove(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (row != m_hover) {
    m_hover = row;
    UpdateControl(1);
  }
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CRecordList::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_hover = RowAt(pt);
  // A press selects the row under the pointer, or -1 on empty space.
  const bool changed = m_sel != m_hover;
  m_sel = m_hover;
  const int x = pt.x - m_rect.left;
  // A press in the delay column opens the editor; elsewhere it closes one left on another row.
  if (m_sel >= 0 && x >= kDelayLeft && x < kDelayRight)
    OpenEditor();
  else
    CloseEditor(false);
  if (changed) UpdateControl(1);
  // kNotifyPressed is sent on every press inside, even when the selection stays the same or is -1.
  SendMessageW(kNotifyPressed, static_cast<WPARAM>(m_sel));
  return 1;
}

int CRecordList::OnControlLButtonUp(UINT, CPoint pt) {
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CRecordList::OnControlRButtonUp(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_hover = RowAt(pt);
  const bool changed = m_sel != m_hover;
  m_sel = m_hover;
  CloseEditor(false);
  if (changed) UpdateControl(1);
  // A right-click notifies only when it lands on a row.
  if (m_sel >= 0) SendMessageW(kNotifyRightClick, static_cast<WPARAM>(m_sel));
  return 1;
}

int CRecordList::OnControlScroll(int, UINT flags, CPoint pt) {
  // When every row fits, the wheel is not handled and 0 is returned.
  if (ContentHeight() <= m_rect.Height()) return 0;
  CScrollVertical* bar = GetScrollVertical();
  CloseEditor(true);
  // Nonzero flags scroll one row down, zero one row up, measured from the clamped shift.
  bar->SetPos(GetScrollShift() + (flags ? m_row_height : -m_row_height));
  // The highlight stays under the pointer, on the row that moved there.
  m_hover = RowAt(pt);
  UpdateControl(1);
  return 1;
}

void CRecordList::DrawControl(Canvas& dc, const CRect&) {
  const int h = m_row_height;
  const int width = m_rect.Width() - kScrollThickness;
  if (width <= 0 || h <= 0 || m_rect.Height() <= 0) return;
  const int shift = GetScrollShift();
  // Only the visible rows are cached, starting at the first partly shown one. With 20-pixel rows,
  // shift 45 and a 100-pixel view: first is 2, last is at most 7, and rest is 5 pixels of row 2
  // hidden above the top.
  const int first = std::max(shift / h, 0);
  const int last = std::min((m_rect.Height() + shift) / h, GetItemCount() - 1);
  const int rows = std::max(last - first + 1, 1);
  const int rest = shift % h;
  // The row cache is rebuilt only when GetUpdate() is false; otherwise the existing cache is
  // copied again.
  if (!GetUpdate()) {
    Canvas& mem = UpdateMemDC(dc, width, rows * h);
    mem.FillSolidRect(mem.Bounds(), RGB(0xFF, 0xFF, 0xFF));
    mem.DrawCanvas(dc, CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom),
                   CPoint(0, rest));
    const FontSpec font{Manager::GetFontName(), m_font_size, m_font_style};
    const TextFormat centred{kAlignCenter, kAlignVCenter, false, true};
    for (int i = first; i <= last; ++i) {
      RecordItem& item = *m_items[i];
      const int top = (i - first) * h;
      // item.rect is set in cache coordinates, not window coordinates.
      item.rect = CRect(0, top, width, top + h);
      if (i == m_sel)
        mem.DrawRect(CRect(0, top, width - 1, top + h), m_select_color, 1);
      else if (i == m_hover)
        mem.DrawRect(CRect(0, top, width - 1, top + h), m_hover_color, 1);
      mem.DrawText(item.text, CRect(kTextLeft, top, kTextRight, top + h), font, kRowText, centred);
      // Event type 2 shows the down word and 3 the up word; any other type shows none.
      const std::string* word = item.event_type == 2   ? &m_word_down
                                : item.event_type == 3 ? &m_word_up
                                                       : nullptr;
      if (word)
        mem.DrawText(*word, CRect(kEventLeft, top, kEventRight, top + h), font, kRowText, centred);
      mem.DrawText(std::to_string(item.delay), CRect(kDelayLeft, top, kDelayRight, top + h), font,
                   kRowText, centred);
    }
  }
  // Only what the cache holds is copied: an empty part must not clear the window.
  const int shown = std::min(m_rect.Height(), GetMemDC().Height() - rest);
  if (shown > 0) dc.DrawCanvas(GetMemDC(), CRect(0, rest, width, rest + shown), m_rect.TopLeft());
}
