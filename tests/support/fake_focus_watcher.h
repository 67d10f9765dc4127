// A focus watcher the test drives: it lists the windows it is given and
// reports the focus when told to, as the desktop's watcher does on the UI
// thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/focus_watcher.h"

class FakeFocusWatcher final : public FocusWatcher {
 public:
  explicit FakeFocusWatcher(FocusHandler on_focus = {}) : m_on_focus(std::move(on_focus)) {}
  ~FakeFocusWatcher() override {
    if (gone) *gone = true;
  }

  std::vector<AppWindow> ListWindows() override { return windows; }
  void Focus(const std::string& app_id) {
    if (m_on_focus) m_on_focus(app_id);
  }

  std::vector<AppWindow> windows;
  // Set when the watcher is destroyed.
  bool* gone = nullptr;

 private:
  FocusHandler m_on_focus;
};
