// A dbus-daemon of the test's own at a fixed socket path, so that it can be
// stopped and started again at the same address, as a session bus that
// restarts. The address is set as DBUS_SESSION_BUS_ADDRESS while it lives.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

class PrivateSessionBus {
 public:
  PrivateSessionBus() : m_socket(m_dir.File("bus")), m_address("unix:path=" + m_socket) {
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
  }
  ~PrivateSessionBus() {
    Stop();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // True once the daemon listens (5 s at most).
  bool Start() {
    unlink(m_socket.c_str());
    m_pid = fork();
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string address = "--address=" + m_address;
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", address.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 500 && m_pid > 0; ++i) {
      if (access(m_socket.c_str(), F_OK) == 0) return true;
      usleep(10 * 1000);
    }
    return false;
  }

  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  const std::string& address() const { return m_address; }

 private:
  TempDir m_dir;
  std::string m_socket;
  std::string m_address;
  pid_t m_pid = -1;
};
