// Tells when the system has resumed from suspend, so the keyboard's state can be sent again.
#pragma once

#include <functional>
#include <memory>

class ResumeWatcher {
 public:
  virtual ~ResumeWatcher() = default;
};

// Watches logind's PrepareForSleep(false) on the system bus (or, for tests, on the bus whose
// address is in TERVANE_TEST_SYSTEM_BUS); on_resume runs on the thread of the default main
// context. Null when there is no such bus.
std::unique_ptr<ResumeWatcher> CreateResumeWatcher(std::function<void()> on_resume);
