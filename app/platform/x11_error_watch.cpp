#include "platform/x11_error_watch.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex& WatchesLock() {
  static std::mutex lock;
  return lock;
}
// The connections watched now, each with the error code it records.
std::vector<std::pair<Display*, int*>>& Watches() {
  static std::vector<std::pair<Display*, int*>> watches;
  return watches;
}
XErrorHandler& PreviousHandler() {
  static XErrorHandler previous = nullptr;
  return previous;
}

}  // namespace

X11ErrorWatch::X11ErrorWatch(Display* display) {
  static std::once_flag installed;
  std::call_once(installed, [] { PreviousHandler() = XSetErrorHandler(&X11ErrorWatch::Handle); });
  std::lock_guard lock(WatchesLock());
  Watches().emplace_back(display, &m_last_error);
}

X11ErrorWatch::~X11ErrorWatch() {
  std::lock_guard lock(WatchesLock());
  std::erase_if(Watches(), [this](const auto& watch) { return watch.second == &m_last_error; });
}

int X11ErrorWatch::Handle(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(WatchesLock());
    for (const auto& [watched, last_error] : Watches()) {
      if (watched == display) {
        *last_error = event->error_code;
        return 0;
      }
    }
  }
  return PreviousHandler() ? PreviousHandler()(display, event) : 0;
}
