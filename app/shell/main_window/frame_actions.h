// What the frame's buttons ask of the program beyond the window.
#pragma once

class FrameActions {
 public:
  virtual ~FrameActions() = default;
  // The close button: the window goes to the tray or the program quits, as
  // the user chose.
  virtual void OnCloseRequest() = 0;
};
