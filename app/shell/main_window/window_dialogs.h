// The main window's dialogs as the pages and the window's own parts use them: the message box
// and the wait dialog over the main window, the questions and notices of software key actions,
// and putting every other window of the program away (before the close dialog, and when the
// keyboard goes away).
#pragma once

#include <string>

#include "keys/software_key_actions.h"
#include "page/page_dialogs.h"
#include "shell/main_window/wait_dialog_slot.h"

class MWindow;
class UiThread;

class WindowDialogs final : public PageDialogs, public SoftwareKeyActionHost {
 public:
  WindowDialogs(MWindow& owner, UiThread& ui);

  int ShowMessageBox(int text, int caption, int type) override;
  int ShowMessageText(const std::string& text, const std::string& caption, int type) override;
  void OpenWaitDialog() override;

  // SoftwareKeyActionHost: the question before a key starts a program, and why an action
  // cannot run.
  bool AllowProgramStart(const std::string& program) override;
  void TellActionFailed(int text) override;

  WaitDialogSlot& WaitDialog() { return m_wait; }

  // Closes the close dialog, the wait dialog, the key dialog and menus, answers open message
  // boxes with no, and hides tips and drop-downs: every window but the main window.
  void PutOtherWindowsAway();

 private:
  MWindow& m_owner;
  WaitDialogSlot m_wait;
};
