/*
 * Fakes a compositor's two IPC sockets under `<folder>/hypr/<signature>/`. A background thread
 * serves the request socket, replying to each connection with the answer stored for its request
 * bytes. The test accepts and writes the event socket itself. Answers are shared between the test
 * thread (Answer) and the server thread under m_answers_lock. The destructor shuts the request
 * listener down so that the server's blocked accept fails and the thread can be joined.
 */
#include "platform_hyprland/fake_hyprland.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

UniqueFd Listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL; a longer path yields an empty fd, so listening()
  // reports false.
  if (path.size() >= sizeof address.sun_path) return {};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A compositor that restarts listens where the one before did.
  ::unlink(path.c_str());
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd || ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.Get(), 8) != 0) {
    return {};
  }
  return fd;
}

}  // namespace

FakeHyprland::FakeHyprland(const std::string& folder, const std::string& signature) {
  const std::string base = folder + "/hypr/" + signature + "/";
  std::filesystem::create_directories(base);
  m_requests_listener = Listen(base + ".socket.sock");
  m_events_listener = Listen(base + ".socket2.sock");
  // The server thread runs only with a request listener, which is why the destructor checks
  // joinable().
  if (m_requests_listener) m_server = std::thread([this] { Serve(); });
}

FakeHyprland::~FakeHyprland() {
  // Wakes the server's accept.
  if (m_requests_listener) ::shutdown(m_requests_listener.Get(), SHUT_RDWR);
  if (m_server.joinable()) m_server.join();
}

void FakeHyprland::Answer(const std::string& request, std::optional<std::string> answer) {
  const std::lock_guard<std::mutex> lock(m_answers_lock);
  if (answer) {
    m_answers[request] = std::move(*answer);
  } else {
    m_answers.erase(request);
  }
}

bool FakeHyprland::AcceptEvents() {
  m_events = UniqueFd(::accept4(m_events_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  return static_cast<bool>(m_events);
}

bool FakeHyprland::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(m_events.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // MSG_NOSIGNAL turns a vanished reader into an error instead of SIGPIPE; a zero or failed send
    // returns false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void FakeHyprland::Serve() {
  for (;;) {
    UniqueFd client(::accept4(m_requests_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) {
      // After the destructor's shutdown, accept fails with an error other than EINTR and the loop
      // ends.
      if (errno == EINTR) continue;
      return;
    }
    char buffer[256];
    // The lookup key is the bytes of this single recv, at most 256; an empty or failed read gives
    // an empty key.
    const ssize_t n = ::recv(client.Get(), buffer, sizeof buffer, 0);
    std::optional<std::string> answer;
    {
      const std::lock_guard<std::mutex> lock(m_answers_lock);
      const auto found =
          m_answers.find(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
      if (found != m_answers.end()) answer = found->second;
    }
    if (!answer) {
      // Reads until the client closes or fails, so an unanswered request stays open without a
      // reply.
      while (::recv(client.Get(), buffer, sizeof buffer, 0) > 0) {
      }
      continue;
    }
    std::string_view left = *answer;
    while (!left.empty()) {
      const ssize_t sent = ::send(client.Get(), left.data(), left.size(), MSG_NOSIGNAL);
      if (sent <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(sent));
    }
  }
}
