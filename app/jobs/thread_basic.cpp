// The worker thread's loop and its sleeps.
#include "jobs/thread_basic.h"

// The destructor only stops and joins the thread. A derived class has already called StopAndJoin
// in its own destructor, so here the thread is normally no longer joinable and only the running
// flag is cleared.
CThreadBasic::~CThreadBasic() {
  StopAndJoin();
}

bool CThreadBasic::Start() {
  std::lock_guard lock(m_state_lock);
  // A thread that Stop gave up on is still joinable, so Start refuses to run a second one until
  // StopAndJoin or the destructor has joined it.
  if (m_running || m_thread.joinable()) return false;
  m_running = true;
  m_woken = false;
  m_finished = false;
  m_start_tick = std::chrono::steady_clock::now();
  m_thread = std::thread(&CThreadBasic::ThreadProc, this);
  return true;
}

bool CThreadBasic::Stop(std::chrono::milliseconds wait) {
  {
    std::unique_lock lock(m_state_lock);
    if (!m_thread.joinable()) return true;
    m_running = false;
    m_wake_cv.notify_all();
    // On timeout nothing is joined and false is returned. The thread object stays joinable, so
    // StopAndJoin or the destructor joins it later.
    if (!m_finished_cv.wait_for(lock, wait, [this] { return m_finished; })) return false;
  }
  m_thread.join();
  return true;
}

void CThreadBasic::StopAndJoin() {
  {
    std::lock_guard lock(m_state_lock);
    m_running = false;
    m_wake_cv.notify_all();
  }
  // When the step itself calls this, the thread is not joined, because std::thread::join fails
  // when called from the thread it would join.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool CThreadBasic::IsRunning() const {
  std::lock_guard lock(m_state_lock);
  return m_running;
}

std::uint64_t CThreadBasic::StepsRun() const {
  std::lock_guard lock(m_state_lock);
  return m_steps_run;
}

void CThreadBasic::Wake() {
  std::lock_guard lock(m_state_lock);
  m_woken = true;
  m_wake_cv.notify_all();
}

void CThreadBasic::ThreadProc() {
  std::unique_lock lock(m_state_lock);
  while (m_running) {
    // The flag is cleared before the step, not after it. A Wake that arrives during the step sets
    // it again, so the wait below returns at once instead of losing the wake-up.
    m_woken = false;
    ++m_steps_run;
    lock.unlock();
    RunStep();
    const NextStep next = NextStepAfter();
    lock.lock();
    const auto wake = [this] { return m_woken || !m_running; };
    if (next == NextStep::kAfterPeriod) {
      // With kAfterPeriod the thread runs again 16 ms after the step, or sooner when woken. With
      // kNow it does not wait at all and loops straight away.
      m_wake_cv.wait_for(lock, kPeriod, wake);
    } else if (next == NextStep::kWhenWoken) {
      m_wake_cv.wait(lock, wake);
    }
  }
  // This is set under the lock only after the loop has left, so Stop's wait ends only once no step
  // is running.
  m_finished = true;
  m_finished_cv.notify_all();
}
