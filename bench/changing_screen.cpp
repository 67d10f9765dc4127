// Fills the whole screen with a new colour every period (50 ms unless given in
// ms as the first argument), over every window, as a full-screen video would:
// the screen lighting benchmarks' changing screen. Runs until killed.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  const int period_ms = argc > 1 ? std::atoi(argv[1]) : 50;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "changing_screen: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  GC gc = XCreateGC(d, root, 0, nullptr);
  // Over the windows too: a still window would keep part of the screen unchanged.
  XSetSubwindowMode(d, gc, IncludeInferiors);
  auto next = std::chrono::steady_clock::now();
  for (unsigned long i = 0;; ++i) {
    XSetForeground(d, gc, (i * 2654435761u) & 0xFFFFFF);
    XFillRectangle(d, root, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(d, False);
    next += std::chrono::milliseconds(period_ms);
    std::this_thread::sleep_until(next);
  }
}
