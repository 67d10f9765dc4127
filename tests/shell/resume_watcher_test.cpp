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

namespace {

using Clock = std::chrono::steady_clock;

// A connection of its own to the test bus, optionally owning logind's name.
class FakeLogind {
 public:
  explicit FakeLogind(bool owns_name) {
    m_bus = g_dbus_connection_new_for_address_sync(
        std::getenv("TERVANE_TEST_SYSTEM_BUS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (m_bus && owns_name) {
      GVariant* reply = g_dbus_connection_call_sync(
          m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 0u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply) g_variant_unref(reply);
    }
  }
  ~FakeLogind() {
    if (m_bus) g_object_unref(m_bus);
  }
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  bool Emit(bool going_to_sleep) {
    return m_bus &&
           g_dbus_connection_emit_signal(m_bus, nullptr, "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "PrepareForSleep",
                                         g_variant_new("(b)", going_to_sleep), nullptr) &&
           g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
  }

 private:
  GDBusConnection* m_bus = nullptr;
};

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
  FakeLogind logind(true);
  // The watcher's match rule reaches the bus on its own time: the first resume is repeated
  // until it is heard.
  for (int i = 0; i < 20 && resumes == 0; ++i) {
    ASSERT_TRUE(logind.Emit(false));
    RunUntil([this] { return resumes > 0; }, std::chrono::milliseconds(100));
  }
  ASSERT_GE(resumes, 1);
  resumes = 0;

  FakeLogind impostor(false);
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
