// PaintManager: setup, the control tree, repaint requests and painting, and
// the per-window resources.
#include "QorUI/paint_manager.h"

#include <algorithm>

#include "QorUI/dialog.h"
#include "QorUI/manager.h"
#include "QorUI/render.h"
#include "QorUI/window.h"
#include "framework/overlay_box.h"
#include "framework/palette.h"
#include "framework/text_engine.h"
#include "framework/tooltip_window.h"

// The UI thread starts as the constructing thread and is set again in Init. The overlay keeps a
// reference to this manager.
PaintManager::PaintManager()
    : m_ui_thread(std::this_thread::get_id()),
      m_overlay(std::make_unique<OverlayBox>(*this)),
      m_tooltip(std::make_unique<TooltipWindow>()) {
  m_focus_mark_color = palette::kAccent;
}

PaintManager::~PaintManager() {
  // Controls still deferred when DestroyData ran inside a dispatch are destroyed here.
  DestroyData();
  FlushDeferred();
}

void PaintManager::Init(HWND hwnd, MWindow* owner) {
  // A null handle or owner is ignored. The thread calling Init becomes the one whose updates apply
  // at once; other threads queue theirs.
  if (hwnd == 0 || !owner) return;
  m_hwnd = hwnd;
  m_window = owner;
  m_ui_thread = std::this_thread::get_id();
  Manager::InstallPrivateFont();
  m_initialized = true;
  m_scroll_v_id = kResScrollVertical;
  m_scroll_h_id = kResScrollHorizontal;
}

void PaintManager::DestroyData() {
  // Overlay, tooltip and timers stop before the controls go, so none acts on a removed control.
  m_overlay->Stop();
  m_tooltip->Hide();
  KillMTimer();
  ClearTimers();
  ClearAllControls();
  // A window closed from a notification keeps the sender (and the rest of
  // the tree) alive until the outermost event returns.
  if (m_dispatch_depth == 0) FlushDeferred();
  m_mtimer_controls.clear();
  ClearImgResInfo();
  ClearTempFont();
  m_back_image.reset();
  {
    // The lock is needed because other threads add pending updates.
    std::lock_guard lock(m_pending_lock);
    m_pending.clear();
  }
  m_hover = m_focus = nullptr;
  m_initialized = false;
}

MDialog* PaintManager::GetMDialog() const {
  // Null when the window is not a dialog.
  return dynamic_cast<MDialog*>(m_window);
}

CRect PaintManager::GetClientRect() const {
  return m_window ? m_window->GetClientRect() : CRect();
}
CRect PaintManager::GetWindowRect() const {
  return m_window ? m_window->GetWindowRect() : CRect();
}
CSize PaintManager::GetClientSize() const {
  return GetClientRect().Size();
}

void PaintManager::SetBackMode(enumBackMode mode, int corner) {
  m_back_mode = mode;
  m_corner = corner;
}

void PaintManager::SetBackColor(COLORREF back, COLORREF border) {
  m_back_color = back;
  m_border_color = border;
}

int PaintManager::LoadBKImage(const std::string& file) {
  // The file is relative to the skin folder. A failed load also drops the previous background and
  // returns 0.
  m_back_image = MRender::LoadImageFromFile(Manager::GetSkinPath(file));
  return m_back_image ? 1 : 0;
}

int PaintManager::LoadBKImage(UINT resource_id) {
  m_back_image = MRender::LoadImageFromIDResource(resource_id);
  return m_back_image ? 1 : 0;
}

void PaintManager::SetScrollResID(UINT vertical, UINT horizontal) {
  m_scroll_v_id = vertical;
  m_scroll_h_id = horizontal;
}

// --- control tree ---

MControl* PaintManager::AddControl(std::unique_ptr<MControl> control, int layer) {
  return AddToLayer(std::move(control), layer);
}

MControl* PaintManager::AddToLayer(std::unique_ptr<MControl> control, int layer) {
  if (!control) return nullptr;
  MControl* raw = control.get();
  // The manager is set so the control reports its updates here.
  if (raw->GetManager() != this) raw->SetManager(this);
  (layer == 0 ? m_areas : m_controls).push_back(std::move(control));
  return raw;
}

MControl* PaintManager::GetControl(UINT id) const {
  // Depth-first search: top-level controls before areas, each control before its subtree. When ids
  // repeat, the first match wins.
  for (const MControl::ControlList* list : {&m_controls, &m_areas}) {
    for (auto& c : *list) {
      if (c->GetControlID() == id) return c.get();
      if (MControl* found = c->GetControl(id)) return found;
    }
  }
  return nullptr;
}

// Only top-level controls in the controls layer are found; areas and nested controls return 0.
int PaintManager::RemoveControl(MControl* control) {
  auto it = std::find_if(m_controls.begin(), m_controls.end(),
                         [control](auto& c) { return c.get() == control; });
  if (it == m_controls.end()) return 0;
  // Focus moves away first, so the control gets SetControlFocus(0) while it still exists.
  if (m_focus == control) SetFocusControl(nullptr);
  std::unique_ptr<MControl> owned = std::move(*it);
  m_controls.erase(it);
  DeferDelete(std::move(owned));
  return 1;
}

void PaintManager::ClearAreaControls() {
  // Removes from the back, so the last added goes first.
  while (!m_areas.empty()) {
    std::unique_ptr<MControl> last = std::move(m_areas.back());
    m_areas.pop_back();
    DeferDelete(std::move(last));
  }
}

void PaintManager::ClearControls() {
  // Hover and focus are cleared without telling the controls.
  m_hover = m_focus = nullptr;
  while (!m_controls.empty()) {
    std::unique_ptr<MControl> last = std::move(m_controls.back());
    m_controls.pop_back();
    DeferDelete(std::move(last));
  }
}

void PaintManager::ClearAllControls() {
  ClearControls();
  ClearAreaControls();
}

void PaintManager::DeferDelete(std::unique_ptr<MControl> control) {
  // While paint or an event is being dispatched, the control is parked. Otherwise the unique_ptr
  // parameter destroys it when this returns.
  if (m_dispatch_depth > 0) m_deferred.push_back(std::move(control));
  // else: destroyed here, at the end of this scope
}

void PaintManager::FlushDeferred() {
  // Each batch is moved out and destroyed at the end of its iteration; the loop repeats if
  // destroying it left new entries behind.
  while (!m_deferred.empty()) {
    auto batch = std::move(m_deferred);
    m_deferred.clear();
  }
}

// Drops every pointer the manager keeps to the control: tooltip, hover, focus, timers and queued
// updates.
void PaintManager::ForgetControl(MControl* control) {
  if (m_tooltip_control == control) {
    // Its own tip window goes with it.
    m_hide_own_tip = nullptr;
    ClearTooltip();
  }
  if (m_hover == control) m_hover = nullptr;
  if (m_focus == control) m_focus = nullptr;
  std::erase(m_mtimer_controls, control);
  KillTimer(control);
  std::lock_guard lock(m_pending_lock);
  std::erase_if(m_pending, [control](const PendingUpdate& p) { return p.control == control; });
}

// --- repaint ---

LRESULT PaintManager::OnControlUpdate(CRect rect, int redraw, MControl* control) {
  if (!control) return 0;
  // Off the UI thread the update is queued with force 1 and applied later on the UI thread.
  if (!OnUiThread()) {
    QueueUpdate(control, &rect, redraw, 1);
    return 0;
  }
  ApplyUpdate(rect, redraw, control);
  return 0;
}

void PaintManager::QueueUpdate(MControl* control, const CRect* rect, int redraw, int force,
                               bool animated) {
  if (!control) return;
  bool first;
  {
    std::lock_guard lock(m_pending_lock);
    // Only the push into an empty queue posts a task; later pushes ride on it. A null rect means
    // the whole control.
    first = m_pending.empty();
    m_pending.push_back(
        {control, rect ? *rect : CRect(), rect == nullptr, redraw, force, animated});
  }
  Host* host = Host::Current();
  if (first && host && m_hwnd) {
    const HWND hwnd = m_hwnd;
    // The task carries the window handle, not this, and finds the paint manager through the window
    // when it runs.
    host->Post([hwnd] {
      if (auto* w = dynamic_cast<MSkinWindow*>(MWindow::FromHandle(hwnd)))
        w->GetPaintManager().ApplyPendingUpdates();
    });
  }
}

void PaintManager::ApplyPendingUpdates() {
  std::vector<PendingUpdate> pending;
  {
    std::lock_guard lock(m_pending_lock);
    // The queue is swapped out under the lock and applied without it. Entries whose control is no
    // longer in the tree are skipped.
    pending.swap(m_pending);
  }
  for (const PendingUpdate& p : pending)
    if (Contains(p.control)) ApplyPending(p);
}

void PaintManager::ApplyPending(const PendingUpdate& p) {
  if (p.animated)
    p.control->UpdateAControl(p.redraw, p.force);
  else if (p.whole)
    p.control->UpdateControl(p.redraw, p.force);
  else
    p.control->UpdateControl(p.rect, p.redraw, p.force);
}

bool PaintManager::Contains(const MControl* control) const {
  const MControl* top = TopLevelOf(control);
  if (!top) return false;
  if (top == control) return true;
  std::vector<const MControl*> stack{top};
  while (!stack.empty()) {
    const MControl* c = stack.back();
    stack.pop_back();
    if (c == control) return true;
    for (auto& child : c->GetControls()) stack.push_back(child.get());
    for (auto& child : c->GetAreas()) stack.push_back(child.get());
  }
  return false;
}

// Top-level controls return at once. Otherwise the walk follows parents while they are controls
// and accepts the root only if it is listed here; if not, it returns null.
const MControl* PaintManager::TopLevelOf(const MControl* control) const {
  for (const MControl::ControlList* list : {&m_areas, &m_controls})
    for (auto& c : *list)
      if (c.get() == control) return control;
  // Deeper controls are found through their owners, which are controls too.
  const MControl* c = control;
  while (c) {
    auto* parent = dynamic_cast<const MControl*>(c->GetParantObject());
    if (!parent) break;
    c = parent;
  }
  for (const MControl::ControlList* list : {&m_areas, &m_controls})
    for (auto& top : *list)
      if (top.get() == c) return c;
  return nullptr;
}

void PaintManager::ApplyUpdate(CRect rect, int redraw, MControl* control) {
  // With redraw, the control is marked through SetUpdate(0, back colour).
  if (redraw) control->SetUpdate(0, m_back_color);
  if (!m_initialized) return;
  WakeMTimer();
  CRect repaint = rect;
  const MControl* top = TopLevelOf(control);
  bool after = false;
  CRect overlap;
  // Areas come before controls in paint order. Each visible top-level control after the changed
  // one that overlaps the rect is marked too, and its rect joins the repaint. An update at 10 to
  // 50 under a later control at 40 to 100 repaints 10 to 100.
  for (const MControl::ControlList* list : {&m_areas, &m_controls}) {
    for (auto& c : *list) {
      if (c.get() == top) {
        after = true;
        continue;
      }
      if (after && c->IsVisible() && overlap.IntersectRect(c->GetRect(), rect)) {
        c->SetUpdate(0, m_back_color);
        repaint.UnionRect(repaint, c->GetRect());
      }
    }
  }
  InvalidateRect(repaint);
}

void PaintManager::Invalidate() {
  InvalidateRect(GetClientRect());
}

void PaintManager::InvalidateRect(CRect rect, int) {
  if (!m_window) return;
  // A layered window always invalidates its whole client area.
  m_window->InvalidateRect(m_layered ? GetClientRect() : rect);
}

void PaintManager::Paint(PaintRequest& request) {
  if (!m_window || m_window->IsIconic()) return;
  // Queued updates are applied first, so this paint shows them.
  ApplyPendingUpdates();
  const CRect client = GetClientRect();
  if (client.IsRectEmpty()) return;
  CRect dirty;
  // After a size change the buffer is new and all of it is dirty. Otherwise only the requested
  // part inside the client is drawn; if none overlaps, the old buffer is handed back untouched.
  if (m_back.Width() != client.Width() || m_back.Height() != client.Height()) {
    NativeWindow* native = m_window->GetNative();
    m_back = native ? native->CreateBackBuffer(client.Width(), client.Height())
                    : Canvas(client.Width(), client.Height());
    dirty = client;  // a new buffer holds nothing yet
  } else if (!dirty.IntersectRect(request.dirty, client)) {
    request.buffer = &m_back;
    return;
  }
  // The raised depth makes controls removed during drawing wait until the paint ends.
  ++m_dispatch_depth;
  m_back.Save();
  m_back.IntersectClip(dirty);
  // A layered window draws against the whole client and skips the cover search.
  const CRect draw_rect = m_layered ? client : dirty;
  m_cover = m_layered ? nullptr : FindCover(draw_rect);
  m_cover_reached = false;
  // With a cover, the background is skipped because the cover hides it.
  if (!m_cover) PaintBackground(client, dirty);
  for (std::size_t i = 0; i < m_areas.size(); ++i) m_areas[i]->Draw(m_back, draw_rect);
  for (std::size_t i = 0; i < m_controls.size(); ++i) m_controls[i]->Draw(m_back, draw_rect);
  m_cover = nullptr;
  DrawFocusMark(draw_rect);
  m_overlay->Draw(m_back);
  m_back.Restore();
  --m_dispatch_depth;
  if (m_dispatch_depth == 0) FlushDeferred();
  request.dirty = dirty;
  request.buffer = &m_back;
}

// A control that repaints many times a second over a still scene (a keyboard
// picture showing streamed colours) keeps that scene in its cache; painting
// the background and the controls beneath it again would only be covered.
const MControl* PaintManager::FindCover(const CRect& dirty) const {
  // Walks controls in paint order, descending only into those that contain the whole dirty rect.
  // The last one that says it hides what lies beneath wins, so the topmost and deepest cover is
  // chosen.
  const MControl* cover = nullptr;
  std::vector<const MControl*> stack;
  auto push_children = [&stack](const MControl::ControlList& areas,
                                const MControl::ControlList& controls) {
    // Reversed, so that controls come off the stack in paint order.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) stack.push_back(it->get());
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) stack.push_back(it->get());
  };
  push_children(m_areas, m_controls);
  CRect inside;
  while (!stack.empty()) {
    const MControl* c = stack.back();
    stack.pop_back();
    if (!c->IsVisible() || !inside.IntersectRect(c->GetRect(), dirty) || inside != dirty) continue;
    if (c->HidesBeneath(dirty)) cover = c;
    push_children(c->GetAreas(), c->GetControls());
  }
  return cover;
}

PaintRole PaintManager::RoleInPaint(const MControl* control) {
  // Controls painted before the cover are told they lie beneath it, its owners that they hold it,
  // and the cover and everything after it to draw. This relies on calls coming in paint order,
  // since m_cover_reached flips when the cover is reached.
  if (!m_cover || m_cover_reached) return PaintRole::kDraw;
  if (control == m_cover) {
    m_cover_reached = true;
    return PaintRole::kDraw;
  }
  for (const MObject* p = m_cover->GetParantObject(); p;) {
    const auto* owner = dynamic_cast<const MControl*>(p);
    if (!owner) break;
    if (owner == control) return PaintRole::kHoldsCover;
    p = owner->GetParantObject();
  }
  return PaintRole::kBeneathCover;
}

// Every pixel of the dirty rectangle is written once: the colours replace
// what the buffer held, an image is laid on a cleared buffer.
void PaintManager::PaintBackground(const CRect& client, const CRect& dirty) {
  if (m_back_image) {
    // With frame mode the image is sliced across the whole client using the corner size; otherwise
    // it is drawn unscaled at the origin.
    m_back.Clear(dirty);
    const CRect src(0, 0, m_back_image->Width(), m_back_image->Height());
    if (m_back_mode == BACK_MODE_FRAME)
      MRender::DrawImageFrame(m_back, m_back_image.get(), client, 0, 0, src.Width(), src.Height(),
                              m_corner);
    else
      m_back.DrawImage(*m_back_image, src, src);
    return;
  }
  // Without an image, a 1-pixel border and the inner fill are written in copy mode, replacing what
  // the buffer held.
  const ARGB border = ArgbFromColorref(m_border_color, 0xFE);
  const int w = client.Width(), h = client.Height();
  for (const CRect& edge :
       {CRect(0, 0, w, 1), CRect(0, h - 1, w, h), CRect(0, 1, 1, h - 1), CRect(w - 1, 1, w, h - 1)})
    m_back.FillRect(edge, border, BlendMode::kCopy);
  m_back.FillRect(CRect(1, 1, w - 1, h - 1), ArgbFromColorref(m_back_color, 0xFE),
                  BlendMode::kCopy);
}

// --- focus ---

namespace {
// How far the focus mark lies outside its control.
constexpr int kFocusMarkReach = 3;
}  // namespace

void PaintManager::SetFocusControl(MControl* control) {
  if (control == m_focus) return;
  // The old mark rect is taken before focus changes, so both the old and the new ring get
  // repainted. The old control loses focus before the new one gains it.
  const CRect old_mark = FocusMarkRect();
  MControl* old = m_focus;
  m_focus = control;
  if (old) old->SetControlFocus(0);
  if (control) control->SetControlFocus(1);
  if (!old_mark.IsRectEmpty()) InvalidateRect(old_mark);
  if (m_focus_mark) InvalidateRect(FocusMarkRect());
}

std::vector<MControl*> PaintManager::FocusOrder() const {
  std::vector<MControl*> order;
  std::vector<MControl*> stack;
  // Depth-first over the controls layer only, areas excluded. A hidden, disabled or non-responding
  // control is skipped together with its whole subtree.
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    MControl* c = stack.back();
    stack.pop_back();
    if (!c->IsVisible() || !c->IsEnabled() || !c->GetRresponse()) continue;
    if (c->IsTabStop()) order.push_back(c);
    const auto& children = c->GetControls();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  return order;
}

MControl* PaintManager::GetNextFocusableControl() const {
  const std::vector<MControl*> order = FocusOrder();
  if (order.empty()) return nullptr;
  auto at = std::find(order.begin(), order.end(), m_focus);
  // After the last entry, or when focus is on none of them, this wraps to the first.
  // GetPrevFocusableControl mirrors it to the last.
  if (at == order.end() || ++at == order.end()) return order.front();
  return *at;
}

MControl* PaintManager::GetPrevFocusableControl() const {
  const std::vector<MControl*> order = FocusOrder();
  if (order.empty()) return nullptr;
  auto at = std::find(order.begin(), order.end(), m_focus);
  if (at == order.end() || at == order.begin()) return order.back();
  return *(at - 1);
}

CRect PaintManager::FocusMarkRect() const {
  // Empty when the mark is off or the focused control is hidden. Otherwise 3 pixels larger on each
  // side: 10,10,60,30 becomes 7,7,63,33.
  if (!m_focus_mark || !m_focus || !m_focus->IsVisible() || !m_focus->IsParentVisible())
    return CRect();
  CRect mark = m_focus->GetRect();
  mark.InflateRect(kFocusMarkReach, kFocusMarkReach);
  return mark;
}

void PaintManager::SetFocusMarkColor(ARGB color) {
  m_focus_mark_color = color;
  if (m_focus_mark) InvalidateRect(FocusMarkRect());
}

void PaintManager::ShowFocusMark(bool show) {
  if (show == m_focus_mark) return;
  // The old rect is taken before the flag flips, because FocusMarkRect returns empty once the mark
  // is off.
  const CRect before = FocusMarkRect();
  m_focus_mark = show;
  InvalidateRect(show ? FocusMarkRect() : before);
}

// A 2-pixel ring with rounded corners just outside the control, drawn over
// everything else: it belongs to no control's cache.
void PaintManager::DrawFocusMark(const CRect& dirty) {
  const CRect mark = FocusMarkRect();
  CRect meet;
  if (mark.IsRectEmpty() || !meet.IntersectRect(mark, dirty)) return;
  constexpr float kWidth = 2.0f, kRadius = 5.0f;
  // Edges are inset by half the stroke width so the 2-pixel line stays inside the mark rect. The
  // closing BeginPath empties the path.
  const float l = mark.left + kWidth / 2, t = mark.top + kWidth / 2;
  const float r = mark.right - kWidth / 2, b = mark.bottom - kWidth / 2;
  m_back.BeginPath();
  m_back.ArcTo(l + kRadius, t + kRadius, kRadius, kRadius, 180, 90);
  m_back.ArcTo(r - kRadius, t + kRadius, kRadius, kRadius, 270, 90);
  m_back.ArcTo(r - kRadius, b - kRadius, kRadius, kRadius, 0, 90);
  m_back.ArcTo(l + kRadius, b - kRadius, kRadius, kRadius, 90, 90);
  m_back.ClosePath();
  m_back.StrokePath(m_focus_mark_color, kWidth);
  m_back.BeginPath();
}

void PaintManager::SetCapture() {
  if (m_window) m_window->SetCapture();
  // The flag makes ReleaseCapture release only a capture set here.
  m_captured = 1;
}

void PaintManager::ReleaseCapture() {
  if (m_window && m_captured) m_window->ReleaseCapture();
  m_captured = 0;
}

void PaintManager::SetControlCursor(CursorKind cursor) {
  if (m_window) m_window->SetWindowCursor(cursor);
}

std::unique_ptr<TextEntry> PaintManager::CreateTextEntry() {
  NativeWindow* native = m_window ? m_window->GetNative() : nullptr;
  // Returns null when the window has no native side.
  if (!native) return nullptr;
  // A native entry lays its text out with the toolkit's Pango, in the
  // library font: both only once the fonts are prepared.
  TextEngine::Get().MakeReady();
  return native->CreateTextEntry();
}

// --- resources ---

ImgResInfo* PaintManager::CacheImage(const std::string& key, std::unique_ptr<Image> image,
                                     int frames) {
  // A failed load caches nothing, so a later request tries again. The frame width uses integer
  // division, as in MControlFont::UseImage.
  if (!image) return nullptr;
  auto info = std::make_unique<ImgResInfo>();
  info->frames = std::max(frames, 1);
  info->frame_width = image->Width() / info->frames;
  info->frame_height = image->Height();
  info->name = key;
  info->image = std::move(image);
  return m_images.emplace(key, std::move(info)).first->second.get();
}

ImgResInfo* PaintManager::AddImgResInfo(const std::string& file, int frames) {
  auto it = m_images.find(file);
  // On a cache hit the frames argument is ignored: the first request's count stays.
  if (it != m_images.end()) return it->second.get();
  return CacheImage(file, MRender::LoadImageFromFile(Manager::GetSkinPath(file)), frames);
}

ImgResInfo* PaintManager::AddImgResInfo(UINT resource_id, int frames) {
  // Resource images are keyed as "#resource/" plus the id, for example "#resource/120", apart from
  // skin file names.
  const std::string key = "#resource/" + std::to_string(resource_id);
  auto it = m_images.find(key);
  if (it != m_images.end()) return it->second.get();
  return CacheImage(key, MRender::LoadImageFromIDResource(resource_id), frames);
}

void PaintManager::DecodeLargePicturesAhead() const {
  if (m_back_image && m_back_image->WorthDecodingAhead()) m_back_image->DecodeAhead();
  // The cache holds the pictures of hidden pages too: what is shown is found through the
  // visible controls, which hold the cached pictures they show.
  for (const MControl::ControlList* list : {&m_areas, &m_controls}) {
    // Only visible top-level controls are asked; each one handles its own descendants.
    for (const auto& control : *list)
      if (control->IsVisible()) control->DecodePicturesAhead();
  }
}

void PaintManager::ClearImgResInfo() {
  m_images.clear();
}

std::string PaintManager::AddTempFont(const std::string& face, const std::string& file) {
  TextEngine& engine = TextEngine::Get();
  // Returns empty if the engine rejects the font. Otherwise the family is looked up under the
  // engine lock and kept under the face.
  if (!engine.AddPrivateFont(face, file)) return std::string();
  std::lock_guard lock(engine.Lock());
  return m_fonts[face] = engine.FamilyOf(face);
}

std::string PaintManager::FindTempFont(const std::string&) {
  // The family of the library-wide font name is asked from the engine once and then served from
  // m_fonts.
  const std::string& face = Manager::GetFontName();
  auto it = m_fonts.find(face);
  if (it != m_fonts.end()) return it->second;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.Lock());
  return m_fonts[face] = engine.FamilyOf(face);
}

void PaintManager::ClearTempFont() {
  m_fonts.clear();
}

// --- tooltip and overlay ---

void PaintManager::SetTooltip(const std::string& text, CRect rect) {
  m_tooltip_rect = rect;
  // Empty text hides the tip but keeps its owner.
  if (text.empty()) {
    m_tooltip->Hide();
    return;
  }
  Host* host = Host::Current();
  if (!host) return;
  // A large anchor (a whole picture) would put the tip far from the pointer.
  constexpr int kLargestAnchor = 60;
  constexpr int kPointerHeight = 20;
  const CPoint cursor = host->GetCursorPos();
  CRect anchor = rect;
  if (m_window) m_window->ClientToScreen(anchor);
  // An empty anchor, or one taller than 60 pixels such as a 200-pixel picture, is replaced by a 1
  // by 20 rect at the pointer.
  if (anchor.IsRectEmpty() || anchor.Height() > kLargestAnchor)
    anchor = CRect(cursor, CSize(1, kPointerHeight));
  m_tooltip->Show(text, anchor, cursor.x, m_hwnd);
}

void PaintManager::ShowControlTip(MControl* control, const std::string& text, CRect rect) {
  // Switching to another control first clears the previous owner's tip, running its hider.
  if (control != m_tooltip_control) ClearTooltip();
  SetTooltip(text, rect);
  m_tooltip_owner = control ? control->GetControlID() : 0;
  m_tooltip_control = control;
}

void PaintManager::TakeTip(MControl* control, std::function<void()> hide) {
  // For a control that draws its own tip: the shared tip window is hidden and the control's hider
  // is kept for later.
  if (control != m_tooltip_control) ClearTooltip();
  m_tooltip->Hide();
  m_tooltip_owner = control ? control->GetControlID() : 0;
  m_tooltip_control = control;
  m_hide_own_tip = std::move(hide);
}

void PaintManager::HideTip(bool forget) {
  // With forget false, the tip is hidden but the owner and hider stay; with true, the hider runs
  // once and the owner is dropped.
  m_tooltip->Hide();
  // Taken first: the control's hider may ask for the tip again.
  if (auto hide = forget ? std::move(m_hide_own_tip) : m_hide_own_tip) hide();
  if (!forget) return;
  m_hide_own_tip = nullptr;
  m_tooltip_owner = 0;
  m_tooltip_control = nullptr;
  m_tooltip_rect = CRect();
}

void PaintManager::ClearTooltip() {
  HideTip(true);
}

CRect PaintManager::GetTooltipRect() const {
  return m_tooltip->IsShown() ? m_tooltip->GetWindowRect() : CRect();
}

void PaintManager::OnControlHidden(const MControl* control) {
  // The focus mark may reach past the hidden control's rectangle.
  for (const MControl* c = m_focus_mark ? m_focus : nullptr; c;
       c = dynamic_cast<const MControl*>(c->GetParantObject())) {
    if (c == control) {
      CRect mark = m_focus->GetRect();
      mark.InflateRect(kFocusMarkReach, kFocusMarkReach);
      InvalidateRect(mark);
      break;
    }
  }
  for (const MControl* c = m_tooltip_control; c;
       c = dynamic_cast<const MControl*>(c->GetParantObject())) {
    if (c == control) {
      ClearTooltip();
      return;
    }
  }
}

void PaintManager::SetMessage(const std::string& text, CRect rect, MsgLevel level) {
  m_overlay->SetMessage(text, rect, level);
}

void PaintManager::SetProgress(int percent, const std::string& text, CRect rect) {
  // The progress overlay is placed using the client size.
  m_overlay->SetProgress(percent, text, rect, GetClientSize());
}
