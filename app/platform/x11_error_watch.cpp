#include "platform/x11_error_watch.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Watch {
  Display* display;
  X11ErrorWatch* owner;
  int* last_error;
  bool* lost;  // null: a loss goes to the handler installed before
};

std::mutex& WatchesLock() {
  static std::mutex lock;
  return lock;
}
// The connections watched now.
std::vector<Watch>& Watches() {
  static std::vector<Watch> watches;
  return watches;
}
XErrorHandler& PreviousHandler() {
  static XErrorHandler previous = nullptr;
  return previous;
}
XIOErrorHandler& PreviousLossHandler() {
  static XIOErrorHandler previous = nullptr;
  return previous;
}

// Runs after the loss handler has returned; Xlib's own ends the process.
void KeepRunning(Display*, void*) {}

}  // namespace

X11ErrorWatch::X11ErrorWatch(Display* display, ConnectionLoss loss) {
  static std::once_flag installed;
  std::call_once(installed, [] { PreviousHandler() = XSetErrorHandler(&X11ErrorWatch::Handle); });
  std::lock_guard lock(WatchesLock());
  if (loss == ConnectionLoss::kRecorded) {
    // The toolkit sets its own loss handler when it opens its display, which
    // may be after an earlier watch installed this one.
    const XIOErrorHandler before = XSetIOErrorHandler(&X11ErrorWatch::HandleLoss);
    if (before != &X11ErrorWatch::HandleLoss) PreviousLossHandler() = before;
    XSetIOErrorExitHandler(display, &KeepRunning, nullptr);
  }
  Watches().push_back(
      {display, this, &m_last_error, loss == ConnectionLoss::kRecorded ? &m_lost : nullptr});
}

X11ErrorWatch::~X11ErrorWatch() {
  std::lock_guard lock(WatchesLock());
  std::erase_if(Watches(), [this](const Watch& watch) { return watch.owner == this; });
}

int X11ErrorWatch::Handle(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(WatchesLock());
    for (const Watch& watch : Watches()) {
      if (watch.display == display) {
        *watch.last_error = event->error_code;
        return 0;
      }
    }
  }
  return PreviousHandler() ? PreviousHandler()(display, event) : 0;
}

int X11ErrorWatch::HandleLoss(Display* display) {
  {
    std::lock_guard lock(WatchesLock());
    for (const Watch& watch : Watches()) {
      if (watch.display == display && watch.lost) {
        *watch.lost = true;
        return 0;
      }
    }
  }
  return PreviousLossHandler() ? PreviousLossHandler()(display) : 0;
}
