// The resume watcher against a fake logind on a private bus (the CTest entry runs it under
// dbus-run-session with TERVANE_TEST_SYSTEM_BUS pointing at that bus): only logind's
// PrepareForSleep(false) counts as a resume.
#include "platform/resume_watcher.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "support/fake_logind.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the default main context until `done` or the time is up.
template <typename Done>
void RunUntil(Done done, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (!done() && Clock::now() < end) g_main_context_iteration(nullptr, FALSE);
}

class ResumeWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("TERVANE_TEST_SYSTEM_BUS"))
      GTEST_SKIP() << "no test bus: run it through its CTest entry";
    watcher = CreateResumeWatcher([this] {
      ++resumes;
      resumed_at = Clock::now();
    });
    ASSERT_TRUE(watcher);
  }

  int resumes = 0;
  Clock::time_point resumed_at;
  std::unique_ptr<ResumeWatcher> watcher;
};

TEST_F(ResumeWatcherTest, OnlyLogindWakingUpCounts) {
  FakeLogind logind(std::getenv("TERVANE_TEST_SYSTEM_BUS"), true);
  ASSERT_TRUE(logind.OwnsName());
  // The watcher's match rule reaches the bus on its own time: the first resume is repeated
  // until it is heard.
  for (int i = 0; i < 20 && resumes == 0; ++i) {
    ASSERT_TRUE(logind.Emit(false));
    RunUntil([this] { return resumes > 0; }, std::chrono::milliseconds(100));
  }
  ASSERT_GE(resumes, 1);
  resumes = 0;

  FakeLogind impostor(std::getenv("TERVANE_TEST_SYSTEM_BUS"), false);
  ASSERT_TRUE(logind.Emit(true));
  ASSERT_TRUE(impostor.Emit(false));
  const Clock::time_point sent = Clock::now();
  ASSERT_TRUE(logind.Emit(false));
  RunUntil([this] { return resumes > 0; }, std::chrono::seconds(2));
  ASSERT_EQ(resumes, 1);
  std::cout << "resume signal to callback: "
            << std::chrono::duration<double, std::milli>(resumed_at - sent).count() << " ms\n";
  RunUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(resumes, 1) << "going to sleep, or a sender that is not logind";
}

TEST(ResumeWatcher, ABusThatCannotBeReachedGivesNoWatcher) {
  const char* saved = std::getenv("TERVANE_TEST_SYSTEM_BUS");
  const std::string restore = saved ? saved : "";
  setenv("TERVANE_TEST_SYSTEM_BUS", "unix:path=/nonexistent/bus", 1);
  EXPECT_FALSE(CreateResumeWatcher([] {}));
  if (saved) {
    setenv("TERVANE_TEST_SYSTEM_BUS", restore.c_str(), 1);
  } else {
    unsetenv("TERVANE_TEST_SYSTEM_BUS");
  }
}

}  // namespace
