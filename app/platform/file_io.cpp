// POSIX implementation of whole-file reads and atomic replacement.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "platform/unique_fd.h"

namespace {

// Loops until every byte is written, because write may take only part of the buffer, and retries
// when interrupted.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes a rename inside `path`'s folder durable.
void SyncParentDirectory(const std::string& path) {
  // "a.txt" gives ".", "/a" gives "/", and "/x/y/a" gives "/x/y".
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened, or an fsync that fails, is not reported.
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

std::string TemporaryNameFor(const std::string& path) {
  // The process id and the counter keep names apart across processes and across calls, and O_EXCL
  // still refuses a name that is left over.
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

FileReadStatus ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& bytes) {
  bytes.clear();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return errno == ENOENT ? FileReadStatus::kMissing : FileReadStatus::kFailed;
  struct stat st {};
  // Directories are refused, since read would fail on them anyway.
  if (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return FileReadStatus::kFailed;
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) return FileReadStatus::kTooLarge;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return FileReadStatus::kFailed;
    }
    if (n == 0) break;
    // The file can grow while it is read, and some files report size 0, so the cap is checked
    // again for each chunk.
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      bytes.clear();
      return FileReadStatus::kTooLarge;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return FileReadStatus::kOk;
}

std::optional<FileStamp> GetFileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
  return FileStamp{st.st_dev, st.st_ino, st.st_size,
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool IsWriteProtected(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Root may write anything, so the permission bits are looked at as well.
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = TemporaryNameFor(path);
  // 0666 lets the user's umask decide the permissions, as for any new file.
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.Get() < 0) return false;
  struct stat old {};
  // The replaced file's mode bits, setuid and sticky included, carry over to the new one, and a
  // failed fchmod is ignored.
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd.Get(), old.st_mode & 07777);
  // The data reaches the disk before the rename makes the name point at it, and Close is checked
  // because close can report a failed write.
  const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0 && fd.Close();
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The folder is synced so that the rename itself survives a crash.
  SyncParentDirectory(path);
  return true;
}

bool EnsureDirectory(const std::string& path) {
  std::error_code ec;
  // The error code is not checked; the is_directory test decides, so a folder that already exists
  // succeeds.
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}
