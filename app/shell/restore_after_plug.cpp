// The quiet time after a plug-in's arrivals, on the UI thread's timers.
#include "shell/restore_after_plug.h"

#include "QorUI/host.h"
#include "state/job_code.h"

RestoreAfterPlug::~RestoreAfterPlug() {
  StopTimer();
}

void RestoreAfterPlug::OnArrival() {
  StopTimer();
  if (Host* host = Host::Current()) {
    m_timer = host->AddTimer(kQuietMs, [this] {
      StopTimer();
      m_jobs.EnqueueJob(JobCode::kRestoreState);
    });
  }
  // Without the UI thread's timers the restore goes at once rather than never.
  if (m_timer == 0) m_jobs.EnqueueJob(JobCode::kRestoreState);
}

void RestoreAfterPlug::StopTimer() {
  if (m_timer == 0) return;
  if (Host* host = Host::Current()) host->RemoveTimer(m_timer);
  m_timer = 0;
}
