// The worker cycle.
#include "jobs/worker.h"

Worker::Worker(const JobTable& jobs, SharedState& state, WorkerHost& host, MacroPlayer& player,
               Clock& clock)
    : m_jobs(jobs), m_state(state), m_host(host), m_player(player), m_clock(clock) {
  m_state.SetStreamWatcher([this] { Wake(); });
}

// Waits for a step however long it runs: the step uses the members destroyed after this.
Worker::~Worker() {
  m_state.SetStreamWatcher(nullptr);
  StopAndJoin();
}

void Worker::EnqueueJob(JobCode code) {
  m_job_queue.Push(code);
  Wake();
}

void Worker::EnqueueMacro(int macro_id) {
  m_playback.Push({macro_id, {}});
  Wake();
}

void Worker::EnqueueText(std::string text) {
  m_playback.Push({0, std::move(text)});
  Wake();
}

void Worker::SetStreamStep(std::function<void()> step) {
  {
    std::lock_guard lock(m_stream_lock);
    m_stream_step = std::move(step);
  }
  Wake();
}

bool Worker::IsJobWaiting(JobCode code) const {
  return m_job_queue.Contains(code);
}

namespace {

// Set for its lifetime.
class RunningFlag {
 public:
  explicit RunningFlag(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
  ~RunningFlag() { m_flag = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  std::atomic<bool>& m_flag;
};

}  // namespace

// A job leaves the queue as it starts, so a change stored while it runs queues it again; it
// counts as running from before it leaves, so HasJobs never misses it.
void Worker::RunCycle() {
  std::optional<JobCode> code;
  {
    const RunningFlag running(m_job_running);
    code = m_job_queue.PopFront();
    if (code) {
      const WorkerJob* job = m_jobs.Find(*code);
      if ((!job || job->needs_keyboard) && !m_state.HasKeyboard()) {
        // Without a keyboard the job is dropped; its wait dialog must still end.
        if (!job || job->closes_wait_dialog) CloseWaitDialog();
        return;
      }
      RunJob(*code);
    }
  }
  if (!code && m_state.WantsStreamFrames()) {
    std::lock_guard lock(m_stream_lock);
    if (m_stream_step) m_stream_step();
  }
  if (std::optional<PlaybackItem> item = m_playback.PopFront()) {
    if (item->macro_id != 0) {
      m_player.PlayMacro(item->macro_id);
    } else {
      m_player.TypeText(item->text);
    }
  }
}

void Worker::RunJob(JobCode code) {
  const WorkerJob* job = m_jobs.Find(code);
  const bool device_job = !job || job->needs_keyboard;
  const bool disables_window = device_job && (!job || job->disables_window);
  if (disables_window) m_host.SetWindowEnabled(false);
  if (job && job->run && !(job->once_per_run && m_done_once[code])) {
    m_done_once[code] = true;
    job->run();
    if (job->closes_wait_dialog) CloseWaitDialog();
  } else if (!job) {
    // A code nothing handles ends at once; a wait dialog opened for it must end with it.
    CloseWaitDialog();
  }
  if (disables_window) m_host.SetWindowEnabled(true);
}

void Worker::CloseWaitDialog() {
  if (m_host.CloseWaitDialog()) m_clock.SleepFor(kWaitDialogPause);
}

CThreadBasic::NextStep Worker::NextStepAfter() {
  if (!m_job_queue.Empty() || !m_playback.Empty()) return NextStep::kNow;
  std::lock_guard lock(m_stream_lock);
  if (m_stream_step && m_state.WantsStreamFrames()) {
    return NextStep::kAfterPeriod;
  }
  return NextStep::kWhenWoken;
}
