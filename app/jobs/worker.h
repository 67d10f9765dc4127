// The worker: the one thread that talks to the keyboard and plays software input. Each cycle runs
// at most one job from the job queue and one item from the playback queue; while no job waits it
// may run the stream step of music or screen lighting. It sleeps while there is nothing to do and
// steps every 16 ms only while frames are to be streamed.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "device/clock.h"
#include "jobs/job_table.h"
#include "jobs/thread_basic.h"
#include "jobs/worker_queues.h"
#include "macros/macro_player.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "vkeyboard/key_handler.h"

// What the worker asks of the main window. Called on the worker thread: the window posts both
// to its own thread rather than touch its controls here.
class WorkerHost {
 public:
  virtual ~WorkerHost() = default;
  virtual void SetWindowEnabled(bool enabled) = 0;
  // Closes the current wait dialog; false when none is open.
  virtual bool CloseWaitDialog() = 0;
};

class Worker final : public CThreadBasic, public WorkerJobSink, public MacroRunQueueSink {
 public:
  // Pause after closing a wait dialog, before the next step.
  static constexpr std::chrono::milliseconds kWaitDialogPause{100};

  // Whether a keyboard is there and whether frames are to be streamed come from `state`; the
  // worker watches its stream condition, so a change wakes it.
  Worker(const JobTable& jobs, SharedState& state, WorkerHost& host, MacroPlayer& player,
         Clock& clock);
  ~Worker() override;

  // Window thread.
  void EnqueueJob(JobCode code) override;
  bool IsJobWaiting(JobCode code) const override;
  // Key filter monitor thread.
  void EnqueueMacro(int macro_id) override;
  // Any thread: types `text` (the type-a-text key action; MacroPlayer::TypeText).
  void EnqueueText(std::string text);
  // The stream step of music and screen lighting; empty for none.
  void SetStreamStep(std::function<void()> step);

  // One cycle, on the calling thread (the thread runs these; tests may too).
  void RunCycle();
  // Any thread: a job waits or runs. A job leaves the queue once it has run, so once this is
  // false every window change of the jobs so far has been asked for.
  // True while a job waits or runs.
  bool HasJobs() const { return m_job_running || !m_job_queue.Empty(); }

 protected:
  void RunStep() override { RunCycle(); }
  NextStep NextStepAfter() override;

 private:
  void RunJob(JobCode code);
  void CloseWaitDialog();

  const JobTable& m_jobs;
  SharedState& m_state;
  WorkerHost& m_host;
  MacroPlayer& m_player;
  Clock& m_clock;
  JobQueue m_job_queue;
  std::atomic<bool> m_job_running{false};
  PlaybackQueue m_playback;
  // Guards the stream step, which the window may set while the worker runs.
  std::mutex m_stream_lock;
  std::function<void()> m_stream_step;
  // Codes whose once-per-run job has run; only the worker thread touches it.
  std::map<JobCode, bool> m_done_once;
};
