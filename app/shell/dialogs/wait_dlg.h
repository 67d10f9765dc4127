// WaitDlg: the small busy window that blocks the user while the worker talks to the keyboard.
// It has no buttons; it ends when the worker closes it or when it is sent WM_CLOSE. Its loading
// animation runs on the window's animation timer only while the dialog is open.
#pragma once

#include "QorUI/dialog.h"

class WaitDlg final : public MDialog {
 public:
  static constexpr const char* kTitle = "WaitDlg";
  static constexpr int kSize = 102;
  static constexpr UINT kCtrlAnimation = 30;

  // Creates the window centred on `owner`'s screen rectangle.
  bool CreateOver(MWindow& owner);

  int OnInitDialog() override;
  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT, UINT, WPARAM, LPARAM) override { return 0; }
};
