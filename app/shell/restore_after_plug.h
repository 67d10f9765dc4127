// RestoreAfterPlug: a plug-in announces each HID interface of the keyboard on its own, and the
// hot-plug monitor may hand the notices over in several reads. The restore job is queued once,
// when no further arrival came for a short quiet time, so the scans of all the interfaces ran
// before it and the keyboard gets its state back once.
#pragma once

#include "QorUI/types.h"

class WorkerJobSink;

class RestoreAfterPlug {
 public:
  // Long enough for the kernel to add the interfaces of one plug-in, short next to the second
  // within which the keyboard should have its state back.
  static constexpr UINT kQuietMs = 250;

  explicit RestoreAfterPlug(WorkerJobSink& jobs) : m_jobs(jobs) {}
  ~RestoreAfterPlug();
  RestoreAfterPlug(const RestoreAfterPlug&) = delete;
  RestoreAfterPlug& operator=(const RestoreAfterPlug&) = delete;

  // UI thread: a configured keyboard's interface arrived.
  void OnArrival();

 private:
  void StopTimer();

  WorkerJobSink& m_jobs;
  UINT m_timer = 0;
};
