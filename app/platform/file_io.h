// Whole-file reads and crash-safe whole-file writes: the only way the program
// replaces a file it owns, so a crash mid-write never leaves half a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class FileReadStatus { kOk, kMissing, kTooLarge, kFailed };

// Reads the whole file into `bytes`. Files above `max_bytes` are refused
// rather than read, so a stray huge file cannot exhaust memory.
FileReadStatus ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& bytes);

// What tells one version of a file from another without reading it.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`; none when it cannot be looked at.
std::optional<FileStamp> GetFileStamp(const std::string& path);

// Creates every missing folder of `path`; true when it is a folder afterwards.
[[nodiscard]] bool EnsureDirectory(const std::string& path);

// True when a file stands at `path` that the user made read-only: nobody may
// write it, or this user may not. A rename would replace it anyway, so a
// writer that respects the user's choice asks first.
bool IsWriteProtected(const std::string& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`. The old file stays untouched when any step fails.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes);
