// MPopupWnd: a self-closing popup (drop-downs, menus). Only one chain of
// popups is open at a time; a press outside them, Escape, another popup
// opening or the program losing the activation closes them. It reports to a
// logical owner.
#pragma once

#include "QorUI/skin_window.h"

class MPopupWnd : public MSkinWindow {
 public:
  MPopupWnd() = default;
  ~MPopupWnd() override;

  virtual MObject* GetParent() const { return m_owner; }
  void SetParent(MObject* owner) { m_owner = owner; }
  // Showing it closes the other open popups except those it was opened from.
  int ShowWindow(int cmd) override;
  virtual void CloseWindow();
  void OnDestroyMessage(HWND hwnd) override;

 protected:
  WindowKind GetWindowKind() const override { return WindowKind::kPopup; }

 private:
  MObject* m_owner = nullptr;
};
