// MControl: the control tree, event routing down it, repaint requests up it,
// and the cache contract of a control that keeps one.
#include "QorUI/control.h"

#include <algorithm>
#include <cstring>

#include "QorUI/paint_manager.h"

MControl::MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response)
    : m_parent(parent),
      m_id(id),
      m_rect(rect),
      m_visible(visible),
      m_enabled(enabled),
      m_response(response) {}

MControl::~MControl() {
  // Children are destroyed first, and each forgets itself at the manager. Only then is this
  // control forgotten.
  RemoveAllControl();
  if (m_manager) m_manager->ForgetControl(this);
}

LRESULT MControl::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  if (m_manager && !m_manager->OnUiThread()) {
    // Off the UI thread, the update is queued with force set and handled later on the UI thread.
    m_manager->QueueUpdate(control, &rect, redraw, 1);
    return 0;
  }
  // Only the sending child's cache is invalidated. The request then climbs with redraw 0, so the
  // caches of the ancestors stay valid.
  if (redraw && control) control->SetUpdate(0);
  // The repaint is of this control's area; its own cache stays.
  return m_parent ? m_parent->OnControlUpdate(rect, 0, this) : 0;
}

void MControl::InitControl(PaintManager*) {}
int MControl::PtInRect(CPoint pt) {
  // A hidden control is never hit.
  return m_visible && m_rect.PtInRect(pt) ? 1 : 0;
}

int MControl::DrawSubControls(Canvas& dc, const CRect& dirty) {
  for (auto& child : m_controls)
    if (child->IsVisible()) child->Draw(dc, dirty);
  return 1;
}

bool MControl::HidesBeneath(const CRect&) const {
  return false;
}

void MControl::DecodePicturesAhead() const {
  // Both area children and ordinary children are visited. A hidden branch is skipped with all its
  // descendants.
  for (const ControlList* list : {&m_areas, &m_controls}) {
    for (const auto& child : *list)
      if (child->IsVisible()) child->DecodePicturesAhead();
  }
}

int MControl::IsDraw(CPoint) {
  return 0;
}

void MControl::SetUpdate(int valid, DWORD color) {
  // The flag spreads only to children overlapping this control's rect. A child lying wholly
  // outside it keeps its own flag.
  m_cache_valid = valid;
  CRect overlap;
  for (auto& child : m_controls)
    if (overlap.IntersectRect(child->GetRect(), m_rect)) child->SetUpdate(valid, color);
}

int MControl::SetControlFocus(int focus) {
  m_focused = focus;
  // Unfocusing clears the focused children too, and each of them clears its own children in turn.
  if (!focus)
    for (auto& child : m_controls)
      if (child->IsFocused()) child->SetControlFocus(0);
  return 0;
}

void MControl::InitUI(CRect) {}
int MControl::OnMousePointChange(CPoint&) {
  return 0;
}
int MControl::OnCheckMouseResponse(UINT, CPoint) {
  return 1;
}
LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) {
  return 0;
}
LRESULT MControl::OnMessage(UINT, UINT, WPARAM, LPARAM) {
  return 0;
}
void MControl::SetControlRect(CRect rect) {
  m_rect = rect;
}
void MControl::SetControlVisible(int visible) {
  m_visible = visible;
}
void MControl::SetControlWndVisible(int) {}
void MControl::SetControlEnabled(int enabled) {
  m_enabled = enabled;
}
int MControl::OnControlTimer() {
  return 0;
}
int MControl::OnControlMouseMove(UINT, CPoint) {
  return 0;
}

int MControl::OnControlSetCursor(UINT, CPoint pt) {
  // Sets a cursor only after SetCursorEx has recorded a known one, and only while the point is
  // inside this control.
  if (!m_has_cursor || !m_rect.PtInRect(pt) || !m_manager) return 0;
  m_manager->SetControlCursor(m_cursor);
  return 1;
}

int MControl::OnControlLButtonDown(UINT, CPoint) {
  return 0;
}
int MControl::OnControlLButtonUp(UINT, CPoint) {
  return 0;
}
int MControl::OnControlLButtonDblClk(UINT, CPoint) {
  return 0;
}
int MControl::OnControlScroll(int, UINT, CPoint) {
  return 0;
}
int MControl::OnControlRButtonDown(UINT, CPoint) {
  return 0;
}
int MControl::OnControlRButtonUp(UINT, CPoint) {
  return 0;
}
int MControl::OnControlRButtonDblClk(UINT, CPoint) {
  return 0;
}

int MControl::OnControlKeyDown(UINT, UINT, UINT) {
  return 0;
}

void MControl::OnPositionChange() {}

void MControl::InvalidateRect(const CRect*, int) {
  // Both arguments are ignored; the whole rect of this control is invalidated.
  if (m_manager) m_manager->InvalidateRect(m_rect);
}

void MControl::SetManager(PaintManager* manager) {
  m_manager = manager;
  // InitControl runs only once the manager is stored, so it can use it.
  InitControl(manager);
}

MControl* MControl::GetControl(UINT id) const {
  // The search is depth-first, ordinary children before areas, and each id is checked before
  // descending. The first match wins.
  for (const ControlList* list : {&m_controls, &m_areas}) {
    for (auto& child : *list) {
      if (child->GetControlID() == id) return child.get();
      if (MControl* found = child->GetControl(id)) return found;
    }
  }
  return nullptr;
}

MControl* MControl::AddChild(std::unique_ptr<MControl> child, int layer) {
  if (!child) return nullptr;
  MControl* raw = child.get();
  // The child inherits this manager only if it has none. SetManager is called on the child alone,
  // not on its descendants.
  if (m_manager && !raw->GetManager()) raw->SetManager(m_manager);
  (layer == 0 ? m_areas : m_controls).push_back(std::move(child));
  return raw;
}

int MControl::RemoveControl(MControl* child) {
  if (!child) return 0;
  // Focus is dropped before the lookup, even if the child then proves not to be here.
  if (m_manager && m_manager->GetFocusControl() == child) m_manager->SetFocusControl(nullptr);
  auto it = std::find_if(m_controls.begin(), m_controls.end(),
                         [child](auto& c) { return c.get() == child; });
  // Only ordinary children are searched, so an area cannot be removed here. The result is 0 on
  // every path.
  if (it == m_controls.end()) return 0;
  std::unique_ptr<MControl> owned = std::move(*it);
  m_controls.erase(it);
  if (m_active == child) m_active = nullptr;
  // The manager takes ownership and deletes the child later. Without a manager, the child is
  // destroyed when owned leaves scope.
  if (m_manager) m_manager->DeferDelete(std::move(owned));
  return 0;
}

void MControl::RemoveAllControl() {
  m_active = nullptr;
  // Children are destroyed last-first so later ones never see earlier ones gone.
  while (!m_controls.empty()) m_controls.pop_back();
  while (!m_areas.empty()) m_areas.pop_back();
}

void MControl::SetRect(CRect rect) {
  // The union covers both the uncovered and the new area. Moving (0,0,10,10) to (20,0,30,10)
  // repaints (0,0,30,10).
  const CRect old = m_rect;
  SetControlRect(rect);
  if (m_visible && m_parent) {
    CRect both;
    both.UnionRect(old, m_rect);
    m_parent->OnControlUpdate(both, 1, this);
  }
}

void MControl::SetRect(int x, int y, int cx, int cy) {
  SetRect(CRect(x, y, x + cx, y + cy));
}

void MControl::SetVisible(int visible) {
  SetVisible(visible, 1);
}

void MControl::SetVisible(int visible, int repaint) {
  // Values are compared as true or false, so switching from 1 to 2 does nothing.
  if ((visible != 0) == (m_visible != 0)) return;
  SetControlVisible(visible);
  // The manager is told when a control hides, and the repaint invalidates this control's cache.
  if (!visible && m_manager) m_manager->OnControlHidden(this);
  if (repaint && m_parent) m_parent->OnControlUpdate(m_rect, 1, this);
}

void MControl::SetEnabled(int enabled) {
  if ((enabled != 0) == (m_enabled != 0)) return;
  SetControlEnabled(enabled);
  // Disabling is reported to the manager in the same way as hiding.
  if (!enabled && m_manager) m_manager->OnControlHidden(this);
  if (m_visible && m_parent) m_parent->OnControlUpdate(m_rect, 1, this);
}

int MControl::IsParentVisible() const {
  if (!m_parent) return 0;
  // A dialog parent counts as visible without further checks.
  if (m_parent->IsClass("MDialog")) return 1;
  auto* control = dynamic_cast<const MControl*>(m_parent);
  if (!control) return 1;  // another kind of window: its controls show while it does
  // Visibility must hold for every MControl up the chain, which the recursion checks.
  return control->IsVisible() && control->IsParentVisible() ? 1 : 0;
}

// Off the UI thread a request reads and writes nothing of the tree: it is
// queued whole and walks up the parents on the UI thread.
void MControl::UpdateControl(int redraw, int force) {
  if (m_manager && !m_manager->OnUiThread())
    return m_manager->QueueUpdate(this, nullptr, redraw, force);
  UpdateControl(m_rect, redraw, force);
}

void MControl::UpdateControl(CRect rect, int redraw, int force) {
  if (m_manager && !m_manager->OnUiThread())
    return m_manager->QueueUpdate(this, &rect, redraw, force);
  // A hidden control asks for a repaint only when force is set.
  if ((m_visible || force) && m_parent) m_parent->OnControlUpdate(rect, redraw, this);
}

void MControl::UpdateAControl(int redraw, int force) {
  if (m_manager && !m_manager->OnUiThread())
    return m_manager->QueueUpdate(this, nullptr, redraw, force, true);
  // m_animate is the inverse of redraw. The repaint itself then goes up without invalidating the
  // cache.
  m_animate = !redraw;
  UpdateControl(0, force);
}

Canvas& MControl::UpdateMemDC(Canvas&, int cx, int cy) {
  // The cache is reused, pixels and all, while its size matches, and it is recreated at any other
  // size. The canvas argument is unused.
  m_cache_valid = 1;
  if (m_cache.Width() != cx || m_cache.Height() != cy) m_cache = Canvas(cx, cy);
  return m_cache;
}

Canvas& MControl::UpdateAnimateDC(Canvas&, int cx, int cy) {
  // The animation canvas is recreated on every call, so it always starts transparent.
  m_anim_cache = Canvas(cx, cy);
  m_animate = 1;
  return m_anim_cache;
}

CPoint MControl::PointFor(const MControl& child, CPoint raw, CPoint translated) const {
  const UINT id = child.GetControlID();
  // Children with id 1 or 2 receive the point as it was before OnMousePointChange adjusted it; all
  // others receive the adjusted point.
  return id == 1 || id == 2 ? raw : translated;
}

bool MControl::Accepts(const MControl& child, CPoint pt) const {
  // PtInRect is not const, hence the cast.
  return child.IsVisible() && child.IsEnabled() && child.GetRresponse() &&
         const_cast<MControl&>(child).PtInRect(pt);
}

void MControl::MoveFocusHere() {
  if (!m_manager || m_manager->GetFocusControl() == this) return;
  m_manager->SetFocusControl(this);
}

int MControl::IsFocusControl() const {
  return m_manager && m_manager->GetFocusControl() == this ? 1 : 0;
}

template <typename Fn>
int MControl::RouteButtonDown(UINT, CPoint pt, Fn&& own) {
  // Hidden or non-responding controls ignore the press. Whether the press landed inside this
  // control is recorded for OnMouseMove.
  if (!m_visible || !m_response) return 0;
  const CPoint raw = pt;
  OnMousePointChange(pt);
  m_pressed_inside = m_rect.PtInRect(raw) ? 1 : 0;
  m_active = nullptr;
  for (auto& child : m_controls)
    if (Accepts(*child, PointFor(*child, raw, pt))) m_active = child.get();
  // A hit child gets the full routing call so the press can reach its own children. Only a press
  // on this control itself moves focus here.
  if (m_active) return own(*m_active, PointFor(*m_active, raw, pt), true);
  MoveFocusHere();
  return own(*this, raw, false);
}

template <typename Fn>
int MControl::RouteButtonUp(UINT flags, CPoint pt, Fn&& own) {
  (void)flags;
  if (!m_visible || !m_response) return 0;
  const CPoint raw = pt;
  OnMousePointChange(pt);
  m_pressed_inside = 0;
  // The release goes to the child active since the press, even if the pointer has since left it.
  if (m_active) return own(*m_active, PointFor(*m_active, raw, pt), true);
  return own(*this, raw, false);
}

int MControl::OnLButtonDown(UINT flags, CPoint pt) {
  return RouteButtonDown(flags, pt, [flags](MControl& c, CPoint p, bool child) {
    return child ? c.OnLButtonDown(flags, p) : c.OnControlLButtonDown(flags, p);
  });
}

int MControl::OnRButtonDown(UINT flags, CPoint pt) {
  return RouteButtonDown(flags, pt, [flags](MControl& c, CPoint p, bool child) {
    return child ? c.OnRButtonDown(flags, p) : c.OnControlRButtonDown(flags, p);
  });
}

int MControl::OnLButtonUp(UINT flags, CPoint pt) {
  return RouteButtonUp(flags, pt, [flags](MControl& c, CPoint p, bool child) {
    return child ? c.OnLButtonUp(flags, p) : c.OnControlLButtonUp(flags, p);
  });
}

int MControl::OnRButtonUp(UINT flags, CPoint pt) {
  return RouteButtonUp(flags, pt, [flags](MControl& c, CPoint p, bool child) {
    return child ? c.OnRButtonUp(flags, p) : c.OnControlRButtonUp(flags, p);
  });
}

template <typename Down, typename Dbl, typename Own>
int MControl::RouteDoubleClick(UINT flags, CPoint pt, Down&& as_press, Dbl&& child_dbl, Own&& own) {
  if (!m_visible || !m_response) return 0;
  const CPoint raw = pt;
  OnMousePointChange(pt);
  m_pressed_inside = 0;
  if (m_active) {
    MControl* child = m_active;
    const CPoint p = PointFor(*child, raw, pt);
    int r = child_dbl(*child, p);
    // If the child's double-click handler returns 0 and the child has double-click off, the click
    // is replayed as a press.
    if (!r && !child->GetDblClk()) r = as_press(*child, p);
    return r;
  }
  // With double-click off, this control handles the click as a plain press.
  if (!m_dblclk) return as_press(*this, raw);
  if (m_dblclk_notify && m_rect.PtInRect(raw)) {
    CPoint at = raw;
    // The parent receives a pointer to a local point, which is valid only during this call.
    SendMessageW(kNotifyDoubleClick, flags, reinterpret_cast<LPARAM>(&at));
  }
  return own(*this, raw);
}

int MControl::OnLButtonDblClk(UINT flags, CPoint pt) {
  return RouteDoubleClick(
      flags, pt, [flags](MControl& c, CPoint p) { return c.OnLButtonDown(flags, p); },
      [flags](MControl& c, CPoint p) { return c.OnLButtonDblClk(flags, p); },
      [flags](MControl& c, CPoint p) { return c.OnControlLButtonDblClk(flags, p); });
}

int MControl::OnRButtonDblClk(UINT flags, CPoint pt) {
  return RouteDoubleClick(
      flags, pt, [flags](MControl& c, CPoint p) { return c.OnRButtonDown(flags, p); },
      [flags](MControl& c, CPoint p) { return c.OnRButtonDblClk(flags, p); },
      [flags](MControl& c, CPoint p) { return c.OnControlRButtonDblClk(flags, p); });
}

int MControl::OnMouseMove(UINT flags, CPoint pt) {
  if (!m_visible || !m_response) return 0;
  const CPoint raw = pt;
  OnMousePointChange(pt);
  if (m_active) {
    const CPoint p = PointFor(*m_active, raw, pt);
    // The active child keeps the moves while the pointer is over it and it responds, or while a
    // button pressed inside this control is held.
    if ((m_active->PtInRect(p) && m_active->OnCheckMouseResponse(flags, p)) || m_pressed_inside)
      return m_active->OnMouseMove(flags, p);
  }
  const bool had_active = m_active != nullptr;
  m_active = nullptr;
  const bool inside = m_rect.PtInRect(raw);
  // Leaving clears this control's tip. Entering shows a non-empty tip once, while it is not
  // already this control's tip.
  if (!inside && m_manager && m_manager->GetTooltipControl() == this) m_manager->ClearTooltip();
  if (!m_tooltip.empty() && inside && OnCheckMouseResponse(flags, raw) && m_manager &&
      m_manager->GetTooltipControl() != this)
    m_manager->ShowControlTip(this, m_tooltip, m_rect);
  OnControlSetCursor(flags, raw);
  OnControlMouseMove(flags, raw);
  m_mouse_outside = inside ? 0 : 1;
  bool handled = false;
  // While a press inside is held, no child can become active.
  if (!m_pressed_inside) {
    // The topmost child under the pointer becomes the active one, leaf or
    // not, so the wheel and keys reach it before this control.
    for (auto& child : m_controls) {
      const CPoint p = PointFor(*child, raw, pt);
      // Every child gets the move, even one not under the pointer, so children can notice the
      // pointer leaving.
      const bool took = child->OnMouseMove(flags, p) != 0;
      handled = handled || took;
      if ((took && child->PtInRect(p)) ||
          (Accepts(*child, p) && child->OnCheckMouseResponse(flags, p)))
        m_active = child.get();
    }
  }
  // Reports 1 if any child handled the move, a child was active before, or a child is active now.
  return handled || had_active || m_active ? 1 : 0;
}

int MControl::OnScroll(int delta, UINT flags, CPoint pt) {
  // Scrolling also needs the control to be enabled.
  if (!m_visible || !m_response || !m_enabled) return 0;
  const CPoint raw = pt;
  OnMousePointChange(pt);
  if (m_active) {
    const CPoint p = PointFor(*m_active, raw, pt);
    if (m_active->PtInRect(p) && m_active->OnCheckMouseResponse(flags, p))
      if (int r = m_active->OnScroll(delta, flags, p)) return r;
  }
  if (!m_rect.PtInRect(raw)) return 0;
  // Unlike presses, this control tries the scroll before its children do.
  if (OnControlScroll(delta, flags, raw)) return 1;
  for (auto& child : m_controls) {
    const CPoint p = PointFor(*child, raw, pt);
    if (child->PtInRect(p) && child->OnScroll(delta, flags, p)) return 1;
  }
  return 0;
}

MControl* MControl::FocusedDescendant() {
  // Only the window's focus control carries the focused flag, not the
  // containers around it, so the flags alone find it among the direct
  // children only; deeper down it is found by walking up from it.
  MControl* focus = m_manager ? m_manager->GetFocusControl() : nullptr;
  // If the window's focus control is this one or lies below it, that control is the target.
  for (MControl* c = focus; c; c = dynamic_cast<MControl*>(c->m_parent))
    if (c == this) return focus;
  MControl* target = this;
  // Otherwise the focused flags are followed down from this control, stopping at the first level
  // with no focused child.
  for (;;) {
    auto it = std::find_if(target->m_controls.begin(), target->m_controls.end(),
                           [](auto& c) { return c->IsFocused(); });
    if (it == target->m_controls.end()) return target;
    target = it->get();
  }
}

int MControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  MControl* target = FocusedDescendant();
  int handled = 0;
  // Handlers are tried in order: the target's active child, the target, then its direct children.
  // The first to accept ends the search.
  if (target->m_active) handled = target->m_active->OnControlKeyDown(key, repeat, flags);
  if (!handled) handled = target->OnControlKeyDown(key, repeat, flags);
  if (!handled) {
    for (auto& child : target->m_controls) {
      if (child->OnControlKeyDown(key, repeat, flags)) {
        handled = 1;
        break;
      }
    }
  }
  // The notification goes out whether or not the key was handled.
  target->SendMessageW(kNotifyKeyDown, key, flags);
  return handled;
}

int MControl::OnTimer() {
  int result = OnControlTimer();
  for (auto& child : m_controls)
    if (child->IsVisible() && child->IsRunTimer() && child->OnTimer()) result = 1;
  return result ? 1 : 0;
}

// Each control, with its children, paints only inside its own rectangle, so
// none can spill over its neighbours; area children clip to their own.
void MControl::Draw(Canvas& dc, const CRect& dirty) {
  CRect overlap;
  // A hidden control, or one outside the dirty area, draws nothing, and neither do its children.
  if (!m_visible || !overlap.IntersectRect(m_rect, dirty)) return;
  const PaintRole role = m_manager ? m_manager->RoleInPaint(this) : PaintRole::kDraw;
  if (role == PaintRole::kBeneathCover) return;
  if (role == PaintRole::kHoldsCover) {
    // Only the branch down to the control that hides the rest is drawn.
    dc.Save();
    dc.IntersectClip(m_rect);
    DrawSubControls(dc, dirty);
    dc.Restore();
    return;
  }
  for (auto& area : m_areas)
    if (overlap.IntersectRect(area->GetRect(), m_rect)) area->Draw(dc, dirty);
  dc.Save();
  dc.IntersectClip(m_rect);
  // Children are drawn after this control, inside the same clip, so they appear on top.
  DrawControl(dc, dirty);
  DrawSubControls(dc, dirty);
  dc.Restore();
}

LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam) {
  // The parent receives this control's id together with the code. Without a parent the result is
  // 0.
  return m_parent ? m_parent->OnBaseMessage(m_id, code, wParam, lParam) : 0;
}

void MControl::SetTooltip(const std::string& text, CRect rect) {
  if (m_manager) m_manager->ShowControlTip(this, text, rect);
}

// Only its own tip: another control's may be showing.
void MControl::ClearTooltip() {
  if (m_manager && m_manager->GetTooltipControl() == this) m_manager->ClearTooltip();
}

int MControl::SetCursorEx(const char* name) {
  static const std::pair<const char*, CursorKind> kNames[] = {
      {kCursorArrow, CursorKind::kArrow},   {kCursorWait, CursorKind::kWait},
      {kCursorCross, CursorKind::kCross},   {kCursorSizeWE, CursorKind::kSizeWE},
      {kCursorSizeNS, CursorKind::kSizeNS}, {kCursorHand, CursorKind::kHand},
      {kCursorHelp, CursorKind::kHelp}};
  if (!name) return 0;
  // Every entry is compared. An unknown name leaves the cursor as it was, and the result is always
  // 0.
  for (auto [known, kind] : kNames) {
    if (std::strcmp(known, name) == 0) {
      m_cursor = kind;
      m_has_cursor = true;
    }
  }
  return 0;
}

void MControl::SetRunTimer(int run) {
  m_run_timer = run;
  // The manager's timer is woken only from the UI thread.
  if (run && m_manager && m_manager->OnUiThread()) m_manager->WakeMTimer();
}

int MControl::AddMTimer() {
  return m_manager ? m_manager->AddMTimer(this) : 0;
}

int MControl::PositionItem2Value(const ZYN_POSITION_ITEM& item, int low, int high) {
  const float v = item.value;
  switch (item.mode) {
    case 0:
      // Mode 0 offsets from an end: with low 0, high 200 and value 30, this gives 30, or 170 when
      // counting from the end.
      return static_cast<int>(item.from_end ? high - v : low + v);
    case 1:
      // Mode 1 offsets from the middle: the same numbers give 130, or 70 when counting from the
      // end.
      return static_cast<int>(low + (item.from_end ? -v : v) + (high - low) / 2);
    case 2:
      // Mode 2 is a percentage of the span, capped only at high: a value of 50 gives 100. Unknown
      // modes give 0.
      return std::min(high, static_cast<int>(low + (high - low) * v / 100));
    default:
      return 0;
  }
}
