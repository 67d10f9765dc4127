// The program's main loop: the GLib main context that the windows run on
// later. Until then it serves the single-instance socket and the
// termination signals.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class EventLoop {
 public:
  using WatchId = unsigned;

  virtual ~EventLoop() = default;
  // Calls `on_readable` on the loop's thread whenever `fd` can be read, until
  // RemoveWatch.
  virtual WatchId WatchReadable(int fd, std::function<void()> on_readable) = 0;
  // Ends a watch of WatchReadable; its callback is not called again. The
  // callback may end its own watch.
  virtual void RemoveWatch(WatchId id) = 0;
  // A watch for a short-lived peer: calls `on_readable` whenever `fd` can be
  // read until it returns false, or until `deadline` has passed, when
  // `on_deadline` runs instead. Either way the watch then ends by itself.
  virtual void WatchReadableUntil(int fd, std::chrono::milliseconds deadline,
                                  std::function<bool()> on_readable,
                                  std::function<void()> on_deadline) = 0;
  // Calls `handler` on the loop's thread for SIGINT, SIGTERM and SIGHUP
  // instead of letting them kill the process.
  virtual void OnTerminationSignal(std::function<void()> handler) = 0;
  // Runs until Quit.
  virtual void Run() = 0;
  virtual void Quit() = 0;
};

// The loop of GLib's default main context.
std::unique_ptr<EventLoop> CreateMainEventLoop();
