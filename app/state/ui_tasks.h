// UiTasks: the one route from any thread to the UI thread, the only thread that touches a control
// or a session. Work is posted and either forgotten or waited for. The route ends with the main
// window: from then on nothing posted runs and every waiter is let go.
#pragma once

#include <functional>

class UiTasks {
 public:
  // Runs `task` on the UI thread after what was posted before it; false when it never will.
  virtual bool Post(std::function<void()> task) = 0;
  // Runs `task` on the UI thread and returns once it has run: at once when called there. False
  // when it did not run.
  virtual bool RunAndWait(std::function<void()> task) = 0;

 protected:
  ~UiTasks() = default;
};
