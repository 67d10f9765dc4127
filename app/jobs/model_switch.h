// Job 4's step on the UI thread: the model chosen on the home page becomes the current one.
#pragma once

class ModelSwitch {
 public:
  virtual ~ModelSwitch() = default;
  // Called on the worker thread; returns once the model's layout and database are loaded.
  virtual void LoadChosenModel() = 0;
};
