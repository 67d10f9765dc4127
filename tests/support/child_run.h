// Runs part of a test in a forked child, for what must not touch the test
// runner itself: another user, a private mount, a process that is killed.
// The child reports a text back; an empty text means it succeeded.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

// A report that starts with this asks the test to skip, saying why.
inline constexpr std::string_view kChildSkip = "skip: ";

// Runs `body` in a child process and returns its report. A child that dies
// without reporting gives a text that says so.
inline std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return "fork failed";
  }
  if (pid == 0) {
    ::close(fds[0]);
    // The marker tells an empty report from none at all.
    const std::string report = "R" + body();
    std::string_view rest = report;
    while (!rest.empty()) {
      const ssize_t n = ::write(fds[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (report.empty())
    return "the child ended without a report (status " + std::to_string(status) + ")";
  return report.substr(1);
}

// In a child: becomes an unprivileged user when running as root, so that
// file permissions apply (root may write any file). Empty on success.
inline std::string BecomeUnprivileged(uid_t uid = 65534, gid_t gid = 65534) {
  if (::geteuid() != 0) return {};
  if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
      ::setresuid(uid, uid, uid) != 0) {
    return std::string("cannot drop privileges: ") + std::strerror(errno);
  }
  return {};
}

// In a child: mounts a tmpfs of `bytes` on `dir` in a mount namespace of its
// own, so a full disk can be made without touching the machine's. A report
// starting with kChildSkip when this system allows no such namespace.
inline std::string MountPrivateTmpfs(const std::string& dir, std::size_t bytes) {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Without root, a user namespace of its own lets this process mount.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string(kChildSkip) + "no mount namespace: " + std::strerror(errno);
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string(kChildSkip) + "cannot make the mounts private: " + std::strerror(errno);
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return std::string(kChildSkip) + "cannot mount a tmpfs: " + std::strerror(errno);
  }
  return {};
}

// In a child: fills the file system of `dir` until no byte more fits.
inline void FillDisk(const std::string& dir) {
  std::ofstream filler(dir + "/filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  filler.close();
  std::ofstream tail(dir + "/filler-tail", std::ios::binary);
  while (tail.put('x')) {
  }
}
