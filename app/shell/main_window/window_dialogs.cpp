// Message boxes and the wait dialog over the main window, and the other windows put away by title.
#include "shell/main_window/window_dialogs.h"

#include <vector>

#include "QorUI/manager.h"
#include "QorUI/window.h"
#include "language/language_text.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/dialogs/ui_message_box.h"

namespace {

// What each kind of window gets when the others are put away. A combo box's drop-down is closed
// rather than hidden, so its combo box knows it is no longer open.
enum class PutAway { kClose, kAnswerNo, kHide };
struct WindowTitle {
  const char* title;
  PutAway action;
};
constexpr WindowTitle kOtherWindows[] = {
    {"CustomKeyDlg", PutAway::kClose},  {"AppLinkDlg", PutAway::kClose},
    {"WaitDlg", PutAway::kClose},       {"Menu Window", PutAway::kClose},
    {"MessageBox", PutAway::kAnswerNo}, {"KeyboardTip Window", PutAway::kHide},
    {"ComboWnd", PutAway::kClose},
};

// Texts of the question before a key starts a program, and of a key action's notice.
constexpr int kProgramQuestionText = 647;
constexpr int kProgramQuestionCaption = 210;
constexpr int kKeyAssignmentCaption = 366;

}  // namespace

WindowDialogs::WindowDialogs(MWindow& owner, UiThread& ui) : m_owner(owner), m_wait(ui) {}

bool WindowDialogs::AllowProgramStart(const std::string& program) {
  return ShowMessageText(FillText(Text(kProgramQuestionText), {program}),
                         Text(kProgramQuestionCaption), kMessageBoxYesNo) == kMessageBoxResultOk;
}

void WindowDialogs::TellActionFailed(int text) {
  ShowMessageBox(text, kKeyAssignmentCaption, kMessageBoxOk);
}

int WindowDialogs::ShowMessageBox(int text, int caption, int type) {
  return ShowMessageText(LoadText(kTextSection, text), LoadText(kTextSection, caption), type);
}

int WindowDialogs::ShowMessageText(const std::string& text, const std::string& caption, int type) {
  return ::ShowMessageBox(text, m_owner.GetSafeHwnd(), caption, type);
}

void WindowDialogs::OpenWaitDialog() {
  m_wait.Open(m_owner);
}

void WindowDialogs::PutOtherWindowsAway() {
  // Closing a window changes the list, so the handles are taken first.
  std::vector<std::pair<HWND, PutAway>> found;
  for (MWindow* window : Manager::GetWnds()) {
    if (window == &m_owner || !window->GetSafeHwnd()) continue;
    // The close question is titled in the user's language.
    if (dynamic_cast<CloseWindowTipDlg*>(window)) {
      found.emplace_back(window->GetSafeHwnd(), PutAway::kClose);
      continue;
    }
    std::string title;
    window->GetWindowTextW(title);
    for (const WindowTitle& other : kOtherWindows) {
      if (title == other.title) found.emplace_back(window->GetSafeHwnd(), other.action);
    }
  }
  for (const auto& [hwnd, action] : found) {
    MWindow* window = MWindow::FromHandle(hwnd);
    if (!window) continue;
    switch (action) {
      case PutAway::kClose:
        window->PostMessageW(WM_CLOSE, 0, 0);
        break;
      case PutAway::kAnswerNo:
        window->PostMessageW(WM_CLOSE, kMessageBoxResultNo, 0);
        break;
      case PutAway::kHide:
        window->ShowWindow(SW_HIDE);
        break;
    }
  }
  m_wait.CloseNow();
}
