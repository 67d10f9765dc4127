// What the worker jobs ask of the lighting page: the music capture at the first set-up, and its
// light list and music layer, reloaded when a keyboard connects and after a reset. Called on the
// worker thread; the page runs them on the window thread and returns once done.
#pragma once

class LightPageJobs {
 public:
  virtual ~LightPageJobs() = default;
  // Job 1: starts the music capture and clears the music-active flag.
  virtual void StartMusic() = 0;
  virtual void ReloadLightList() = 0;
  virtual void LoadMusicLayer() = 0;
};
