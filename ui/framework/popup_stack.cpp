// PopupStack: which popups are open and what closes them.
//
// The rules live here rather than in each window's activation handling:
// without a window manager X11 gives the keyboard (and so the activation) to
// the window under the pointer, and window managers differ in whether they
// activate a popup at all, so activation alone can tell neither "the user
// clicked elsewhere" nor "another drop-down opened". Every press and key of
// every window of the program passes through FilterInput first.
#include "framework/popup_stack.h"

#include <algorithm>
#include <vector>

#include "QorUI/host.h"
#include "QorUI/manager.h"
#include "QorUI/popup_wnd.h"

namespace {
// How long the program may be without an active window before its popups
// close: long enough for the activation to pass from one of its windows to
// another (a deactivation and the next activation are separate events).
constexpr UINT kDeactivationGraceMs = 100;

struct State {
  std::vector<MPopupWnd*> open;  // oldest first
  // The release of a press the popups took goes nowhere either.
  HWND swallow_hwnd = 0;
  UINT swallow_up = 0;
  Host* grace_host = nullptr;
  UINT grace_timer = 0;
};

State& S() {
  static State state;
  return state;
}

bool IsPress(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDOWN;
}

UINT ReleaseOf(UINT press) {
  switch (press) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return WM_LBUTTONUP;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return WM_RBUTTONUP;
    default:
      return WM_MBUTTONUP;
  }
}

bool IsKey(UINT msg) {
  return msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP;
}

// Closes the popups from position `first` on, newest first.
void CloseFrom(std::size_t first) {
  auto& open = S().open;
  while (open.size() > first) {
    MPopupWnd* popup = open.back();
    open.pop_back();
    // Hidden at once, so that no second popup is ever seen beside it; the
    // window itself goes when its posted close arrives.
    popup->ShowWindow(SW_HIDE);
    popup->CloseWindow();
  }
}

bool AnyWindowActive() {
  for (MWindow* w : Manager::GetWnds())
    if (w->GetNative() && w->GetNative()->IsActive()) return true;
  return false;
}

void StopGrace() {
  State& s = S();
  if (s.grace_timer && s.grace_host == Host::Current() && s.grace_host)
    s.grace_host->RemoveTimer(s.grace_timer);
  s.grace_timer = 0;
  s.grace_host = nullptr;
}
}  // namespace

void PopupStack::Opened(MPopupWnd* popup) {
  auto& open = S().open;
  // The popups this one was opened from stay; every other one closes.
  std::size_t keep = 0;
  for (HWND owner = popup->GetParentHwnd(); owner;) {
    for (std::size_t i = 0; i < open.size(); ++i)
      if (open[i]->GetSafeHwnd() == owner) keep = std::max(keep, i + 1);
    MWindow* w = MWindow::FromHandle(owner);
    owner = w ? w->GetParentHwnd() : 0;
  }
  std::erase(open, popup);
  CloseFrom(std::min(keep, open.size()));
  open.push_back(popup);
}

void PopupStack::Closed(MPopupWnd* popup) {
  std::erase(S().open, popup);
  if (S().open.empty()) StopGrace();
}

bool PopupStack::IsOpen(const MPopupWnd* popup) {
  const auto& open = S().open;
  return std::find(open.begin(), open.end(), popup) != open.end();
}

void PopupStack::CloseAll() {
  CloseFrom(0);
  StopGrace();
}

void PopupStack::OwnerDestroyed(HWND owner) {
  auto& open = S().open;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i]->GetParentHwnd() != owner) continue;
    // The rest of the chain was opened from this one.
    CloseFrom(i);
    break;
  }
  if (open.empty()) StopGrace();
}

int PopupStack::FilterInput(const MSG& msg) {
  State& s = S();
  if (s.swallow_up && msg.hwnd == s.swallow_hwnd && msg.message == s.swallow_up) {
    s.swallow_up = 0;
    s.swallow_hwnd = 0;
    return 1;
  }
  if (s.open.empty()) return 0;
  if (IsPress(msg.message)) {
    for (std::size_t i = 0; i < s.open.size(); ++i) {
      MPopupWnd* popup = s.open[i];
      if (popup->GetSafeHwnd() != msg.hwnd) continue;
      // A press inside a popup closes only what was opened from it since; a
      // press it receives outside itself (the window system may send it one
      // while it holds the pointer) is a press elsewhere.
      if (popup->GetClientRect().PtInRect(PointFromLParam(msg.lParam))) {
        CloseFrom(i + 1);
        return 0;
      }
      break;
    }
    CloseAll();
    s.swallow_hwnd = msg.hwnd;
    s.swallow_up = ReleaseOf(msg.message);
    return 1;
  }
  if (!IsKey(msg.message)) return 0;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    CloseFrom(s.open.size() - 1);
    return 1;
  }
  MPopupWnd* newest = s.open.back();
  if (newest->GetSafeHwnd() == msg.hwnd) return 0;
  newest->SendMessageW(msg.message, msg.wParam, msg.lParam);
  return 1;
}

void PopupStack::OnDeactivated() {
  State& s = S();
  Host* host = Host::Current();
  if (s.open.empty() || !host || s.grace_timer) return;
  s.grace_host = host;
  s.grace_timer = host->AddTimer(kDeactivationGraceMs, [] {
    StopGrace();
    if (!AnyWindowActive()) PopupStack::CloseAll();
  });
}
