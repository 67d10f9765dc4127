// The drop-down of MComboBox: its popup window and the list of rows in it.
#include <algorithm>

#include "QorUI/combo_box.h"
#include "QorUI/manager.h"
#include "QorUI/scroll_bar.h"

namespace {
// Builds the drop-down of a combo box. CComboBoxWnd creates one CComboBoxList, inset top and
// bottom by the popup margin, points it at the combo and copies the combo's font and text colour.
// It then sends the list's pick notices back to the combo and tells the combo when the popup
// window goes. The list keeps a top row m_top and a hover row m_hover. Keys, the wheel, SetTop and
// position notices from child 1 move the top row, and UpdateBar sizes the bar to the rows that do
// not fit. Rows are kRowHeight tall and drawn from m_top, and the hovered row is filled with the
// select colour.
constexpr int kIconSize = 20;
constexpr int kIconGap = 6;
constexpr UINT kListId = 100;
}  // namespace

void CComboBoxWnd::InitUI(CRect client) {
  auto list =
      std::make_unique<CComboBoxList>(this, kListId,
                                      CRect(client.left, client.top + MComboBox::kPopupMargin,
                                            client.right, client.bottom - MComboBox::kPopupMargin));
  list->SetSource(m_combo);
  if (m_combo) {
    list->SetFont(m_combo->GetTextFont().c_str(), m_combo->GetFontWidth(), m_combo->GetFontStyle());
    list->SetTextColor(m_combo->GetTextColor());
  }
  // AddControl takes ownership of the list; m_list is only a borrowed pointer, dropped again in
  // PostNcDestroy.
  m_list = static_cast<CComboBoxList*>(AddControl(std::move(list)));
}

LRESULT CComboBoxWnd::OnMessage(UINT, UINT code, WPARAM wParam, LPARAM lParam) {
  if (code == kNotifyClicked && lParam == CComboBoxList::kPickedCode && m_combo)
    m_combo->OnItemPicked(static_cast<int>(wParam));
  return 0;
}

void CComboBoxWnd::PostNcDestroy() {
  // The list went with the window, so the pointer is cleared before the combo hears that the
  // drop-down closed.
  m_list = nullptr;
  if (m_combo) m_combo->OnDropDownClosed();
}

CComboBoxList::CComboBoxList(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
  // A step of 1 makes bar positions count rows, the same unit as m_top.
  GetScrollVertical()->SetStep(1);
}

void CComboBoxList::SetSource(const MComboBox* combo) {
  m_combo = combo;
  const int selected = combo ? combo->GetCurSel() : -1;
  m_top = 0;
  // The selected item is among the rows shown at first, marked as the row
  // the keys start from.
  m_hover = selected;
  // The selected item ends up on the last visible row, e.g. 5 visible rows and selection 7 give
  // SetTop(3), showing rows 3 to 7.
  if (selected >= VisibleRows()) SetTop(selected - VisibleRows() + 1);
  UpdateBar();
}

void CComboBoxList::SetHoverRow(int row) {
  // Clamped into the item range; on an empty list the range is [0, 0] and the next line returns.
  row = std::clamp(row, 0, std::max(Count() - 1, 0));
  if (Count() == 0 || row == m_hover) return;
  m_hover = row;
  if (row < m_top) SetTop(row);
  if (row >= m_top + VisibleRows()) SetTop(row - VisibleRows() + 1);
  UpdateControl(1);
}

int CComboBoxList::OnControlKeyDown(UINT key, UINT, UINT flags) {
  if (flags != 0) return 0;
  switch (key) {
    case VK_UP:
      // With no hover row (-1), Up starts at row 0 instead of going to -2.
      SetHoverRow(m_hover < 0 ? 0 : m_hover - 1);
      return 1;
    case VK_DOWN:
      SetHoverRow(m_hover + 1);
      return 1;
    case VK_HOME:
      SetHoverRow(0);
      return 1;
    case VK_END:
      SetHoverRow(Count() - 1);
      return 1;
    case VK_RETURN:
    case VK_SPACE:
      if (m_hover >= 0 && m_hover < Count())
        SendMessageW(kNotifyClicked, static_cast<WPARAM>(m_hover), kPickedCode);
      return 1;
    default:
      return 0;
  }
}

int CComboBoxList::VisibleRows() const {
  // At least one row, so the scroll and clamp arithmetic never works with zero; e.g. 100 px over
  // 20 px rows gives 5.
  return std::max(m_rect.Height() / MComboBox::kRowHeight, 1);
}

void CComboBoxList::UpdateBar() {
  CScrollVertical* bar = GetScrollVertical();
  // The rows that do not fit, e.g. 12 items with 5 visible give a range of 7, and no bar when
  // everything fits.
  const int spare = std::max(Count() - VisibleRows(), 0);
  bar->SetRange(spare);
  bar->SetPos(m_top);
  bar->SetControlVisible(spare > 0);
}

void CComboBoxList::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  SetControlRect(m_rect);
}

void CComboBoxList::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  UpdateBar();
}

void CComboBoxList::SetTop(int top) {
  // The highest top still fills the view, so the last page never shows blank rows below the items.
  top = std::clamp(top, 0, std::max(Count() - VisibleRows(), 0));
  if (top == m_top) return;
  m_top = top;
  GetScrollVertical()->SetPos(top);
  UpdateControl(1);
}

LRESULT CComboBoxList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // A position notice from child 1 takes the top row as given, without clamping or setting the bar
  // again.
  if (id == 1 && code == kNotifyPositionChanged) {
    m_top = static_cast<int>(wParam);
    UpdateControl(1);
    return 0;
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

int CComboBoxList::RowAt(CPoint pt) const {
  if (!m_rect.PtInRect(pt)) return -1;
  // Example: top 3, a point 45 px below the list's top with 20 px rows gives row 3 + 2 = 5, or -1
  // past the last item.
  const int row = m_top + (pt.y - m_rect.top) / MComboBox::kRowHeight;
  return row < Count() ? row : -1;
}

int CComboBoxList::OnControlMouseMove(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (row != m_hover) {
    m_hover = row;
    UpdateControl(1);
  }
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CComboBoxList::OnControlLButtonDown(UINT, CPoint pt) {
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int CComboBoxList::OnControlLButtonUp(UINT, CPoint pt) {
  const int row = RowAt(pt);
  if (row < 0) return 0;
  SendMessageW(kNotifyClicked, static_cast<WPARAM>(row), kPickedCode);
  return 1;
}

int CComboBoxList::OnControlScroll(int, UINT flags, CPoint) {
  // Nonzero flags scroll one row down, zero one row up; SetTop clamps both ends.
  SetTop(m_top + (flags ? 1 : -1));
  return 1;
}

void CComboBoxList::DrawControl(Canvas& dc, const CRect&) {
  // Near the end fewer rows than fit remain, e.g. 12 items from top 10 draw only 2.
  const int rows = std::min(VisibleRows(), Count() - m_top);
  // When the bar shows, row fills and text stop short of it.
  const int bar = GetScrollVertical()->IsVisible() ? kScrollThickness : 0;
  for (int k = 0; k < rows; ++k) {
    const int index = m_top + k;
    const ComboItem* item = m_combo->GetItem(index);
    const CRect row(m_rect.left, m_rect.top + k * MComboBox::kRowHeight, m_rect.right - bar,
                    m_rect.top + (k + 1) * MComboBox::kRowHeight);
    if (index == m_hover) dc.FillRect(row, Manager::GetSelectColor());
    int left = row.left + kTextInset;
    if (item->icon) {
      const CRect icon(CPoint(left, row.top + (row.Height() - kIconSize) / 2),
                       CSize(kIconSize, kIconSize));
      dc.DrawImage(*item->icon, icon, CRect(0, 0, item->icon->Width(), item->icon->Height()));
      left = icon.right + kIconGap;
    }
    dc.DrawText(item->text, CRect(left, row.top, row.right - kTextInset, row.bottom), GetFontSpec(),
                item->color ? item->color : m_text_color,
                TextFormat{kAlignLeft, kAlignVCenter, false, true});
  }
}
