// Writing the paint log.
#include "platform/gtk/paint_log.h"

#include <cstdlib>
#include <ctime>

std::unique_ptr<PaintLog> PaintLog::FromEnvironment() {
  const char* path = std::getenv("QORUI_PAINT_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "a"));
  if (!file) return nullptr;
  return std::unique_ptr<PaintLog>(new PaintLog(std::move(file)));
}

void PaintLog::Note(const char* event) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(m_file.get(), "%lld %s\n",
               static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000, event);
  // Flushed at once: the reader polls the file while the program runs.
  std::fflush(m_file.get());
}
