// MDialog: every dialog of the program, its main window included. Adds the
// closing codes (message 1090) and the dialog keys to the shared skin-window
// pipeline.
#pragma once

#include "QorUI/skin_window.h"

class MDialog : public MSkinWindow {
 public:
  MDialog() = default;

  const char* GetClassNameW() const override { return "MDialog"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  virtual void OnMinimize();
  virtual void OnMaximize();

  // Post 1090 with wParam IDOK, IDCANCEL, IDCANCEL, IDYES, IDNO.
  void DoOK();
  void DoCancel();
  void DoClose();
  void DoYes();
  void DoNo();

  // Return (no control taking it) presses the default control and Escape the
  // cancel control, as a click would: notification 1, then 2. 0: the key does
  // nothing, as in a window that is no dialog to confirm or cancel.
  void SetDefaultButton(UINT id) { m_default_button = id; }
  void SetCancelButton(UINT id) { m_cancel_button = id; }
  UINT GetDefaultButton() const { return m_default_button; }
  UINT GetCancelButton() const { return m_cancel_button; }

 private:
  bool PressButton(UINT id);

  UINT m_default_button = 0;
  UINT m_cancel_button = 0;
};
