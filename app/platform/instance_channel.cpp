// Lock file and Unix socket of the single running instance.
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <utility>

#include "platform/unique_fd.h"

namespace {

// Connections waiting for their line at once. Past this the oldest is cut
// off, so a flood of peers cannot use up the process's files while a peer
// that sends its command at once is still served.
constexpr std::size_t kMaxOpenConnections = 16;

// The path limit equals sun_path less one byte, so any path SocketAddress accepts fits together
// with its terminating zero.
static_assert(sizeof(sockaddr_un::sun_path) == kMaxSocketPathBytes + 1);

// The address is zeroed first and the path copied with its terminating zero; a 107-byte path fills
// the 108-byte field, and a 108-byte one is refused.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() > kMaxSocketPathBytes) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// poll is retried when a signal interrupts it; a timeout or an error gives false.
bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

// Reads up to a newline, the peer closing, or the timeout. The timeout is
// for the whole line.
// False when no newline ended the line in time.
bool ReadLine(int fd, int timeout_ms, std::string& line) {
  // The deadline is fixed once, so each wait gets only what is left: with 1000 ms and a first
  // piece after 300 ms, the next poll waits about 700.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  line.clear();
  char buffer[4096];
  while (line.size() <= kMaxAnswerBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitFor(fd, POLLIN, static_cast<int>(left.count()))) return false;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero means the peer closed before sending a newline.
    if (n <= 0) return false;
    const std::string_view got(buffer, static_cast<std::size_t>(n));
    // Whatever follows the newline in the same piece is dropped.
    const std::size_t end = got.find('\n');
    line.append(got.substr(0, end));
    if (end != std::string_view::npos) return true;
  }
  return false;
}

// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and MSG_DONTWAIT ends the
// send when the buffer is full; on any failure the rest goes unsent, silently.
void SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// One peer of the running instance, read a piece at a time as it arrives.
struct Connection {
  UniqueFd fd;
  std::string line;
  bool complete = false;  // a newline, or the peer closed after sending something

  // Takes what has arrived; false once the line is complete or can never be.
  bool Read() {
    char buffer[kMaxCommandBytes];
    for (;;) {
      // The loop drains everything that is buffered; EAGAIN keeps the watch alive for more.
      const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) {
        complete = !line.empty();
        return false;
      }
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\n') {
          complete = true;
          return false;
        }
        // A line that reaches kMaxCommandBytes without a newline ends with complete false, so it
        // is dropped unanswered.
        if (line.size() == kMaxCommandBytes) return false;
        line += buffer[i];
      }
    }
  }
};

}  // namespace

struct InstanceServer::Serving {
  std::chrono::milliseconds deadline;
  std::vector<std::string> known;
  AnsweringHandler answer;
  int open = 0;
  bool stopped = false;
  // The connections still waiting, oldest first.
  std::deque<std::weak_ptr<Connection>> waiting;

  // Makes room for one more by ending the oldest: its watch then reads the
  // end of the connection and finishes it unanswered.
  void CutOffOldest() {
    // Entries whose connection is gone or already closed are skipped. shutdown rather than close
    // leaves the descriptor with its connection, whose watch then reads end of stream and finishes
    // it.
    while (!waiting.empty()) {
      const std::shared_ptr<Connection> oldest = waiting.front().lock();
      waiting.pop_front();
      if (oldest && oldest->fd) {
        ::shutdown(oldest->fd.Get(), SHUT_RDWR);
        return;
      }
    }
  }

  bool IsKnown(const std::string& command) const {
    // The verb is the text before the first space, or the whole line: "profile work" is looked up
    // as "profile".
    const std::string verb = command.substr(0, command.find(' '));
    return std::find(known.begin(), known.end(), verb) != known.end();
  }

  // Answers a known command and then carries out what follows its answer;
  // drops anything else unanswered.
  void Finish(Connection& connection) {
    // Counted down on every finish, answered or not, so OpenConnections matches the watches still
    // running.
    --open;
    const bool known_command = !stopped && connection.complete && IsKnown(connection.line);
    InstanceAnswer answered;
    if (known_command) {
      answered = answer(connection.line);
      if (answered.line.size() > kMaxAnswerBytes || answered.line.find('\n') != std::string::npos)
        answered.line = "error 1 the answer does not fit on one line";
      SendAll(connection.fd.Get(), answered.line + "\n");
    }
    // Closed before `then` runs, so the answer has left before an action such as quitting.
    connection.fd.Close();
    if (answered.then) answered.then();
  }
};

InstanceLock::Result InstanceLock::Acquire(const std::string& path,
                                           std::unique_ptr<InstanceLock>& lock) {
  lock.reset();
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // Without a lock file, the caller runs as the first instance and holds no lock.
  if (fd.Get() < 0) return Result::kFirst;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    // Any flock failure other than contention also counts as first.
    return errno == EWOULDBLOCK ? Result::kAnotherIsRunning : Result::kFirst;
  }
  // The lock object takes the descriptor; the flock lasts until its destructor closes it.
  lock.reset(new InstanceLock(fd.Release()));
  return Result::kFirst;
}

InstanceLock::~InstanceLock() {
  ::close(m_fd);
}

std::unique_ptr<InstanceServer> InstanceServer::Listen(const std::string& path,
                                                       std::string* problem) {
  const auto fail = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return nullptr;
  };
  sockaddr_un address;
  if (!SocketAddress(path, address))
    return fail("it is longer than the " + std::to_string(kMaxSocketPathBytes) +
                " bytes a socket name may have");
  struct stat st {};
  // lstat does not follow links, so a symlink in the socket's place is refused like any other
  // non-socket.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode))
    return fail(S_ISDIR(st.st_mode) ? "a folder is in its place"
                                    : "a file that is no socket is in its place");
  // Non-blocking, so the accept loop ends with EAGAIN once the queue is empty.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.Get() < 0) return fail(std::strerror(errno));
  ::unlink(path.c_str());
  // The socket is created with no permissions for anyone else from the start.
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::umask(old_mask);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.Get(), 8) != 0) {
    // errno is saved before unlink can change it; the file is removed only when this bind created
    // it.
    const std::string why = std::strerror(errno);
    if (bound == 0) ::unlink(path.c_str());
    return fail(why);
  }
  return std::unique_ptr<InstanceServer>(new InstanceServer(fd.Release(), path));
}

InstanceServer::~InstanceServer() {
  // Marked stopped before the watch is removed, so connection watches still in the loop finish
  // without answering.
  if (m_serving) m_serving->stopped = true;
  if (m_loop) m_loop->RemoveWatch(m_watch);
  ::close(m_fd);
  ::unlink(m_path.c_str());
}

void InstanceServer::Serve(EventLoop& loop, std::chrono::milliseconds deadline,
                           std::vector<std::string> known, CommandHandler on_command) {
  ServeAnswering(loop, deadline, std::move(known),
                 [on_command = std::move(on_command)](const std::string& command) {
                   // Every known command is answered "ok", and the handler runs with its own copy
                   // of the command after the connection closes.
                   return InstanceAnswer{"ok", [on_command, command] { on_command(command); }};
                 });
}

void InstanceServer::ServeAnswering(EventLoop& loop, std::chrono::milliseconds deadline,
                                    std::vector<std::string> known, AnsweringHandler answer) {
  m_serving = std::make_shared<Serving>();
  m_serving->deadline = deadline;
  m_serving->known = std::move(known);
  m_serving->answer = std::move(answer);
  m_loop = &loop;
  // The watch captures this and is removed in the destructor.
  m_watch = loop.WatchReadable(m_fd, [this] { AcceptWaiting(); });
}

int InstanceServer::OpenConnections() const {
  return m_serving ? m_serving->open : 0;
}

void InstanceServer::AcceptWaiting() {
  for (;;) {
    UniqueFd peer(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.Get() < 0) {
      // Interrupted or aborted accepts are retried; anything else, EAGAIN included, ends this
      // round.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A peer of another user goes out of scope here and is closed unanswered.
    if (::getsockopt(peer.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.uid != ::getuid()) {
      continue;
    }
    // Expired entries go first, so the limit counts only live connections; the seventeenth arrival
    // shuts down the oldest.
    std::erase_if(m_serving->waiting, [](const auto& c) { return c.expired(); });
    if (m_serving->waiting.size() >= kMaxOpenConnections) m_serving->CutOffOldest();
    auto connection = std::make_shared<Connection>();
    connection->fd = std::move(peer);
    m_serving->waiting.push_back(connection);
    ++m_serving->open;
    const int fd = connection->fd.Get();
    // The first callback reads each piece and keeps watching while Read returns true. The second
    // callback marks the line incomplete, so a peer still sending at that point is finished
    // unanswered.
    m_loop->WatchReadableUntil(
        fd, m_serving->deadline,
        [serving = m_serving, connection] {
          if (!serving->stopped && connection->Read()) return true;
          serving->Finish(*connection);
          return false;
        },
        [serving = m_serving, connection] {
          connection->complete = false;
          serving->Finish(*connection);
        });
  }
}

SendResult SendInstanceRequest(const std::string& path, std::string_view command, int timeout_ms,
                               std::string& answer) {
  answer.clear();
  sockaddr_un address;
  // A path too long to address counts as no instance.
  if (!SocketAddress(path, address)) return SendResult::kNoInstance;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0 ||
      ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return SendResult::kNoInstance;
  }
  SendAll(fd.Get(), std::string(command) + "\n");
  // kNoAnswer when no newline arrived within the timeout, including when the peer closed without
  // answering.
  return ReadLine(fd.Get(), timeout_ms, answer) ? SendResult::kDelivered : SendResult::kNoAnswer;
}

SendResult SendInstanceCommand(const std::string& path, std::string_view command, int timeout_ms) {
  std::string answer;
  const SendResult result = SendInstanceRequest(path, command, timeout_ms, answer);
  // Any answer other than "ok", such as an error line, counts as no answer.
  return result == SendResult::kDelivered && answer != "ok" ? SendResult::kNoAnswer : result;
}
