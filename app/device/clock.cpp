// The steady clock and its precise sleeps.
#include "device/clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <thread>

std::chrono::microseconds SteadyClock::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

namespace {

// The default slack of 50 us would add up to several percent over a stream frame's six 1 ms
// pauses.
void LowerTimerSlack() {
  thread_local const bool slack_lowered = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
  (void)slack_lowered;
}

}  // namespace

void SteadyClock::SleepFor(std::chrono::microseconds duration) {
  LowerTimerSlack();
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + duration);
}

// steady_clock is CLOCK_MONOTONIC, so its time is a deadline clock_nanosleep can wait for.
void SteadyClock::SleepUntil(std::chrono::microseconds deadline) {
  // Most actions are due at once (a remapped key): no system call for them.
  if (deadline <= Now()) return;
  LowerTimerSlack();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(deadline);
  const timespec at{static_cast<time_t>(seconds.count()),
                    static_cast<long>((deadline - seconds).count() * 1000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

SteadyClock& SteadyClock::Get() {
  static SteadyClock clock;
  return clock;
}
