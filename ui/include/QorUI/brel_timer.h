// BrelTimer: named periodic timers of an object, run on the UI thread by the
// host (the 10 ms animation tick of a window is one). A timer can be paused
// and resumed under the same id: while paused it costs the host nothing.
#pragma once

#include <string>
#include <vector>

#include "QorUI/types.h"

class BrelTimer {
 public:
  BrelTimer();
  virtual ~BrelTimer();
  BrelTimer(const BrelTimer&) = delete;
  BrelTimer& operator=(const BrelTimer&) = delete;

  virtual void OnMTimer(UINT /*id*/, const std::string& /*name*/) {}
  virtual void OnMTimer(UINT id) = 0;

  // Starts a timer; returns its id, 0 when there is no host.
  UINT SetTimer(UINT period_ms, const std::string& name, int application);
  // Both return the number of timers left.
  int KillTimer(UINT id);
  int KillTimer(const std::string& name);
  void KillTimer();
  std::string GetTimerName(UINT id) const;
  int IsAppTimer(UINT id) const;
  int GetTimerIsRun(UINT id) const;
  int GetTimerIsRun(const std::string& name) const;
  // Stops the host's timer but keeps the id; resuming starts it again.
  void PauseTimer(UINT id);
  void ResumeTimer(UINT id);
  bool IsTimerPaused(UINT id) const;

  // The object that owns a timer id, or null.
  static BrelTimer* GetZynTimer(UINT id);

 private:
  struct Entry {
    UINT id;  // ours, kept while the host's timer comes and goes
    std::string name;
    int application;
    UINT period_ms;
    UINT host_id;  // 0 while paused
  };
  Entry* Find(UINT id);
  // Starts the host's timer of the entry; false when there is no host.
  bool Start(Entry& entry);
  void Fire(UINT id);
  std::vector<Entry> m_timers;
};
