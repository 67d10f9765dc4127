// MDialog: closing codes, the dialog keys and window-state commands.
#include "QorUI/dialog.h"

#include "QorUI/host.h"

LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The base window gets the key first. Return and Escape act only when nothing else handled the
  // key and no Shift, Ctrl or Alt is held. They return 1 only when a button was actually pressed.
  const LRESULT result = MSkinWindow::OnWindowMessage(msg, wParam, lParam);
  // Only a key no control took: Return on a focused button is that button's.
  if (msg != WM_KEYDOWN || result != 0) return result;
  Host* host = Host::Current();
  if (host && (host->GetModifiers() & (MK_SHIFT | MK_CONTROL | MK_ALT))) return result;
  if (wParam == VK_RETURN) return PressButton(m_default_button) ? 1 : 0;
  if (wParam == VK_ESCAPE) return PressButton(m_cancel_button) ? 1 : 0;
  return result;
}

bool MDialog::PressButton(UINT id) {
  // An id of 0 means no such button. A hidden button, a button inside a hidden parent, or a
  // disabled button refuses the key. Pressed is sent before clicked, as with a mouse press.
  MControl* button = id ? GetControl(id) : nullptr;
  if (!button || !button->IsVisible() || !button->IsParentVisible() || !button->IsEnabled())
    return false;
  button->SendMessageW(kNotifyPressed);
  button->SendMessageW(kNotifyClicked);
  return true;
}

void MDialog::OnMinimize() {
  ShowWindow(SW_MINIMIZE);
}

void MDialog::OnMaximize() {
  ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
}

void MDialog::DoOK() {
  // The close is posted rather than done here, so the running handler returns first. DoClose sends
  // the same IDCANCEL code as DoCancel.
  PostMessageW(WM_USER_CLOSE_WINDOW, IDOK, 0);
}
void MDialog::DoCancel() {
  PostMessageW(WM_USER_CLOSE_WINDOW, IDCANCEL, 0);
}
void MDialog::DoClose() {
  PostMessageW(WM_USER_CLOSE_WINDOW, IDCANCEL, 0);
}
void MDialog::DoYes() {
  PostMessageW(WM_USER_CLOSE_WINDOW, IDYES, 0);
}
void MDialog::DoNo() {
  PostMessageW(WM_USER_CLOSE_WINDOW, IDNO, 0);
}
