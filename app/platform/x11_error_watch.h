// Xlib's error handlers are process-wide and their defaults end the process. While
// an X11ErrorWatch lives, errors on its connection are recorded for its owner
// instead; any other connection's errors go to the handlers installed before.
#pragma once

#include <X11/Xlib.h>

// What the loss of the connection (the server gone, the socket broken) does.
enum class ConnectionLoss {
  // The handler installed before runs: Xlib's or the toolkit's, which end the process.
  kEndsProcess,
  // It is recorded; every later call on the connection returns at once, and the
  // owner only closes it.
  kRecorded,
};

class X11ErrorWatch {
 public:
  explicit X11ErrorWatch(Display* display, ConnectionLoss loss = ConnectionLoss::kEndsProcess);
  ~X11ErrorWatch();
  X11ErrorWatch(const X11ErrorWatch&) = delete;
  X11ErrorWatch& operator=(const X11ErrorWatch&) = delete;

  // The code of the last error since Clear, 0 when none. The handler runs on
  // the thread that waits on the connection, so its owner reads this unlocked.
  int LastError() const { return m_last_error; }
  void Clear() { m_last_error = 0; }
  // Whether the connection was lost (only recorded with ConnectionLoss::kRecorded).
  bool ConnectionLost() const { return m_lost; }

 private:
  static int Handle(Display* display, XErrorEvent* event);
  static int HandleLoss(Display* display);

  int m_last_error = 0;
  bool m_lost = false;
};
