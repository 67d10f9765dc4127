// How soon the X11 focus watcher tells a change of application: the time from
// writing `focus CLASS` to fake_desktop to the watcher's handler, over
// changes between two applications; and how long the window list of 20
// applications with icons takes. Starts its own Xvfb.
// Usage: bench_focus_switch [changes]
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/focus_bench_report.h"
#include "platform/focus_watcher.h"
#include "tests/qorui_gtk/xvfb_session.h"
#include "tests/support/fake_desktop_process.h"

namespace {

using focus_bench::Clock;
using focus_bench::Micros;
using focus_bench::Report;

std::string FakeDesktopPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fake_desktop").string();
}

}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
  if (!SharedXvfb()) {
    std::printf("Xvfb did not start\n");
    return 1;
  }
  std::vector<std::string> windows;
  for (int i = 0; i < 20; ++i) windows.push_back("App" + std::to_string(i) + ":Window:3366cc");
  FakeDesktopProcess desktop(FakeDesktopPath());
  if (!desktop.Start(windows)) {
    std::printf("fake_desktop did not start\n");
    return 1;
  }
  Clock::time_point told{};
  int calls = 0;
  const auto watcher = CreateFocusWatcher([&](const std::string&) {
    told = Clock::now();
    ++calls;
  });
  while (calls < 1) g_main_context_iteration(nullptr, TRUE);

  std::vector<double> switches;
  for (int i = 0; i < changes; ++i) {
    const int before = calls;
    const Clock::time_point written = Clock::now();
    desktop.Write(i % 2 ? "focus App1" : "focus App0");
    while (calls == before) g_main_context_iteration(nullptr, TRUE);
    switches.push_back(Micros(told - written).count());
    desktop.ReadLine();
  }
  Report("focus command to handler", switches);

  focus_bench::ReportWindowLists(*watcher, "window list");
  return 0;
}
