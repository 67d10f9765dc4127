// The popups (drop-downs and menus) open in the process, oldest first, and the
// rules that close them as desktops do: only one chain of them is open at a
// time (a popup and the popups it opened), and a press outside them, Escape or
// the program losing the activation closes them. While one is open it also
// has the keyboard, wherever the window system sends the keys.
#pragma once

#include "QorUI/messages.h"

class MPopupWnd;

class PopupStack {
 public:
  PopupStack() = delete;

  // Before `popup` shows: closes every open popup it was not opened from.
  static void Opened(MPopupWnd* popup);
  // The popup was hidden or destroyed; closing it is no longer this stack's.
  static void Closed(MPopupWnd* popup);
  static bool IsOpen(const MPopupWnd* popup);
  static void CloseAll();
  // `owner` is being destroyed: the popups opened over it go with it, so none
  // outlives the controls it reports to.
  static void OwnerDestroyed(HWND owner);

  // Input on its way to one of the program's windows; 1 when the popups took
  // it: a press outside them (which closes them, and whose release is then
  // dropped too), Escape (which closes the newest), or a key for the newest
  // popup that reached another window.
  static int FilterInput(const MSG& msg);
  // A window of the program lost the activation: the popups close when, a
  // moment later, none of the program's windows has it.
  static void OnDeactivated();
};
