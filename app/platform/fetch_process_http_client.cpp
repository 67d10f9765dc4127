// The program's HTTP client: every GET runs in a short-lived tervane-fetch child, whose frames
// (fetch_frames.h) are read from a pipe. Once loaded, libcurl and its TLS libraries stay mapped
// for the life of a process (OpenSSL pins itself), several megabytes of a program that checks
// for updates at every start; in a child they go when the request does, and the bytes the
// network sends are parsed outside the program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "platform/fetch_frames.h"
#include "platform/http_client.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace {

// How often the sink is asked whether to go on while the child sends nothing.
constexpr int kPollMs = 100;
constexpr std::size_t kReadSize = 64 * 1024;

// A started child, killed and reaped when the owner goes before it ended by itself.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : m_pid(pid) {}
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    Reap();
  }

  // Waits for the child to end; it has closed its end of the pipe, so it is about to.
  void Reap() {
    if (m_pid <= 0) return;
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
  }

 private:
  pid_t m_pid;
};

class SpawnActions {
 public:
  SpawnActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
  ~SpawnActions() {
    if (m_ok) posix_spawn_file_actions_destroy(&m_actions);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  // The child reads nothing, writes its frames to the pipe, keeps the program's stderr for its
  // messages and inherits no other descriptor (an inherited lock or device would outlive the
  // program's own close).
  bool Set(int frames_fd) {
    return m_ok &&
           posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) ==
               0 &&
           posix_spawn_file_actions_adddup2(&m_actions, frames_fd, STDOUT_FILENO) == 0 &&
           posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1) == 0;
  }
  const posix_spawn_file_actions_t* Get() const { return &m_actions; }

 private:
  posix_spawn_file_actions_t m_actions;
  bool m_ok = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { m_ok = posix_spawnattr_init(&m_attributes) == 0; }
  ~SpawnAttributes() {
    if (m_ok) posix_spawnattr_destroy(&m_attributes);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // Whatever the calling thread blocks, the child starts with no signal blocked.
  bool Set() {
    sigset_t none;
    sigemptyset(&none);
    return m_ok && posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
           posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK) == 0;
  }
  const posix_spawnattr_t* Get() const { return &m_attributes; }

 private:
  posix_spawnattr_t m_attributes;
  bool m_ok = false;
};

class FetchProcessHttpClient final : public HttpClient {
 public:
  explicit FetchProcessHttpClient(std::string helper) : m_helper(std::move(helper)) {}

  HttpResult Get(const std::string& url, HttpReplySink& sink) override {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return Unstarted(std::strerror(errno));
    UniqueFd frames(ends[0]);
    UniqueFd child_end(ends[1]);
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.Set(child_end.Get()) || !attributes.Set()) {
      return Unstarted("cannot prepare the child");
    }
    char* argv[] = {const_cast<char*>(m_helper.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, m_helper.c_str(), actions.Get(), attributes.Get(), argv, environ);
    if (error != 0) return Unstarted(std::strerror(error));
    ChildProcess child(pid);
    child_end.Close();

    FetchReplyReader reader(sink);
    if (!Read(frames.Get(), reader, sink)) return HttpResult::kAborted;
    // A well-formed reply ends with the stream; the child is done then, and is reaped
    // rather than killed. Any other stream is given up and its child killed.
    if (reader.GetState() == FetchReplyReader::State::kEnded) child.Reap();
    return reader.Result();
  }

 private:
  HttpResult Unstarted(const char* reason) const {
    std::cerr << "tervane: cannot start " << m_helper << ": " << reason << "\n";
    return HttpResult::kNoHandle;
  }

  // Reads frames until the stream ends or breaks; false when the sink stopped the transfer.
  static bool Read(int fd, FetchReplyReader& reader, HttpReplySink& sink) {
    std::string buffer(kReadSize, '\0');
    for (;;) {
      pollfd watched{fd, POLLIN, 0};
      const int ready = ::poll(&watched, 1, kPollMs);
      if (ready < 0 && errno != EINTR) return true;
      if (ready > 0) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno != EINTR && errno != EAGAIN) return true;
        if (got == 0) return true;
        if (got > 0) {
          const auto state = reader.Feed({buffer.data(), static_cast<std::size_t>(got)});
          if (state == FetchReplyReader::State::kAborted) return false;
          if (state == FetchReplyReader::State::kBroken) return true;
        }
      }
      if (!sink.KeepGoing()) return false;
    }
  }

  std::string m_helper;
};

}  // namespace

std::unique_ptr<HttpClient> MakeFetchProcessHttpClient(const std::string& helper_path) {
  return std::make_unique<FetchProcessHttpClient>(helper_path);
}
