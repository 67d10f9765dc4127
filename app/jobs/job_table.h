// The worker's job table: what each job code does and how the worker treats it. Every part of the
// program that has worker jobs registers them here; a code without an entry is treated as a
// device job that does nothing.
#pragma once

#include <functional>
#include <map>

#include "state/job_code.h"

// Built with named fields: {.run = ..., .needs_keyboard = false}.
struct WorkerJob {
  std::function<void()> run;
  // False for the jobs that run whether or not a keyboard is there (1, 2, 3, 12); the others
  // are dropped while none is attached and connected, and run with the main window disabled.
  bool needs_keyboard = true;
  // The job ends by closing the wait dialog its handler opened; a dropped one closes it too.
  bool closes_wait_dialog = false;
  // Runs the first time only; later runs of the code do nothing.
  bool once_per_run = false;
  // A job that needs the keyboard runs with the main window disabled, unless it only waits on
  // the network (the firmware check), where a slow server would freeze the window for nothing.
  bool disables_window = true;
};

class JobTable {
 public:
  void Set(JobCode code, WorkerJob job) { m_jobs[code] = std::move(job); }
  // The entry of `code`, null when it has none.
  const WorkerJob* Find(JobCode code) const {
    const auto it = m_jobs.find(code);
    return it == m_jobs.end() ? nullptr : &it->second;
  }

 private:
  std::map<JobCode, WorkerJob> m_jobs;
};
