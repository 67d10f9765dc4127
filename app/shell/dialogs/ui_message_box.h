// CUIMessageBox: the program's one skinned message box, for every question and notice. Type 0
// has an OK button, type 4 yes and no buttons, any other type none (it ends only when closed
// from outside). ShowMessageBox shows one modally over a window and returns how it ended.
#pragma once

#include <string>

#include "QorUI/dialog.h"

class MText;

class CUIMessageBox final : public MDialog {
 public:
  // The window title other parts of the program find message boxes by.
  static constexpr const char* kTitle = "MessageBox";
  static constexpr UINT kCtrlCaption = 31;
  static constexpr UINT kCtrlMessage = 32;
  static constexpr UINT kCtrlOk = 33;  // OK, or yes
  static constexpr UINT kCtrlNo = 34;

  CUIMessageBox(std::string caption, std::string message, int type);

  // Creates the window over `parent` (0: none), centred on it.
  bool CreateOver(HWND parent);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateButton(UINT id, int text, const CRect& rect);

  std::string m_caption;
  std::string m_message;
  int m_type;
};

// Shows the message box modally over `parent` (0: none) and returns 1 when OK or yes was
// pressed, 2 for no, and otherwise the wParam of the WM_CLOSE that ended it.
int ShowMessageBox(const std::string& message, HWND parent, const std::string& caption, int type);
