// CPU time of this process and of another one, for the benchmarks that report
// what a path costs as a share of one core.
#pragma once

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of another process (user + system), from /proc.
inline double OtherProcessCpuSeconds(const char* pid) {
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string field;
  double ticks = 0;
  for (int i = 1; stat >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}
