// The main window's dialogs as the pages and the window's own parts use them: the message box
// and the wait dialog over the main window, and putting every other window of the program away
// (before the close dialog, and when the keyboard goes away).
#pragma once

#include <string>

#include "page/page_dialogs.h"
#include "shell/main_window/wait_dialog_slot.h"

class MWindow;
class UiThread;

class WindowDialogs final : public PageDialogs {
 public:
  WindowDialogs(MWindow& owner, UiThread& ui);

  int ShowMessageBox(int text, int caption, int type) override;
  int ShowMessageText(const std::string& text, const std::string& caption, int type) override;
  void OpenWaitDialog() override;

  WaitDialogSlot& WaitDialog() { return m_wait; }

  // Closes the close dialog, the wait dialog, the key dialog and menus, answers open message
  // boxes with no, and hides tips and drop-downs: every window but the main window.
  void PutOtherWindowsAway();

 private:
  MWindow& m_owner;
  WaitDialogSlot m_wait;
};
