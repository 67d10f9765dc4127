// MTabCtrl: tab layout, selection with page switching, and each item drawn
// in the look of its state (with a cross-fade into the selected one).
#include "QorUI/tab_ctrl.h"

#include <algorithm>
#include <cstring>

#include "QorUI/manager.h"
#include "QorUI/paint_manager.h"
#include "QorUI/panel.h"
#include "QorUI/render.h"

namespace {
// Timer id that MTabCtrl passes to the manager's SetTimer and KillTimer for the cross-fade into a
// newly selected tab.
constexpr UINT kAnimateKey = 100;
// Number of timer ticks in one fade; at the 30 ms interval set in SetSelectItem, a fade lasts
// about 300 ms.
constexpr int kAnimateSteps = 10;

// A null or empty file name gives no image, so tabs and marks can be set up without artwork;
// otherwise the file is looked up under the skin path and the shared_ptr takes ownership of what
// the renderer loads.
std::shared_ptr<Image> LoadSkinImage(const char* file) {
  if (!file || !*file) return nullptr;
  return std::shared_ptr<Image>(MRender::LoadImageFromFile(Manager::GetSkinPath(file)));
}
}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1) {}

// Builds the item, appends it and re-lays out every tab. The width is the explicit `width` if
// positive, else one icon frame's width, else m_default_item_width. The returned index is the new
// last position.
int MTabCtrl::InsertItem(UINT id, const char* text, const char* icon_file, MControl* page,
                         int frames, int width) {
  TabItemInfo item;
  item.id = id;
  item.text = text ? text : "";
  item.page = page;
  // A non-positive frame count falls back to three frames, one each for normal, hover and
  // selected.
  item.frames = frames == -1 || frames <= 0 ? 3 : frames;
  item.image = LoadSkinImage(icon_file);
  if (item.image) {
    // The icon is a horizontal strip of equal frames: a 90 px wide image with 3 frames gives
    // frame_width 30.
    item.frame_width = item.image->Width() / item.frames;
    item.frame_height = item.image->Height();
  }
  const int w = width > 0 ? width : item.frame_width > 0 ? item.frame_width : m_default_item_width;
  item.width = w;
  // Only the width is known here; RefreshItems gives the rectangle its position and height.
  item.rect = CRect(0, 0, w, 0);
  m_items.push_back(std::move(item));
  RefreshItems();
  return static_cast<int>(m_items.size()) - 1;
}

// An index out of range is ignored.
void MTabCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return;
  m_items.erase(m_items.begin() + index);
  // Deleting the selected tab leaves nothing selected. Deleting a tab before it shifts the
  // selection down so the same tab stays selected: with selected 3, deleting 1 gives 2.
  if (m_selected == index) m_selected = -1;
  if (m_selected > index) --m_selected;
  RefreshItems();
}

// The pointer refers into m_items and stays valid only until an item is inserted or deleted.
TabItemInfo* MTabCtrl::GetItemInfo(int index) {
  return index >= 0 && index < GetItemCount() ? &m_items[index] : nullptr;
}

// An index out of range gives 0.
UINT MTabCtrl::GetItemID(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].id : 0;
}

void MTabCtrl::SetItemText(int index, const std::string& text) {
  if (TabItemInfo* item = GetItemInfo(index)) {
    item->text = text;
    UpdateControl(1);
  }
}

void MTabCtrl::SetItemVisible(int index, int visible) {
  if (TabItemInfo* item = GetItemInfo(index)) {
    item->visible = visible;
    RefreshItems();
  }
}

int MTabCtrl::GetItemVisible(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[index].visible : 0;
}

// With a positive minimum, each item gets an equal share of the available space, raised to the
// minimum and capped at `size`. Example: available 400 with 5 items, minimum 60 and size 100 gives
// 80; with 8 items the share of 50 is raised to 60. The item count includes hidden items. With no
// minimum, or no items, `size` is returned unchanged.
int MTabCtrl::FitItemSize(int size, int minimum, int available) const {
  if (minimum <= 0 || m_items.empty()) return size;
  return std::min(std::max(available / GetItemCount(), minimum), size);
}

// The available width is the control's width less its left and right padding. Nothing changes when
// the result equals the current width. refresh = 0 lets a caller set width and height before a
// single relayout.
void MTabCtrl::SetItemWidth(int width, int minimum, int refresh) {
  const int next = FitItemSize(width, minimum, m_rect.Width() - m_pad_left - m_pad_right);
  if (next == m_item_width) return;
  m_item_width = next;
  if (refresh) RefreshItems();
}

void MTabCtrl::SetItemHeight(int height, int minimum, int refresh) {
  const int next = FitItemSize(height, minimum, m_rect.Height() - m_pad_top - m_pad_bottom);
  if (next == m_item_height) return;
  m_item_height = next;
  if (refresh) RefreshItems();
}

// A negative size is clamped to 0. The new gap applies at the next RefreshItems.
void MTabCtrl::SetSeparator(int size, const char* image_file) {
  m_separator_size = std::max(size, 0);
  m_separator = LoadSkinImage(image_file);
}

// The mark image holds three frames side by side, which DrawItem picks by state. `size` shapes
// mark_rect at the next RefreshItems.
void MTabCtrl::SetMarkImage(const char* image_file, CSize size) {
  m_mark = LoadSkinImage(image_file);
  m_mark_size = size;
}

void MTabCtrl::SetTabTooltip(int index, const std::string& text) {
  if (TabItemInfo* item = GetItemInfo(index)) item->tooltip = text;
}

void MTabCtrl::ClearTabTooltip() {
  for (TabItemInfo& item : m_items) item.tooltip.clear();
  ClearTooltip();
}

// Only the class name "MTabLayout" is handled. The page is created as a sibling of the tab
// control, owned by the parent panel when the parent is one, else by the manager. Any other name,
// or no manager, gives null.
MControl* MTabCtrl::CreatePanel(const char* class_name, UINT id, CRect rect) {
  if (!class_name || std::strcmp(class_name, "MTabLayout") != 0) return nullptr;
  auto page = std::make_unique<MTabLayout>(m_parent, id, rect, 0);
  if (auto* panel = dynamic_cast<MPanel*>(m_parent)) return panel->AddChild(std::move(page));
  return m_manager ? m_manager->AddControl(std::move(page)) : nullptr;
}

// Places the visible items in a row (horizontal) or a column, starting inside the padding at the
// control's top-left; hidden items get empty rectangles. An explicit item width or height
// overrides the first item's own. Example, horizontal: left 10, pad 5, width 80, separator 2 gives
// items at x 15..95, then 97..177.
void MTabCtrl::RefreshItems() {
  const TabItemInfo* first = m_items.empty() ? nullptr : &m_items.front();
  // The first tab's width as inserted: its laid-out rectangle is empty while it is hidden.
  const int item_w = m_item_width > 0 ? m_item_width : first ? first->width : 0;
  // Without an explicit height, the first item's icon frame height is used, so the first item's
  // icon sets the strip height for all.
  const int item_h = m_item_height > 0 ? m_item_height : first ? first->frame_height : 0;
  const int tab_h = m_strip_height > 0 ? m_strip_height : item_h;
  const int tab_w = m_strip_width > 0 ? m_strip_width : m_rect.Width() - m_pad_left - m_pad_right;
  int x = m_rect.left + m_pad_left;
  int y = m_rect.top + m_pad_top;
  int last_visible = -1;
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].visible) last_visible = i;
  for (int i = 0; i < GetItemCount(); ++i) {
    TabItemInfo& item = m_items[i];
    if (!item.visible) {
      item.rect.SetRectEmpty();
      item.mark_rect.SetRectEmpty();
      continue;
    }
    // The last visible item gets no trailing gap.
    const int gap = i == last_visible ? 0 : m_separator_size;
    if (m_type == TAB_TYPE_HORIZONTAL) {
      item.rect = CRect(x, y, x + item_w, y + tab_h);
      x += item_w + gap;
    } else {
      item.rect = CRect(x, y, x + tab_w, y + tab_h);
      // Vertical items are one pixel apart on top of the separator gap.
      y += tab_h + 1 + gap;
    }
    // The mark sits in the item's top-right corner, m_mark_size in size; without a mark image,
    // items get an empty mark rectangle, which DrawItem skips.
    item.mark_rect = m_mark ? CRect(item.rect.right - m_mark_size.cx, item.rect.top,
                                    item.rect.right, item.rect.top + m_mark_size.cy)
                            : CRect();
  }
  // A selection left beyond the end of the list moves to the last visible item. A stale hover is
  // cleared, so neither indexes past m_items.
  if (m_selected >= GetItemCount()) m_selected = last_visible;
  if (m_hover >= GetItemCount()) m_hover = -1;
  ShowPages();
  UpdateControl(1);
}

// Other pages are hidden before the selected one is shown. A page shared by several tabs therefore
// ends visible. With no selection (-1), every page is hidden.
void MTabCtrl::ShowPages() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].page && i != m_selected) m_items[i].page->SetVisible(0);
  if (TabItemInfo* item = GetItemInfo(m_selected))
    if (item->page) item->page->SetVisible(1);
}

// Returns the previous selection. Reselecting the current tab, or an index out of range, changes
// nothing. The notification goes out after m_selected is updated but before the pages are
// switched.
int MTabCtrl::SetSelectItem(int index) {
  const int previous = m_selected;
  if (index == m_selected || index < 0 || index >= GetItemCount()) return previous;
  m_previous = previous;
  m_selected = index;
  m_hover = -1;
  SendMessageW(kNotifyClicked, static_cast<WPARAM>(index));
  ShowPages();
  // The fade starts from step 0; DrawControl reads the step and OnControlTimer advances it.
  if (m_animate_change && m_manager) {
    m_animate_step = 0;
    m_manager->SetTimer(this, kAnimateKey, 30);
  }
  UpdateControl(0);
  return previous;
}

// Setting the step to kAnimateSteps means no fade is under way until the next selection.
void MTabCtrl::EnableAnimateChangeTab(int on) {
  m_animate_change = on;
  m_animate_step = kAnimateSteps;
  UpdateControl(0);
}

void MTabCtrl::SetUpdataRect(CRect rect) {
  m_update_rect = rect;
}

// Returns the first visible item containing the point, or -1.
int MTabCtrl::ItemAt(CPoint pt) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].visible && m_items[i].rect.PtInRect(pt)) return i;
  return -1;
}

// Hover counts only inside the control. The tooltip is set only when the hover moves to a new tab
// that has tooltip text. Returning 1 while over a tab tells the caller the move was handled.
int MTabCtrl::OnControlMouseMove(UINT, CPoint pt) {
  const int hover = m_rect.PtInRect(pt) ? ItemAt(pt) : -1;
  if (hover != m_hover) {
    m_hover = hover;
    if (hover >= 0 && !m_items[hover].tooltip.empty())
      SetTooltip(m_items[hover].tooltip, m_items[hover].rect);
    UpdateControl(0);
  }
  return hover >= 0 ? 1 : 0;
}

// The press is recorded for OnControlLButtonUp. A press on a mark shows its pressed frame and
// sends the secondary notification without selecting the tab.
int MTabCtrl::OnControlLButtonDown(UINT, CPoint pt) {
  m_pressed = true;
  const int index = ItemAt(pt);
  if (index >= 0 && m_items[index].mark_rect.PtInRect(pt)) {
    m_items[index].mark_state = 2;
    SendMessageW(kNotifySecondaryPressed, static_cast<WPARAM>(index));
    UpdateControl(1);
  }
  return 1;
}

// A click selects the tab only if the mouse was pressed on this control and released over the same
// tab it was hovering. Every mark returns to its normal frame on release.
int MTabCtrl::OnControlLButtonUp(UINT, CPoint pt) {
  const bool was_pressed = m_pressed;
  m_pressed = false;
  for (TabItemInfo& item : m_items) item.mark_state = 0;
  if (was_pressed && m_hover >= 0 && m_hover == ItemAt(pt)) SetSelectItem(m_hover);
  return 1;
}

// Each tick advances the fade. At kAnimateSteps the timer stops and DrawControl falls back to the
// plain selected look.
int MTabCtrl::OnControlTimer() {
  if (++m_animate_step >= kAnimateSteps && m_manager) m_manager->KillTimer(this, kAnimateKey);
  UpdateControl(0);
  return 1;
}

// The frame is clamped to the item's last one, so a one-frame icon serves every state. Example:
// frame_width 30 and frame 2 copy source x 60..90, centred horizontally in the tab at `top`.
void MTabCtrl::DrawIcon(Canvas& dc, const TabItemInfo& item, const CRect& tab, int frame,
                        int top) const {
  if (!item.image) return;
  frame = std::min(frame, item.frames - 1);
  const int x = tab.left + (tab.Width() - item.frame_width) / 2;
  const CRect src(frame * item.frame_width, 0, (frame + 1) * item.frame_width, item.frame_height);
  dc.DrawImage(*item.image, CRect(CPoint(x, top), src.Size()), src);
}

// State 0 is normal, 1 hover, 2 selected. Vertical items stack the icon over a 20 px line of text,
// centred together; text is in one color for normal and another for hover and selected. Horizontal
// items use icon frame 1 for hover and frame 0 otherwise, and show text only when there is no
// icon. The mark's frame follows the state.
void MTabCtrl::DrawItem(Canvas& dc, const TabItemInfo& item, int state) const {
  const CRect& tab = item.rect;
  if (m_type == TAB_TYPE_VERTICAL) {
    const int top = tab.top + (tab.Height() - item.frame_height - 25) / 2;
    DrawIcon(dc, item, tab, state, top);
    const int text_top =
        tab.top + item.frame_height + (tab.Height() - item.frame_height - 20) / 2 + 3;
    dc.DrawText(item.text, CRect(tab.left, text_top, tab.right, text_top + 20),
                FontSpec{m_font_face, 13, m_font_style}, state == 0 ? 0xFFFFFFFF : 0xFFFF0000,
                {kAlignCenter, kAlignVCenter, false, true});
    return;
  }
  DrawIcon(dc, item, tab, state == 1 ? 1 : 0, tab.top + 10);
  if (!item.image)
    dc.DrawText(item.text, tab, GetFontSpec(), state == 0 ? m_colors[2] : 0xFFFFFFFF,
                {kAlignCenter, kAlignVCenter, false, true});
  if (m_mark && !item.mark_rect.IsRectEmpty()) {
    const int mw = m_mark->Width() / 3;
    dc.DrawImage(*m_mark, item.mark_rect, CRect(state * mw, 0, (state + 1) * mw, m_mark->Height()));
  }
}

// The selected look is drawn on a copy of what lies beneath the item and laid
// over its normal look: a cross-fade of the two.
void MTabCtrl::FadeIn(Canvas& dc, const TabItemInfo& item, BYTE alpha) const {
  const CRect& tab = item.rect;
  Canvas selected(tab.Width(), tab.Height());
  selected.DrawCanvas(dc, tab, CPoint(0, 0));
  selected.Translate(-tab.left, -tab.top);
  // `selected` was translated by the tab's offset, so DrawItem can draw with the item's own
  // rectangle.
  DrawItem(selected, item, 2);
  // The normal look is drawn directly, then the selected look is blended over it at `alpha`.
  DrawItem(dc, item, 0);
  dc.DrawCanvas(selected, CRect(CPoint(0, 0), tab.Size()), tab.TopLeft(), BlendMode::kOver, alpha);
}

// Each item draws the look of its state in place, clipped to its place.
void MTabCtrl::DrawControl(Canvas& dc, const CRect&) {
  // Nothing is drawn while the control has no area.
  if (m_rect.Width() <= 0 || m_rect.Height() <= 0) return;
  const bool animating = m_animate_change && m_animate_step < kAnimateSteps;
  for (int i = 0; i < GetItemCount(); ++i) {
    const TabItemInfo& item = m_items[i];
    if (!item.visible || item.rect.IsRectEmpty()) continue;
    dc.Save();
    dc.IntersectClip(item.rect);
    // Alpha is 255·(step+1)/10: step 0 gives 25, step 4 gives 127, step 9 gives 255. Once the step
    // reaches 10, the item is drawn as plain selected.
    if (i == m_selected && animating)
      FadeIn(dc, item, static_cast<BYTE>(255 * (m_animate_step + 1) / kAnimateSteps));
    else
      DrawItem(dc, item, i == m_selected ? 2 : i == m_hover ? 1 : 0);
    dc.Restore();
  }
}
