// The headless host: in-memory windows, a virtual clock and injected input.
#include "QorUI/headless_host.h"

#include <algorithm>

#include "QorUI/image.h"
#include "QorUI/window.h"

// --- HeadlessWindow ---

HeadlessWindow::HeadlessWindow(const NativeWindowParams& params, NativeWindowClient* client,
                               HeadlessHost& host)
    : m_params(params),
      m_client(client),
      m_host(host),
      m_title(params.title),
      m_rect(params.rect) {}

// Text entries that outlive the window are detached first. Then the host drops the window from its
// list and stops treating it as active, so later pumps and activation never reach it.
HeadlessWindow::~HeadlessWindow() {
  for (HeadlessTextEntry* e : m_entries) e->Detach();
  m_host.OnGone(this);
}

// An SW_HIDE on the active window makes OnShown clear the activation. A show activates only when
// the window ends visible and not minimized, the command is not SW_SHOWNOACTIVATE, and the window
// is not a tooltip. For example, SW_SHOWMINIMIZED sets visible and iconic but activates nothing.
void HeadlessWindow::Show(int sw) {
  const bool was_visible = m_visible;
  m_visible = sw != SW_HIDE;
  m_shown = m_shown || m_visible;
  m_iconic = sw == SW_MINIMIZE || sw == SW_SHOWMINIMIZED;
  if (sw == SW_SHOWMAXIMIZED) m_zoomed = true;
  if (sw == SW_RESTORE || sw == SW_SHOWNORMAL) m_zoomed = false;
  // Only the hidden-to-visible step repaints the whole client area; showing an already visible
  // window keeps the dirty rectangle as it is.
  if (m_visible && !was_visible) Invalidate(CRect(CPoint(0, 0), m_rect.Size()));
  m_host.OnShown(this, m_visible && !m_iconic && sw != SW_SHOWNOACTIVATE &&
                           m_params.kind != WindowKind::kTooltip);
}

bool HeadlessWindow::SetIcon(const std::string& path) {
  if (!Image::LoadFromFile(path)) return false;
  m_icon = path;
  return true;
}

// A pure move sends nothing to the client. A resize, for example from 100x50 to 120x50, sends
// WM_SIZE with MAKELPARAM(120, 50) and then dirties the whole new client area.
void HeadlessWindow::SetWindowRect(const CRect& rect) {
  const bool resized = rect.Size() != m_rect.Size();
  m_rect = rect;
  if (resized) {
    m_client->OnNativeMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
    Invalidate(CRect(CPoint(0, 0), rect.Size()));
  }
}

// The request is clipped to the client size first, and one with no overlap is dropped. Dirty areas
// merge into one bounding rectangle: (10,10,20,20) and (50,50,60,60) become (10,10,60,60).
void HeadlessWindow::Invalidate(const CRect& client_rect) {
  CRect clipped;
  if (!clipped.IntersectRect(client_rect, CRect(CPoint(0, 0), m_rect.Size()))) return;
  m_dirty.UnionRect(m_dirty, clipped);
}

void HeadlessWindow::Activate() {
  m_host.SetActive(this);
}
bool HeadlessWindow::IsActive() const {
  return m_host.Active() == this;
}

std::unique_ptr<TextEntry> HeadlessWindow::CreateTextEntry() {
  auto entry = std::make_unique<HeadlessTextEntry>(*this);
  m_entries.push_back(entry.get());
  return entry;
}

void HeadlessWindow::Forget(HeadlessTextEntry* entry) {
  std::erase(m_entries, entry);
}

// The dirty rectangle is emptied before WM_PAINT, so anything invalidated while painting waits for
// the next pass. A buffer of another size replaces the screen image; a buffer of the same size is
// copied in only over the dirty area. The return is true even if the client supplied no buffer.
bool HeadlessWindow::PaintNow() {
  if (m_dirty.IsRectEmpty() || !m_visible || m_iconic) return false;
  PaintRequest request{m_dirty, nullptr};
  m_dirty.SetRectEmpty();
  m_client->OnNativeMessage(WM_PAINT, 0, reinterpret_cast<LPARAM>(&request));
  if (request.buffer) {
    if (m_screen.Width() != request.buffer->Width() ||
        m_screen.Height() != request.buffer->Height())
      m_screen = request.buffer->Clone();
    else
      m_screen.DrawCanvas(*request.buffer, request.dirty, request.dirty.TopLeft());
  }
  return true;
}

// --- HeadlessTextEntry ---

HeadlessTextEntry::~HeadlessTextEntry() {
  // An entry still attached removes itself from its window's list, so the window's destructor does
  // not touch a deleted entry.
  if (m_window) m_window->Forget(this);
}

// Hiding drops focus silently; only Blur raises the focus_out handler.
void HeadlessTextEntry::Show(bool show) {
  m_visible = show;
  if (!show) m_focused = false;
}

// Typing into a read-only or hidden entry does nothing. A select-all state makes the typed text
// replace the old text, and changed fires once per call.
void HeadlessTextEntry::Type(const std::string& text) {
  if (m_read_only || !m_visible) return;
  if (m_all_selected) m_text.clear();
  m_all_selected = false;
  m_text += text;
  if (m_handlers.changed) m_handlers.changed();
}

void HeadlessTextEntry::Blur() {
  if (!m_focused) return;
  m_focused = false;
  if (m_handlers.focus_out) m_handlers.focus_out();
}

void HeadlessTextEntry::PressReturn() {
  if (m_handlers.activate) m_handlers.activate();
}

void HeadlessTextEntry::PressEscape() {
  if (m_handlers.cancel) m_handlers.cancel();
}

// --- HeadlessHost ---

HeadlessHost::HeadlessHost() = default;
// Posted tasks left at teardown are discarded, not run.
HeadlessHost::~HeadlessHost() {
  DropPosted();
}

// Without a client no window is made, because every window forwards its messages to its client.
std::unique_ptr<NativeWindow> HeadlessHost::CreateNativeWindow(const NativeWindowParams& params,
                                                               NativeWindowClient* client) {
  if (!client) return nullptr;
  auto window = std::make_unique<HeadlessWindow>(params, client, *this);
  m_windows.push_back(window.get());
  return window;
}

// Hiding the active window leaves no window active; no other window is chosen.
void HeadlessHost::OnShown(HeadlessWindow* window, bool activate) {
  if (!window->IsVisible() && m_active == window) {
    m_active = nullptr;
    window->Client()->OnNativeMessage(WM_NCACTIVATE, 0, 0);
    return;
  }
  if (activate) SetActive(window);
}

void HeadlessHost::OnGone(HeadlessWindow* window) {
  std::erase(m_windows, window);
  if (m_active == window) m_active = nullptr;
}

// The old window hears WM_NCACTIVATE 0 before the new one hears 1.
void HeadlessHost::SetActive(HeadlessWindow* window) {
  if (m_active == window) return;
  HeadlessWindow* old = m_active;
  m_active = window;
  if (old) old->Client()->OnNativeMessage(WM_NCACTIVATE, 0, 0);
  // The old window's handler may have destroyed the new one.
  if (window && std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
    window->Client()->OnNativeMessage(WM_NCACTIVATE, 1, 0);
}

// Each round runs posted tasks and then paints. Rounds repeat until nothing painted and nothing is
// posted, with at most 1000 rounds so a window that keeps invalidating itself cannot hang the
// loop. Windows are iterated from a copy and rechecked, since painting may destroy one.
void HeadlessHost::Pump() {
  for (int round = 0; round < 1000; ++round) {
    RunPosted();
    bool painted = false;
    const auto windows = m_windows;
    for (HeadlessWindow* w : windows)
      if (std::find(m_windows.begin(), m_windows.end(), w) != m_windows.end())
        painted |= w->PaintNow();
    if (!painted && !HasPosted()) return;
  }
}

// The period is raised to at least 1 ms, and the first tick is due one period from now. For
// example, period 0 at time 500 becomes period 1, due 501.
UINT HeadlessHost::AddTimer(UINT period_ms, std::function<void()> tick) {
  const UINT id = m_next_timer++;
  m_timers[id] = Timer{std::max(period_ms, 1u), m_now + std::max(period_ms, 1u), std::move(tick)};
  return id;
}

void HeadlessHost::RemoveTimer(UINT id) {
  m_timers.erase(id);
}

// The timer with the earliest due time is chosen; on a tie, the first one met in iteration wins.
// The next due time is set and the tick copied before the call, so a tick that removes or re-adds
// timers is harmless. Pump then settles its effects.
bool HeadlessHost::FireNextTimer(std::uint64_t limit) {
  auto next = m_timers.end();
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
    if (next == m_timers.end() || it->second.due < next->second.due) next = it;
  if (next == m_timers.end() || next->second.due > limit) return false;
  const UINT id = next->first;
  m_now = std::max(m_now, next->second.due);
  next->second.due += next->second.period;
  auto tick = next->second.tick;  // the tick may remove its own timer
  tick();
  (void)id;
  Pump();
  return true;
}

// Every tick due by the target fires in order, and periodic timers can fire several times. For
// example, from 0 with period 30, advancing 100 fires at 30, 60 and 90 and ends with the clock at
// 100.
void HeadlessHost::AdvanceTime(UINT ms) {
  const std::uint64_t target = m_now + ms;
  Pump();
  while (FireNextTimer(target)) {
  }
  m_now = target;
  Pump();
}

// An idle callback returning true loops again without moving time. Otherwise the clock jumps to
// the next timer, and the loop stops when no timer is due within ten virtual minutes of the start.
void HeadlessHost::RunLoop(const std::function<bool()>& done) {
  const std::uint64_t give_up = m_now + 10 * 60 * 1000;
  while (!done() && !IsQuitRequested()) {
    Pump();
    if (done() || IsQuitRequested()) break;
    if (m_idle && m_idle()) continue;
    if (!FireNextTimer(give_up)) break;
  }
  Pump();
}

CRect HeadlessHost::GetWorkArea(const CRect&) const {
  return m_work_area;
}

// Null for a handle without an MWindow or one whose native window is not headless.
HeadlessWindow* HeadlessHost::Window(HWND hwnd) const {
  MWindow* w = MWindow::FromHandle(hwnd);
  return w ? dynamic_cast<HeadlessWindow*>(w->GetNative()) : nullptr;
}

// Key and mouse input to a disabled window or a tooltip is dropped. Mouse messages record the
// cursor in screen terms as the window's top-left plus the client point.
void HeadlessHost::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HeadlessWindow* w = Window(hwnd);
  if (!w) return;
  const bool input = (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP) ||
                     (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) || msg == WM_MOUSELEAVE;
  if (input && (!w->IsEnabled() || w->Params().kind == WindowKind::kTooltip)) return;
  if (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL)
    m_cursor = w->GetWindowRect().TopLeft() + PointFromLParam(lParam);
  w->Client()->OnNativeMessage(msg, wParam, lParam);
  Pump();
}

namespace {
// Of the held modifiers, only Shift and Control are copied into the flags.
WPARAM MouseFlags(UINT mods, WPARAM buttons) {
  WPARAM flags = buttons;
  if (mods & MK_SHIFT) flags |= MK_SHIFT;
  if (mods & MK_CONTROL) flags |= MK_CONTROL;
  return flags;
}
}  // namespace

void HeadlessHost::MouseMove(HWND hwnd, CPoint pt, UINT flags) {
  Send(hwnd, WM_MOUSEMOVE, MouseFlags(m_modifiers, flags), LParamFromPoint(pt));
}
void HeadlessHost::LButtonDown(HWND hwnd, CPoint pt) {
  Send(hwnd, WM_LBUTTONDOWN, MouseFlags(m_modifiers, MK_LBUTTON), LParamFromPoint(pt));
}
void HeadlessHost::LButtonUp(HWND hwnd, CPoint pt) {
  Send(hwnd, WM_LBUTTONUP, MouseFlags(m_modifiers, 0), LParamFromPoint(pt));
}
void HeadlessHost::Click(HWND hwnd, CPoint pt) {
  MouseMove(hwnd, pt);
  LButtonDown(hwnd, pt);
  LButtonUp(hwnd, pt);
}
// Follows the Windows order down, up, double-click, up; the double-click message stands in for the
// second down.
void HeadlessHost::DoubleClick(HWND hwnd, CPoint pt) {
  Click(hwnd, pt);
  Send(hwnd, WM_LBUTTONDBLCLK, MouseFlags(m_modifiers, MK_LBUTTON), LParamFromPoint(pt));
  LButtonUp(hwnd, pt);
}
void HeadlessHost::RightClick(HWND hwnd, CPoint pt) {
  MouseMove(hwnd, pt);
  Send(hwnd, WM_RBUTTONDOWN, MouseFlags(m_modifiers, MK_RBUTTON), LParamFromPoint(pt));
  Send(hwnd, WM_RBUTTONUP, MouseFlags(m_modifiers, 0), LParamFromPoint(pt));
}
void HeadlessHost::Wheel(HWND hwnd, CPoint pt, int delta) {
  // The flags go in the low word and the wheel delta in the high word.
  Send(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<unsigned>(MouseFlags(m_modifiers, 0)), delta),
       LParamFromPoint(pt));
}
void HeadlessHost::MouseLeave(HWND hwnd) {
  Send(hwnd, WM_MOUSELEAVE, 0, 0);
}
// With Alt held, keys arrive as system key messages; lParam 1 is a repeat count of one.
void HeadlessHost::KeyDown(HWND hwnd, UINT vk) {
  Send(hwnd, (m_modifiers & MK_ALT) ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
}
void HeadlessHost::KeyUp(HWND hwnd, UINT vk) {
  Send(hwnd, (m_modifiers & MK_ALT) ? WM_SYSKEYUP : WM_KEYUP, vk, 1);
}
void HeadlessHost::Char(HWND hwnd, char32_t ch) {
  Send(hwnd, WM_CHAR, ch, 1);
}

// Handle 0 deactivates every window; an unknown handle changes nothing, but pending work still
// runs.
void HeadlessHost::ActivateWindow(HWND hwnd) {
  if (hwnd == 0)
    SetActive(nullptr);
  else if (HeadlessWindow* w = Window(hwnd))
    SetActive(w);
  Pump();
}

// Only WM_CLOSE is sent; whether the window goes away is up to its client.
void HeadlessHost::CloseWindow(HWND hwnd) {
  if (HeadlessWindow* w = Window(hwnd)) w->Client()->OnNativeMessage(WM_CLOSE, 0, 0);
  Pump();
}

// False for an unknown handle or a failed write.
bool HeadlessHost::SavePng(HWND hwnd, const std::string& path) const {
  HeadlessWindow* w = Window(hwnd);
  return w && w->Screen().SavePng(path);
}
