// UiThread: the route to the UI thread (UiTasks) over the host's task queue. The main window
// shuts it when it goes: work still queued is dropped and waiters are let go, so no thread stays
// blocked on a window that no longer runs its loop.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "state/ui_tasks.h"

class UiThread final : public UiTasks {
 public:
  // The calling thread is the UI thread.
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  bool IsCurrent() const { return std::this_thread::get_id() == m_ui_thread; }

  // Runs `task` on the UI thread after what was posted before it; false when it never will
  // (shut down, or no host).
  bool Post(std::function<void()> task) override;
  // Runs `task` on the UI thread and returns once it has run: at once when called there. False
  // when it did not run.
  bool RunAndWait(std::function<void()> task) override;

  // UI thread: from now on nothing posted runs, and every waiter returns.
  void Shutdown();

 private:
  struct Gate {
    // Guards `open` and the `finished` flags of the calls waited for.
    std::mutex lock;
    std::condition_variable changed;
    bool open = true;
  };

  std::thread::id m_ui_thread;
  std::shared_ptr<Gate> m_gate;
};
