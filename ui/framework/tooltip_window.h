// The library's own tooltip: a small undecorated window ("Tooltip") that
// never takes focus, showing one text beside what it explains.
#pragma once

#include <memory>
#include <string>

#include "QorUI/canvas.h"
#include "QorUI/host.h"

class TooltipWindow : private NativeWindowClient {
 public:
  TooltipWindow() = default;
  ~TooltipWindow() = default;
  TooltipWindow(const TooltipWindow&) = delete;
  TooltipWindow& operator=(const TooltipWindow&) = delete;

  // Shows the text below `anchor` (above where there is no room), its left
  // edge at `left`, inside the screen; an empty text hides it.
  void Show(const std::string& text, const CRect& anchor, int left, HWND owner);
  CRect GetWindowRect() const { return m_native ? m_native->GetWindowRect() : CRect(); }
  void Hide();
  bool IsShown() const { return m_native && m_native->IsVisible(); }
  const std::string& Text() const { return m_text; }
  const Canvas& Picture() const { return m_picture; }

 private:
  LRESULT OnNativeMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  std::unique_ptr<NativeWindow> m_native;
  std::string m_text;
  Canvas m_picture;
};
