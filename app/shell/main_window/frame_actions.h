// What the frame asks of the program beyond the window.
#pragma once

class FrameActions {
 public:
  virtual ~FrameActions() = default;
  // The close button: the window goes to the tray (or is minimised) or the
  // program quits, as the user chose.
  virtual void OnCloseRequest() = 0;
  // The texts the program shows outside the window (the tray menu) again, in
  // the current language.
  virtual void Relabel() = 0;
  // Whether the desktop shows the tray icon now, so that the close button can hide the window to
  // it; without one the close button minimises the window instead.
  virtual bool IsTrayShown() const = 0;
};
