// What the worker jobs ask of the macro page: its macro list, reloaded when a keyboard connects
// and after a reset. Called on the worker thread; the page runs it on the window thread and
// returns once done.
#pragma once

class MacroPageJobs {
 public:
  virtual ~MacroPageJobs() = default;
  virtual void ReloadMacroList() = 0;
};
