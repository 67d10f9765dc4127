// The monitor thread's loop.
#include "vkeyboard/key_filter_monitor.h"

#include <algorithm>

// Registering a proxy that is already in the list leaves the list unchanged, so no proxy is asked
// twice about the same key.
void KeyFilterMonitor::RegisterProxy(MonitorProxy* proxy) {
  std::lock_guard lock(m_proxies_lock);
  if (std::find(m_proxies.begin(), m_proxies.end(), proxy) == m_proxies.end()) {
    m_proxies.push_back(proxy);
  }
}

void KeyFilterMonitor::UnregisterProxy(MonitorProxy* proxy) {
  std::lock_guard lock(m_proxies_lock);
  std::erase(m_proxies, proxy);
}

void KeyFilterMonitor::SetRecorder(RecordingProxy* recorder) {
  std::lock_guard lock(m_proxies_lock);
  m_recorder = recorder;
}

void KeyFilterMonitor::Start() {
  if (m_thread.joinable()) return;
  m_running = true;
  m_thread = std::thread(&KeyFilterMonitor::Run, this);
}

void KeyFilterMonitor::Stop() {
  if (!m_thread.joinable()) return;
  m_running = false;
  // m_running is cleared before the interrupt. The woken loop then sees false and returns, so join
  // cannot wait forever on a thread blocked in Wait.
  m_source.Interrupt();
  m_thread.join();
}

void KeyFilterMonitor::Run() {
  // The vector is kept across waits and passed to every Wait call, rather than made anew for each
  // batch.
  std::vector<FilteredKey> keys;
  while (m_running) {
    const WaitResult result = m_source.Wait(keys);
    // An interrupted wait only goes back to the loop condition, which ends the loop once Stop has
    // cleared m_running.
    if (result == WaitResult::kInterrupted) continue;
    // The lock is held while the whole batch is handed out. UnregisterProxy and SetRecorder
    // therefore block until the batch is done, and a proxy must not call them from its handler,
    // because std::mutex is not recursive.
    std::lock_guard lock(m_proxies_lock);
    if (result == WaitResult::kKeyboardGone) {
      if (m_recorder) m_recorder->OnKeyboardGone();
      continue;
    }
    // While a recorder is set, it takes the whole batch and no proxy sees any of these keys.
    if (m_recorder) {
      for (const FilteredKey& key : keys) m_recorder->OnRecordedKey(key);
      continue;
    }
    for (const FilteredKey& key : keys) {
      for (MonitorProxy* proxy : m_proxies) {
        // Proxies are asked in the order they were registered; the first nonzero answer stops the
        // search for that key only.
        if (proxy->OnFilteredKey(key.key_code, key.pressed) != 0) break;
      }
    }
  }
}
