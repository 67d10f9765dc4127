// MPopupWnd: joins the open popups when shown and leaves them when hidden or
// destroyed; what closes it is the popup stack's.
#include "QorUI/popup_wnd.h"

#include "framework/popup_stack.h"

MPopupWnd::~MPopupWnd() {
  PopupStack::Closed(this);
}

int MPopupWnd::ShowWindow(int cmd) {
  if (cmd == SW_HIDE)
    PopupStack::Closed(this);
  else if (GetSafeHwnd())
    PopupStack::Opened(this);
  return MSkinWindow::ShowWindow(cmd);
}

void MPopupWnd::CloseWindow() {
  PostMessageW(WM_CLOSE, 0, 0);
}

void MPopupWnd::OnDestroyMessage(HWND hwnd) {
  PopupStack::Closed(this);
  MSkinWindow::OnDestroyMessage(hwnd);
}
