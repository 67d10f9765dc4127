// Owners of what Xlib hands out: a display connection and the data it allocates.
#pragma once

#include <X11/Xlib.h>

#include <memory>

struct X11DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using X11DisplayPtr = std::unique_ptr<Display, X11DisplayCloser>;

struct X11Free {
  void operator()(void* data) const { XFree(data); }
};
template <typename T>
using X11Data = std::unique_ptr<T, X11Free>;
