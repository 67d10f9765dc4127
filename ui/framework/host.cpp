// The installed window host and the thread-safe task queue all hosts share.
#include "QorUI/host.h"

#include <atomic>
#include <cstddef>

namespace {
// The process-wide host; read from any thread by Post callers.
std::atomic<Host*> g_host{nullptr};
std::unique_ptr<Host>& OwnedHost() {
  static std::unique_ptr<Host> owned;
  return owned;
}
}  // namespace

Host* Host::Current() {
  return g_host.load();
}

void Host::Install(std::unique_ptr<Host> host) {
  g_host.store(host.get());
  OwnedHost() = std::move(host);
}

void Host::Post(std::function<void()> task) {
  bool first;
  {
    std::lock_guard lock(m_posted_lock);
    first = m_posted.empty();
    m_posted.push_back(std::move(task));
  }
  if (first) Wake();
}

void Host::PostQuit(int code) {
  {
    std::lock_guard lock(m_posted_lock);
    m_quit = true;
    m_quit_code = code;
  }
  Wake();
}

bool Host::IsQuitRequested() const {
  std::lock_guard lock(m_posted_lock);
  return m_quit;
}

int Host::GetQuitCode() const {
  std::lock_guard lock(m_posted_lock);
  return m_quit_code;
}

void Host::ClearQuit() {
  std::lock_guard lock(m_posted_lock);
  m_quit = false;
}

void Host::DropPosted() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_posted_lock);
    dropped.swap(m_posted);
  }
}

bool Host::HasPosted() const {
  std::lock_guard lock(m_posted_lock);
  return !m_posted.empty();
}

void Host::RunPosted() {
  // Only the tasks queued now run, so a task that posts itself again cannot
  // starve the loop. Each leaves the queue only when its turn comes: a task
  // that runs a modal loop (a menu command opening a dialog) leaves the ones
  // behind it to that loop instead of holding them until the dialog ends.
  std::size_t count;
  {
    std::lock_guard lock(m_posted_lock);
    count = m_posted.size();
  }
  for (; count > 0; --count) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_posted_lock);
      if (m_posted.empty()) return;
      task = std::move(m_posted.front());
      m_posted.pop_front();
    }
    task();
  }
  // Posts made while earlier tasks still waited did not wake the loop.
  if (HasPosted()) Wake();
}
