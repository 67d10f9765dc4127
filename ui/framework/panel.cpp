// MPanel and MTabLayout: child factories, notification forwarding, repaint
// marking among the children, and scrolling of an oversized content.
#include "QorUI/panel.h"

#include <algorithm>

#include "QorUI/control_factory.h"
#include "QorUI/paint_manager.h"

MPanel::MPanel(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, "", visible, 1, 1) {
  // The bars take ids 1 and 2, which OnMessage, SetControlRect and
  // MTabLayout::OnCheckMouseResponse test; they start with an empty rectangle until SetControlRect
  // places them along the edges.
  m_vscroll =
      static_cast<CScrollVertical*>(AddChild(std::make_unique<CScrollVertical>(this, 1, CRect())));
  m_hscroll = static_cast<CScrollHorizontal*>(
      AddChild(std::make_unique<CScrollHorizontal>(this, 2, CRect())));
}

MControl* MPanel::CreateArea(const char* class_name, UINT id, CRect rect, const char* title,
                             int visible, int enabled) {
  return CreateControl(0, this, class_name, id, rect, title, visible, enabled);
}

// Builds the control from the panel table of ControlFactory and returns null when that table has
// no such class name. Any nonzero layer is folded to 1, so there are only two layers: CreateArea
// passes 0 and the short CreateControl passes 1.
MControl* MPanel::CreateControl(UINT layer, MObject* parent, const char* class_name, UINT id,
                                CRect rect, const char* title, int visible, int enabled) {
  auto control = ControlFactory::Create(ControlFactory::Table::kPanel, parent, class_name, id, rect,
                                        title, visible, enabled);
  if (!control) return nullptr;
  // A panel that has no manager yet leaves the child without one; InitControl hands the manager
  // down later.
  if (m_manager) control->SetManager(m_manager);
  return AddChild(std::move(control), layer == 0 ? 0 : 1);
}

MControl* MPanel::CreateControl(const char* class_name, UINT id, CRect rect, const char* title,
                                int visible, int enabled) {
  return CreateControl(1, this, class_name, id, rect, title, visible, enabled);
}

// Gives the manager to every child in both lists, skipping those that already hold it.
void MPanel::InitControl(PaintManager* manager) {
  for (const ControlList* list : {&m_controls, &m_areas})
    for (auto& child : *list)
      if (child->GetManager() != manager) child->SetManager(manager);
}

LRESULT MPanel::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return OnMessage(id, code, wParam, lParam);
}

// Every message, the bars' own included, goes on to the parent; without a parent the result is 0.
LRESULT MPanel::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Moving a scroll bar moves the content.
  if ((id == 1 || id == 2) && code == kNotifyPositionChanged) UpdateControl(0);
  return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// Only m_controls is offered the message, and the first child to return nonzero ends the loop with
// its result.
LRESULT MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  for (std::size_t i = 0; i < m_controls.size(); ++i)
    if (LRESULT r = m_controls[i]->OnWindowMessage(msg, wParam, lParam)) return r;
  return 0;
}

// Off the UI thread the update is queued on the manager and nothing is marked here.
LRESULT MPanel::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  if (!control) return 0;
  if (m_manager && !m_manager->OnUiThread()) {
    m_manager->QueueUpdate(control, &rect, redraw, 1);
    return 0;
  }
  if (redraw) control->SetUpdate(0);
  // Children after `control` in paint order (all areas, then all controls) are painted over it, so
  // those that are visible and meet `rect` are marked for repaint; children before it are left
  // alone.
  bool after = false;
  CRect overlap;
  for (const ControlList* list : {&m_areas, &m_controls}) {
    for (auto& c : *list) {
      if (c.get() == control) {
        after = true;
        continue;
      }
      if (after && c->IsVisible() && overlap.IntersectRect(c->GetRect(), rect)) c->SetUpdate(0);
    }
  }
  if (!m_parent || !m_visible) return 0;
  // The whole panel is repainted: that also covers the shifted content.
  return m_parent->OnControlUpdate(m_rect, 0, this);
}

// Marks both lists, not only the children inside `rect`, and records the flag in m_cache_valid.
void MPanel::SetUpdate(int valid, DWORD color) {
  m_cache_valid = valid;
  // Scrolled children lie outside the panel's rectangle: all are marked.
  for (const ControlList* list : {&m_areas, &m_controls})
    for (auto& child : *list) child->SetUpdate(valid, color);
}

// True only when scrolling is enabled and the content is taller or wider than the panel.
bool MPanel::IsScrolling() const {
  return m_enable_scroll &&
         (m_virtual_height > m_rect.Height() || m_virtual_width > m_rect.Width());
}

CPoint MPanel::GetScrollOffset() const {
  if (!IsScrolling()) return CPoint(0, 0);
  CPoint off;
  // Maps the bar position onto the hidden part of the content. With a virtual height of 600, a
  // panel 200 high, range 600 (SetControlRect sets range to the virtual size) and pos 300: 300 *
  // 400 / 600 = 200; pos at range gives the full 400.
  if (m_vscroll->GetRange() > 0 && m_virtual_height > m_rect.Height())
    off.y = m_vscroll->GetPos() * (m_virtual_height - m_rect.Height()) / m_vscroll->GetRange();
  if (m_hscroll->GetRange() > 0 && m_virtual_width > m_rect.Width())
    off.x = m_hscroll->GetPos() * (m_virtual_width - m_rect.Width()) / m_hscroll->GetRange();
  return off;
}

int MPanel::OnMousePointChange(CPoint& pt) {
  // Turns a window point into content coordinates, so children hit-test against where they are
  // drawn.
  pt = pt + GetScrollOffset();
  return 1;
}

void MPanel::SetControlRect(CRect rect) {
  m_rect = rect;
  // The pending sizes are consumed and reset to 0: a later call with no new pending sizes leaves
  // the virtual size 0 and the panel stops scrolling.
  m_virtual_height = m_pending_height;
  m_virtual_width = m_pending_width;
  m_pending_height = m_pending_width = 0;
  for (auto& child : m_controls) {
    if (child->GetControlID() == 1)
      child->SetControlRect(
          CRect(rect.right - kScrollThickness, rect.top, rect.right, rect.bottom));
    if (child->GetControlID() == 2)
      child->SetControlRect(
          CRect(rect.left, rect.bottom - kScrollThickness, rect.right, rect.bottom));
  }
  // The range equals the virtual size, which GetScrollOffset scales down to the hidden extent.
  m_vscroll->SetRange(m_virtual_height);
  m_hscroll->SetRange(m_virtual_width);
  // Each bar shows only when its dimension overflows; with scrolling disabled neither shows.
  m_vscroll->SetControlVisible(m_enable_scroll && rect.Height() < m_virtual_height);
  m_hscroll->SetControlVisible(m_enable_scroll && rect.Width() < m_virtual_width);
  SetUpdate(0);
}

void MPanel::SetControlVisible(int visible) {
  m_visible = visible;
  SetControlWndVisible(visible);
}

// A child is shown only when both the panel's argument and the child's own visible flag allow it.
void MPanel::SetControlWndVisible(int visible) {
  for (const ControlList* list : {&m_areas, &m_controls})
    for (auto& child : *list) child->SetControlWndVisible(visible && child->IsVisible());
}

int MPanel::DrawSubControls(Canvas& dc, const CRect& dirty) {
  auto is_bar = [this](const MControl* c) { return c == m_vscroll || c == m_hscroll; };
  const CPoint off = GetScrollOffset();
  // A new offset moves all the content, so every non-bar child must repaint; the bars stay where
  // they are.
  if (off != m_cached_offset) {
    for (auto& child : m_controls)
      if (!is_bar(child.get())) child->SetUpdate(0);
    m_cached_offset = off;
  }
  if (!IsScrolling()) {
    for (auto& child : m_controls)
      if (child->IsVisible()) child->Draw(dc, dirty);
    return 1;
  }
  // The content is drawn in its own coordinates into a buffer reaching as far
  // as the scrolled view, then the view is copied into the panel.
  CRect view;
  // Nothing to draw when the dirty region misses the panel.
  if (!view.IntersectRect(dirty, m_rect)) return 1;
  CRect content = view;
  // With view (0,100)-(200,300) and an offset of y 200, content is (0,300)-(200,500).
  content.OffsetRect(off);
  // The buffer only grows, to at least the far corner of the content rectangle (200 by 500 in that
  // example), and is reused across paints.
  m_content.Resize(std::max(m_content.Width(), content.right),
                   std::max(m_content.Height(), content.bottom));
  // What lies under the panel is copied into the buffer first, so children blend over the real
  // background.
  m_content.DrawCanvas(dc, view, content.TopLeft());
  for (auto& child : m_controls)
    if (child->IsVisible() && !is_bar(child.get())) child->Draw(m_content, content);
  dc.DrawCanvas(m_content, content, view.TopLeft());
  // The bars are drawn last, straight onto `dc` in window coordinates, so they sit over the
  // content and do not move with it.
  for (auto& child : m_controls)
    if (child->IsVisible() && is_bar(child.get())) child->Draw(dc, dirty);
  return 1;
}

int MPanel::OnControlScroll(int, UINT flags, CPoint) {
  // Only vertical overflow takes the wheel; otherwise 0 reports it unhandled. Once handled it
  // returns 1 even at the end of the range, where StepBy changes nothing.
  if (!IsScrolling() || m_virtual_height <= m_rect.Height()) return 0;
  if (m_vscroll->StepBy(flags)) UpdateControl(0);
  return 1;
}

MTabLayout::MTabLayout(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
  SetRunTimer(1);
}

int MTabLayout::OnCheckMouseResponse(UINT, CPoint pt) {
  const CPoint content = pt + GetScrollOffset();
  for (auto& child : m_controls)
    if (child->IsVisible() && child->PtInRect(child->GetControlID() <= 2 ? pt : content)) return 1;
  return 0;
}
