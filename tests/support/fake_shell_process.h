// fake_shell (tests/tools) as a child process on the session bus of
// DBUS_SESSION_BUS_ADDRESS. Its answers may wait for the program's side, which
// runs on this thread's main context: the context turns while an answer is
// awaited.
#pragma once

#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class FakeShellProcess {
 public:
  FakeShellProcess() = default;
  FakeShellProcess(const FakeShellProcess&) = delete;
  FakeShellProcess& operator=(const FakeShellProcess&) = delete;
  ~FakeShellProcess() { Stop(); }

  // "kwin" or "gnome" and further options; true once it said "ready".
  bool Start(std::vector<std::string> args) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    args.insert(args.begin(), TERVANE_BIN_DIR "/fake_shell");
    m_pid = fork();
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(fds[1], 0);
      dup2(fds[1], 1);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    m_fd = fds[0];
    return m_pid > 0 && ReadLine() == "ready";
  }

  // Ends it as a shell that goes away: without a word to the program.
  void Stop() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }

  // Sends one command and returns its answer line; empty when it is gone or
  // does not answer within 10 s.
  std::string Send(const std::string& command) {
    const std::string line = command + "\n";
    if (m_fd < 0 ||
        send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
      return {};
    }
    return ReadLine();
  }

 private:
  std::string ReadLine() {
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < deadline) {
      const std::size_t end = m_pending.find('\n');
      if (end != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return line;
      }
      pollfd fd{m_fd, POLLIN, 0};
      if (poll(&fd, 1, 5) > 0) {
        char buffer[1024];
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) return {};
        m_pending.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    }
    return {};
  }

  pid_t m_pid = -1;
  int m_fd = -1;
  std::string m_pending;
};
