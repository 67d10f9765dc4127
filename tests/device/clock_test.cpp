// The steady clock's sleep to a deadline, which paces every played macro.
#include <gtest/gtest.h>

#include "device/clock.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(SteadyClock, SleepUntilNeverWakesBeforeTheDeadlineAndNotAtAllForOneThatPassed) {
  SteadyClock& clock = SteadyClock::Get();
  const microseconds deadline = clock.Now() + milliseconds(3);
  clock.SleepUntil(deadline);
  EXPECT_GE(clock.Now(), deadline);

  // A deadline that passed returns at once; the bound only tells that from a sleep for the
  // deadline's own length (the time since boot).
  const microseconds before = clock.Now();
  clock.SleepUntil(before - std::chrono::seconds(1));
  EXPECT_LT(clock.Now() - before, std::chrono::seconds(30));
}

}  // namespace
