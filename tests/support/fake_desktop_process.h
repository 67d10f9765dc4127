// fake_desktop (tests/tools) as a child process on the display in DISPLAY:
// started with its windows, it answers one line for each command line.
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

class FakeDesktopProcess {
 public:
  explicit FakeDesktopProcess(std::string program) : m_program(std::move(program)) {}
  FakeDesktopProcess(const FakeDesktopProcess&) = delete;
  FakeDesktopProcess& operator=(const FakeDesktopProcess&) = delete;
  ~FakeDesktopProcess() {
    if (m_io) {
      Write("quit");
      fclose(m_io);
    }
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }

  // One window per "CLASS:TITLE[:RRGGBB]"; true once it said "ready".
  bool Start(const std::vector<std::string>& windows) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    std::vector<std::string> args{m_program};
    for (const std::string& window : windows) {
      args.push_back("--window");
      args.push_back(window);
    }
    m_pid = fork();
    if (m_pid == 0) {
      dup2(fds[1], 0);
      dup2(fds[1], 1);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(m_program.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    m_io = fdopen(fds[0], "r");
    return m_pid > 0 && m_io && ReadLine() == "ready";
  }

  // Writes one command without waiting for its answer; false when it is gone.
  bool Write(const std::string& command) {
    const std::string line = command + "\n";
    return send(fileno(m_io), line.data(), line.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(line.size());
  }
  // The next answer, without its line break; empty when it is gone.
  std::string ReadLine() {
    char buffer[512];
    if (!std::fgets(buffer, sizeof buffer, m_io)) return {};
    std::string line = buffer;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  std::string Send(const std::string& command) { return Write(command) ? ReadLine() : ""; }

 private:
  std::string m_program;
  pid_t m_pid = -1;
  FILE* m_io = nullptr;
};
