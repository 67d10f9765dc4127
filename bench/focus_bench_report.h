// What the focus watchers' benchmarks print: a sample's median and 99th
// percentile, and the time the watcher's window list takes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/focus_watcher.h"

namespace focus_bench {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

inline void Report(const char* name, std::vector<double> samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  std::printf("%-36s samples %5zu  median %8.1f us  p99 %8.1f us\n", name, samples.size(),
              samples[samples.size() / 2],
              samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]);
}

// Lists the windows 50 times.
inline void ReportWindowLists(FocusWatcher& watcher, const char* what) {
  std::vector<double> lists;
  std::size_t listed = 0;
  for (int i = 0; i < 50; ++i) {
    const Clock::time_point start = Clock::now();
    listed = watcher.ListWindows().size();
    lists.push_back(Micros(Clock::now() - start).count());
  }
  Report((std::string(what) + " of " + std::to_string(listed) + " with icons").c_str(), lists);
}

}  // namespace focus_bench
