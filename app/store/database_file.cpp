// File operations on the profile database. A log left beside a new file would be replayed into
// it, so the log always moves or goes with its database.
#include "store/database_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace database_file {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogSuffix = "-wal";
constexpr const char* kIndexSuffix = "-shm";

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool RemoveIfPresent(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !ec && !fs::exists(fs::symlink_status(path, ec));
}

bool MayWrite(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The folder that holds `path`, or the nearest folder above it that exists.
std::string NearestExistingFolder(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  while (!folder.empty() && !fs::exists(folder, ec) && folder != folder.root_path()) {
    folder = folder.parent_path();
  }
  return folder.empty() ? "." : folder.string();
}

// The problem of one existing file of the database (the file, its log or its index).
DatabaseProblem FileProblem(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || MayWrite(path)) return DatabaseProblem::kNone;
  return st.st_uid != ::geteuid() ? DatabaseProblem::kOwnedByAnotherUser
                                  : DatabaseProblem::kNotWritable;
}

}  // namespace

std::string PathFor(const std::string& base_folder, const std::string& database_name) {
  std::string path = base_folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "db/" + database_name + "_data_v1.db";
}

bool IsUsableName(const std::string& database_name) {
  return !database_name.empty() &&
         database_name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool EnsureFolder(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return true;
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

std::string SetAside(const std::string& path) {
  const std::string stem = path + ".unreadable-" + Timestamp();
  std::string target = stem;
  for (int n = 2; Exists(target) || Exists(target + kLogSuffix); ++n) {
    target = stem + "-" + std::to_string(n);
  }
  // The log moves first: a database must never meet a log that is not its own.
  std::error_code ec;
  // An empty log holds nothing worth keeping.
  if (fs::file_size(path + kLogSuffix, ec) == 0 && !ec) RemoveIfPresent(path + kLogSuffix);
  const bool has_log = Exists(path + kLogSuffix);
  if (has_log) {
    fs::rename(path + kLogSuffix, target + kLogSuffix, ec);
    if (ec) return {};
  }
  fs::rename(path, target, ec);
  if (ec) {
    if (has_log) fs::rename(target + kLogSuffix, path + kLogSuffix, ec);
    return {};
  }
  RemoveIfPresent(path + kIndexSuffix);
  return target;
}

bool DiskFull(const std::string& path) {
  struct statvfs fs_info {};
  if (::statvfs(NearestExistingFolder(path).c_str(), &fs_info) != 0) return false;
  // Blocks kept back for root are free to root only.
  const auto free_blocks = ::geteuid() == 0 ? fs_info.f_bfree : fs_info.f_bavail;
  return free_blocks == 0;
}

DatabaseProblem Diagnose(const std::string& path, int sqlite_rc) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return DatabaseProblem::kFolderInPlace;
  }
  for (const std::string& file : {path, path + kLogSuffix, path + kIndexSuffix}) {
    const DatabaseProblem problem = FileProblem(file);
    if (problem != DatabaseProblem::kNone) return problem;
  }
  const std::string folder = NearestExistingFolder(path);
  if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return DatabaseProblem::kNoFolder;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return DatabaseProblem::kFolderNotWritable;
  }
  if (DiskFull(path) || sqlite_rc == SQLITE_FULL) return DatabaseProblem::kDiskFull;
  if (sqlite_rc == SQLITE_BUSY || sqlite_rc == SQLITE_LOCKED) return DatabaseProblem::kLocked;
  if (sqlite_rc == SQLITE_READONLY) return DatabaseProblem::kNotWritable;
  return DatabaseProblem::kUnknown;
}

bool Remove(const std::string& path) {
  bool removed = RemoveIfPresent(path);
  removed = RemoveIfPresent(path + kLogSuffix) && removed;
  removed = RemoveIfPresent(path + kIndexSuffix) && removed;
  return removed;
}

}  // namespace database_file
