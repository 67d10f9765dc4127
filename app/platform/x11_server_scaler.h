// The screen scaled down by the X server (XRender) before it is read, so that
// screen lighting copies a small picture instead of the whole screen. One
// bilinear step with a scaling transform: each small pixel is the mean of the
// 2 x 2 screen pixels at its centre. Halving steps, each an exact 2 x 2 mean,
// cost the server twice as much for lighting that looks the same.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include "platform/screen_capture.h"

class X11ServerScaler {
 public:
  // Ready() stays false when the server has no RENDER with transforms.
  X11ServerScaler(Display* display, Window root);
  ~X11ServerScaler();
  X11ServerScaler(const X11ServerScaler&) = delete;
  X11ServerScaler& operator=(const X11ServerScaler&) = delete;

  // A small picture of `small_width` x `small_height` for a screen of `width`
  // x `height`. False when the server cannot scale, or the screen is not at
  // least twice as large each way (reading it whole is cheap then).
  bool Prepare(int width, int height, int small_width, int small_height);
  bool Ready() const { return m_small != 0; }

  // Scales `changed` (screen pixels) into the small picture; where it lands
  // there. The server has done it once the next request that reads the small
  // picture is answered.
  ScreenArea Scale(const ScreenArea& changed);

  Drawable Small() const { return m_small; }
  int Width() const { return m_small_width; }
  int Height() const { return m_small_height; }

 private:
  void Drop();

  Display* m_display;
  Window m_root;
  const XRenderPictFormat* m_format = nullptr;
  int m_depth = 0;
  Picture m_screen = 0;  // the root window, windows over it included
  int m_screen_width = 0;
  int m_screen_height = 0;
  Pixmap m_small = 0;
  Picture m_small_picture = 0;
  int m_small_width = 0;
  int m_small_height = 0;
};
