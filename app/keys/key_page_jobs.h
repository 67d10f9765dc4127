// What the worker jobs ask of the key page: its profile list, reloaded when a keyboard connects
// and after a reset. Called on the worker thread; the page runs it on the window thread and
// returns once done.
#pragma once

class KeyPageJobs {
 public:
  virtual ~KeyPageJobs() = default;
  virtual void ReloadProfileList() = 0;
};
