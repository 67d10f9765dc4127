// The key filter monitor: a thread that waits on the key source (no polling loop) and hands each
// filtered key to the registered proxies, under the monitor lock, until one takes it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/key_event_source.h"

// What the main window registers: its key handler.
class MonitorProxy {
 public:
  virtual ~MonitorProxy() = default;
  // Nonzero when the key was taken; later proxies then do not see it.
  virtual int OnFilteredKey(int key_code, bool pressed) = 0;
};

// What a macro recording registers: while one is registered it gets every key instead of the
// proxies. Called on the monitor thread.
class RecordingProxy {
 public:
  virtual ~RecordingProxy() = default;
  virtual void OnRecordedKey(const FilteredKey& key) = 0;
  // The keyboard went away while recording.
  virtual void OnKeyboardGone() = 0;
};

class KeyFilterMonitor {
 public:
  explicit KeyFilterMonitor(KeyEventSource& source) : m_source(source) {}
  ~KeyFilterMonitor() { Stop(); }
  KeyFilterMonitor(const KeyFilterMonitor&) = delete;
  KeyFilterMonitor& operator=(const KeyFilterMonitor&) = delete;

  void RegisterProxy(MonitorProxy* proxy);
  void UnregisterProxy(MonitorProxy* proxy);
  // Null ends it; the proxies get the keys again.
  void SetRecorder(RecordingProxy* recorder);

  // Starts the thread unless it runs.
  void Start();
  // Wakes the thread and waits until it has ended; nothing when it does not run. Never called
  // from a proxy.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

 private:
  void Run();

  KeyEventSource& m_source;
  // Guards the proxy list and the recorder; held while a key is handed out, so neither is
  // removed while it handles one.
  std::mutex m_proxies_lock;
  std::vector<MonitorProxy*> m_proxies;
  RecordingProxy* m_recorder = nullptr;
  std::atomic<bool> m_running{false};
  std::thread m_thread;
};
