// Time as the device link sees it: a monotonic "now" for timestamps and the
// sleeps that pace the keyboard's firmware. Tests and the simulator may use a
// clock whose sleeps only advance a counter.
#pragma once

#include <chrono>

class Clock {
 public:
  virtual ~Clock() = default;
  // Time since an arbitrary fixed origin.
  virtual std::chrono::microseconds Now() const = 0;
  virtual void SleepFor(std::chrono::microseconds duration) = 0;
  // Sleeps until Now() reaches `deadline`; nothing when it has.
  virtual void SleepUntil(std::chrono::microseconds deadline) {
    const std::chrono::microseconds wait = deadline - Now();
    if (wait.count() > 0) SleepFor(wait);
  }

  void SleepMs(int ms) { SleepFor(std::chrono::milliseconds(ms)); }
};

// The steady clock. Sleeps end at a steady_clock deadline; the calling thread's
// timer slack is lowered once so that 1 ms pauses stay close to 1 ms.
class SteadyClock final : public Clock {
 public:
  std::chrono::microseconds Now() const override;
  void SleepFor(std::chrono::microseconds duration) override;
  // To the deadline itself: a thread held up between reading the clock and going to sleep still
  // wakes on time.
  void SleepUntil(std::chrono::microseconds deadline) override;

  // The process-wide instance.
  static SteadyClock& Get();
};
