// Xlib's error handler is process-wide and its default ends the process. While
// an X11ErrorWatch lives, errors on its connection are recorded for its owner
// instead; any other connection's errors go to the handler installed before.
#pragma once

#include <X11/Xlib.h>

class X11ErrorWatch {
 public:
  explicit X11ErrorWatch(Display* display);
  ~X11ErrorWatch();
  X11ErrorWatch(const X11ErrorWatch&) = delete;
  X11ErrorWatch& operator=(const X11ErrorWatch&) = delete;

  // The code of the last error since Clear, 0 when none. The handler runs on
  // the thread that waits on the connection, so its owner reads this unlocked.
  int LastError() const { return m_last_error; }
  void Clear() { m_last_error = 0; }

 private:
  static int Handle(Display* display, XErrorEvent* event);

  int m_last_error = 0;
};
