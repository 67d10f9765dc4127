// The optional paint log for benchmarks: with QORUI_PAINT_LOG=<file> set, the
// GTK host appends one line per finished draw and per mouse button event,
// "<CLOCK_MONOTONIC microseconds> draw|press|release", so a script outside the
// process can time the first frame after exec and a click to its frame.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class PaintLog {
 public:
  // Null when the variable is unset or the file cannot be opened.
  static std::unique_ptr<PaintLog> FromEnvironment();

  void Note(const char* event);

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  explicit PaintLog(std::unique_ptr<std::FILE, FileCloser> file) : m_file(std::move(file)) {}

  std::unique_ptr<std::FILE, FileCloser> m_file;
};
