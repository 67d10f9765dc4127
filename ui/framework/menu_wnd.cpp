// MenuWnd and MenuItem: item layout, states, selection and self-release.
#include "QorUI/menu_wnd.h"

#include <algorithm>

#include "QorUI/control_factory.h"
#include "QorUI/manager.h"
#include "QorUI/paint_manager.h"
#include "QorUI/render.h"
#include "framework/popup_stack.h"

// --- MenuItem ---

MenuItem::MenuItem(MObject* parent, UINT id, CRect rect, const char* title, int visible,
                   int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

void MenuItem::SetCheck(int check) {
  if (check == m_check) return;
  m_check = check;
  // The state is worked out again with the last hover value, so the checked picture follows the
  // new check.
  UpdateState(m_hovered);
}

// The state picks the frame of the item's image: 0 normal, 1 hover, 2 checked or pressed, 6
// checked and hovered. DrawControl shows 6 as frame 2. A repaint is requested only when the state
// changes.
void MenuItem::UpdateState(bool hover) {
  m_hovered = hover;
  int state;
  if (m_checkable)
    state = m_check ? (hover ? 6 : 2) : (hover ? 1 : 0);
  else
    state = m_pressed ? 2 : hover ? 1 : 0;
  if (state == m_state) return;
  m_state = state;
  UpdateControl(1);
}

int MenuItem::OnControlMouseMove(UINT, CPoint pt) {
  if (m_separator) return 0;
  // Returns 1 while the pointer is inside, so the item claims the move.
  const bool inside = m_rect.PtInRect(pt);
  UpdateState(inside);
  return inside ? 1 : 0;
}

int MenuItem::OnControlLButtonDown(UINT, CPoint) {
  if (m_separator || !m_enabled) return 0;
  m_pressed = true;
  // The notification carries the check value from before the click, with 1 in lParam.
  if (m_checkable) SendMessageW(kNotifyCheckChanged, static_cast<WPARAM>(m_check), 1);
  UpdateState(true);
  return 1;
}

int MenuItem::OnControlLButtonUp(UINT, CPoint pt) {
  // A release counts as a click only after a press on this item, and only if it ends inside. A
  // release outside clears the press without notifying.
  if (m_separator || !m_enabled || !m_pressed) return 0;
  m_pressed = false;
  const bool inside = m_rect.PtInRect(pt);
  if (inside && m_checkable) {
    // A checked item of a group stays checked.
    SetCheck(m_group.empty() ? !m_check : 1);
  }
  UpdateState(inside);
  if (inside) SendMessageW(kNotifyClicked, 0, 0);
  return 1;
}

void MenuItem::DrawControl(Canvas& dc, const CRect&) {
  if (m_separator) {
    if (m_manager) dc.FillRect(m_rect, ArgbFromColorref(m_manager->GetBorderColor()));
    return;
  }
  // Hover, checked-hover, and a press on a non-checkable item get the highlight fill.
  if (m_state == 1 || m_state == 6 || (m_state == 2 && !m_checkable))
    dc.FillRect(m_rect, m_hover_color);
  const int icon_w = m_image ? std::max(m_icon_width, m_frame_width) : m_icon_width;
  if (m_image) {
    // State 6 is drawn with frame 2, clamped to the last frame, so a checked item with a 2-frame
    // icon shows frame 1.
    const int frame = std::min(m_state == 6 ? 2 : m_state, m_frames - 1);
    const int y = m_rect.top + (m_rect.Height() - m_frame_height) / 2;
    dc.DrawImage(*m_image, CRect(CPoint(m_rect.left + 4, y), GetImageSize()), GetFrameRect(frame));
  } else if (m_checkable && m_check) {
    // Without an icon, a tick of two strokes starting 8 pixels in marks a checked item. The
    // closing BeginPath empties the path so later drawing does not stroke it again.
    const float cy = m_rect.top + m_rect.Height() / 2.0f;
    const float x = m_rect.left + 8.0f;
    dc.BeginPath();
    dc.MoveTo(x, cy);
    dc.LineTo(x + 4, cy + 4);
    dc.LineTo(x + 11, cy - 5);
    dc.StrokePath(m_text_color, 2);
    dc.BeginPath();
  }
  CRect text = m_rect;
  // Text starts after the wider of the icon column and the image frame, plus the indent. A
  // checkable item with no image gets 16 more pixels for its drawn tick.
  text.left += icon_w + m_text_indent + (m_checkable && !m_image ? 16 : 0);
  // Disabled items draw in grey.
  const ARGB color = m_enabled ? m_text_color : 0xFF808080;
  dc.DrawText(m_title, text, GetFontSpec(), color, {kAlignLeft, kAlignVCenter, false, true});
}

// --- MenuWnd ---

MenuWnd::MenuWnd(MObject* owner)
    : m_font_face(Manager::GetFontName()), m_font_size(Manager::GetFontWidth()) {
  SetParent(owner);
}

// Owner, notify message and anchor are stored before the window exists. It is created square at
// the current width, and SetMenuPoint then lays out the items and resizes it. Returns 0 if
// creation fails.
int MenuWnd::Create(HWND owner, CPoint pos, UINT notify_message, const std::string& back_image,
                    int corner, int width, enumBackMode mode) {
  m_owner_hwnd = owner;
  m_notify = notify_message;
  m_anchor = pos;
  if (width > 0) m_width = width;
  EnableWndDrag(0);
  if (!back_image.empty()) LoadBKImage(back_image);
  SetBackMode(mode, corner);
  const HWND hwnd = MWindow::Create(owner, "Menu Window", 0x80B, WS_EX_TOOLWINDOW,
                                    CRect(pos, CSize(m_width, m_width)));
  if (!hwnd) return 0;
  SetMenuPoint();
  return 1;
}

std::vector<MenuItem*> MenuWnd::GetItems() const {
  std::vector<MenuItem*> items;
  // Only controls that are MenuItems count, in the order they were added; the indexes returned by
  // AddMenu and AddSeparator refer to this order.
  for (auto& c : GetControls())
    if (auto* item = dynamic_cast<MenuItem*>(c.get())) items.push_back(item);
  return items;
}

int MenuWnd::AddMenu(const std::string& title, UINT id, const std::string& icon_image,
                     int checkable, int check) {
  // The width grows to fit the widest title plus indent, 4 pixels and the icon column; it never
  // shrinks.
  const int text_w = Canvas::MeasureText(title, MenuFont()).cx;
  m_width = std::max(m_width, text_w + m_text_indent + 4 + m_icon_width);
  auto item = std::make_unique<MenuItem>(this, id, CRect(), title.c_str());
  item->SetFont(m_font_face.c_str(), m_font_size, m_font_style);
  item->SetIconWidth(m_icon_width);
  item->SetTextIndent(m_text_indent);
  item->SetHoverColor(m_hover_color);
  item->SetCheckable(checkable);
  item->SetCheck(check);
  MenuItem* raw = static_cast<MenuItem*>(AddControl(std::move(item)));
  // Icon images are split into 4 frames, one per state.
  if (!icon_image.empty()) raw->SetImage(icon_image.c_str(), 4);
  // Changes made earlier through the SetItem calls for this title are applied to the new item.
  for (const Pending& p : m_pending)
    if (p.title == title) Apply(*raw, p);
  SetMenuPoint();
  return static_cast<int>(GetItems().size()) - 1;
}

int MenuWnd::AddSeparator(UINT id, const std::string& title) {
  auto item = std::make_unique<MenuItem>(this, id, CRect(), title.c_str());
  item->SetSeparator(1);
  // The separator is added with response 0.
  item->SetRresponse(0);
  AddControl(std::move(item));
  SetMenuPoint();
  return static_cast<int>(GetItems().size()) - 1;
}

MenuWnd::Pending& MenuWnd::PendingFor(const std::string& title) {
  // At most one record is kept per title, so a later call replaces only the field it sets and
  // keeps the others.
  for (Pending& p : m_pending)
    if (p.title == title) return p;
  Pending p;
  p.title = title;
  m_pending.push_back(p);
  return m_pending.back();
}

void MenuWnd::Apply(MenuItem& item, const Pending& p) {
  // An empty new title or a negative field leaves that property as it is.
  if (!p.new_title.empty()) item.SetTitle(p.new_title.c_str());
  if (p.visible >= 0) item.SetVisible(p.visible);
  if (p.enabled >= 0) item.SetEnabled(p.enabled);
  if (p.checked >= 0) item.SetCheck(p.checked);
}

void MenuWnd::SetItemTitle(const std::string& title, const std::string& new_title) {
  // The record also reaches items added later with this title; items already present are changed
  // at once.
  PendingFor(title).new_title = new_title;
  for (MenuItem* item : GetItems())
    if (item->GetTitle() == title) item->SetTitle(new_title.c_str());
}

void MenuWnd::SetItemVisible(const std::string& title, int visible) {
  PendingFor(title).visible = visible;
  for (MenuItem* item : GetItems())
    if (item->GetTitle() == title) item->SetVisible(visible);
  // Visibility changes the layout, so the items are laid out again.
  SetMenuPoint();
}

void MenuWnd::SetItemEnable(const std::string& title, int enabled) {
  PendingFor(title).enabled = enabled;
  for (MenuItem* item : GetItems())
    if (item->GetTitle() == title) item->SetEnabled(enabled);
}

void MenuWnd::SetItemCheck(const std::string& title, int check) {
  PendingFor(title).checked = check;
  for (MenuItem* item : GetItems())
    if (item->GetTitle() == title) item->SetCheck(check);
}

void MenuWnd::InitUI(CRect) {
  // Every record is applied again to every item whose title matches.
  for (MenuItem* item : GetItems())
    for (const Pending& p : m_pending)
      if (p.title == item->GetTitle()) Apply(*item, p);
  SetMenuPoint();
}

void MenuWnd::SetMenuPoint() {
  int y = m_top_margin > 0 ? m_top_margin : 2;
  for (MenuItem* item : GetItems()) {
    if (!item->IsVisible()) {
      item->SetControlRect(CRect());
    } else if (item->IsSeparator()) {
      item->SetControlRect(CRect(m_text_indent + 1, y + 1, m_width - 1, y + 2));
      y += 4;
    } else {
      item->SetControlRect(CRect(2, y, m_width - 2, y + m_item_height));
      y += m_item_height;
    }
    item->SetUpdate(0);
  }
  // Before the window exists, only item rectangles are set.
  if (!GetSafeHwnd()) return;
  const CSize size(m_width, y + (m_bottom_margin > 0 ? m_bottom_margin : 2));
  CPoint at = m_anchor;
  if (Host* host = Host::Current()) {
    // A menu that would pass the bottom of the work area opens above its anchor and is then
    // clamped inside it. With a bottom of 1080, an anchor y of 1050 and a height of 56, it moves
    // to 994.
    const CRect work = host->GetWorkArea(CRect(m_anchor, size));
    if (at.y + size.cy > work.bottom) at.y -= size.cy;
    at.x = std::max(work.left, std::min(at.x, work.right - size.cx));
    at.y = std::max(work.top, std::min(at.y, work.bottom - size.cy));
  }
  MoveWindow(at.x, at.y, size.cx, size.cy);
  m_pm.Invalidate();
}

void MenuWnd::SendMessageToParent(UINT id, WPARAM wParam) {
  // The item id goes in lParam; wParam is passed through.
  if (m_owner_hwnd) PostMessage(m_owner_hwnd, m_notify, wParam, static_cast<LPARAM>(id));
}

LRESULT MenuWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) {
  // A key pressed over the menu is no choice of an item.
  if (code == kNotifyKeyDown) return 0;
  if (code == kNotifyClicked) {
    // The menus of the chain close before the command runs: it may open a dialog, whose
    // clicks would otherwise count as presses outside an open menu.
    if (PopupStack::IsOpen(this))
      PopupStack::CloseAll();
    else
      CloseWindow();
  }
  // Every notification except a key press, clicks included, is forwarded to the owner.
  SendMessageToParent(id, wParam);
  return 0;
}

LRESULT MenuWnd::OnKeyDown(UINT key, UINT, UINT) {
  // Only visible, enabled, non-separator items take part; the hovered one is the marked item, and
  // the last such wins.
  std::vector<MenuItem*> items;
  for (MenuItem* item : GetItems())
    if (item->IsVisible() && item->IsEnabled() && !item->IsSeparator()) items.push_back(item);
  if (items.empty()) return 0;
  int marked = -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->IsHovered()) marked = static_cast<int>(i);
  const int count = static_cast<int>(items.size());
  if (key == VK_UP || key == VK_DOWN) {
    // Up and Down wrap around: with 3 items, Up from the first marks the last. With nothing
    // marked, Down starts at the first and Up at the last.
    const int next = marked < 0     ? (key == VK_DOWN ? 0 : count - 1)
                     : key == VK_UP ? (marked + count - 1) % count
                                    : (marked + 1) % count;
    for (MenuItem* item : items) item->SetHover(false);
    items[next]->SetHover(true);
    return 1;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && marked >= 0) {
    // Return or Space acts as a click on the marked item.
    OnMessage(items[marked]->GetControlID(), kNotifyClicked, 0, 0);
    return 1;
  }
  return 0;
}

void MenuWnd::CloseWindow() {
  // Posted, so the window is not destroyed inside the handler that closes it.
  PostMessageW(WM_CLOSE, 0, 0);
}

void MenuWnd::PostNcDestroy() {
  // Freed after the message that destroyed the window has been handled.
  if (Host* host = Host::Current()) host->Post([this] { delete this; });
}
