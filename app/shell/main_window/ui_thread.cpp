// Posting to the UI thread through the host's queue, behind a gate the window closes when it goes.
#include "shell/main_window/ui_thread.h"

#include "QorUI/host.h"

UiThread::UiThread() : m_ui_thread(std::this_thread::get_id()), m_gate(std::make_shared<Gate>()) {}

UiThread::~UiThread() {
  Shutdown();
}

bool UiThread::Post(std::function<void()> task) {
  Host* host = Host::Current();
  if (!host) return false;
  {
    std::lock_guard lock(m_gate->lock);
    if (!m_gate->open) return false;
  }
  // The gate is only closed on the UI thread, so it cannot close while the task runs.
  host->Post([gate = m_gate, task = std::move(task)] {
    {
      std::lock_guard lock(gate->lock);
      if (!gate->open) return;
    }
    task();
  });
  return true;
}

bool UiThread::RunAndWait(std::function<void()> task) {
  if (IsCurrent()) {
    task();
    return true;
  }
  auto finished = std::make_shared<bool>(false);
  const bool posted = Post([gate = m_gate, finished, task = std::move(task)] {
    task();
    std::lock_guard lock(gate->lock);
    *finished = true;
    gate->changed.notify_all();
  });
  if (!posted) return false;
  std::unique_lock lock(m_gate->lock);
  m_gate->changed.wait(lock, [&] { return *finished || !m_gate->open; });
  return *finished;
}

void UiThread::Shutdown() {
  std::lock_guard lock(m_gate->lock);
  m_gate->open = false;
  m_gate->changed.notify_all();
}
