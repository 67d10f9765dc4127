// One running instance per device name: an flock'ed lock file, and a Unix
// socket beside it (mode 0600) on which the running instance takes one short
// command line from each later start ("activate", "quit", "profile NAME", ...)
// and answers with one line.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_loop.h"

// The longest path a Unix socket can be bound to or reached at.
inline constexpr std::size_t kMaxSocketPathBytes = 107;

class InstanceLock {
 public:
  enum class Result { kFirst, kAnotherIsRunning };

  // kAnotherIsRunning when another process holds the lock. A lock file that
  // cannot be created at all counts as kFirst (with no lock held), so a
  // broken runtime folder never keeps the program from starting.
  static Result Acquire(const std::string& path, std::unique_ptr<InstanceLock>& lock);

  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : m_fd(fd) {}
  int m_fd;
};

// The bounds of the protocol: a command line, and the one-line answer.
inline constexpr std::size_t kMaxCommandBytes = 256;
inline constexpr std::size_t kMaxAnswerBytes = 65536;

// The answer to one command line (without its newline), and what to do once
// it has been sent and the connection closed (quitting must not take the
// answer with it).
struct InstanceAnswer {
  std::string line = "ok";
  std::function<void()> then;
};

class InstanceServer {
 public:
  using CommandHandler = std::function<void(const std::string& command)>;
  using AnsweringHandler = std::function<InstanceAnswer(const std::string& command)>;

  // Listens on `path`, replacing a socket file left by a process that died
  // (the caller holds the lock, so no live instance owns it); anything else
  // found there is left alone. Null on failure, with `problem` (when given)
  // saying why.
  static std::unique_ptr<InstanceServer> Listen(const std::string& path,
                                                std::string* problem = nullptr);

  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;
  // Stops serving, closes the socket and the open connections and removes
  // the socket file.
  ~InstanceServer();

  // Serves the socket on `loop`. Each connection of this user is read by a
  // watch of its own, without blocking, and must send its command line
  // within `deadline`: a command of `known` is answered "ok" and then handed
  // to `on_command`; anything else, or nothing, is dropped unanswered. So a
  // silent or trickling peer never holds up the loop or the other peers.
  void Serve(EventLoop& loop, std::chrono::milliseconds deadline, std::vector<std::string> known,
             CommandHandler on_command);
  // The same, but a command line whose first word is in `known` (its
  // arguments follow after one space) is answered with what `answer` returns.
  void ServeAnswering(EventLoop& loop, std::chrono::milliseconds deadline,
                      std::vector<std::string> known, AnsweringHandler answer);

  // The connections accepted and not yet finished.
  int OpenConnections() const;

 private:
  struct Serving;

  InstanceServer(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  void AcceptWaiting();

  int m_fd;
  std::string m_path;
  EventLoop* m_loop = nullptr;
  EventLoop::WatchId m_watch = 0;
  // Shared with the connections' watches, which may outlive the server.
  std::shared_ptr<Serving> m_serving;
};

enum class SendResult { kDelivered, kNoInstance, kNoAnswer };

// Sends one command and waits up to `timeout_ms` for the answer "ok".
SendResult SendInstanceCommand(const std::string& path, std::string_view command, int timeout_ms);
// Sends one command and waits up to `timeout_ms` for its answer line, whatever it says.
SendResult SendInstanceRequest(const std::string& path, std::string_view command, int timeout_ms,
                               std::string& answer);
