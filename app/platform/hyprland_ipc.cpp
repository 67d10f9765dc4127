// Connecting to a Hyprland instance and its one-shot requests.
#include "platform/hyprland_ipc.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

UniqueFd ConnectUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return {};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return {};
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {};
  }
  return fd;
}

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Waits for `events` until `deadline`; false when the time is up first.
bool WaitUntil(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

}  // namespace

std::optional<HyprlandConnection> ConnectHyprland() {
  const char* signature = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
  if (!signature || !*signature || std::strchr(signature, '/')) return std::nullopt;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folders[2] = {runtime && *runtime ? std::string(runtime) + "/hypr/" : std::string(),
                            "/tmp/hypr/"};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const std::string base = folder + signature + "/";
    UniqueFd events = ConnectUnix(base + ".socket2.sock");
    if (events && SetNonBlocking(events.Get())) {
      return HyprlandConnection{std::move(events), base + ".socket.sock"};
    }
  }
  return std::nullopt;
}

std::optional<std::string> HyprlandRequest(const std::string& socket_path, std::string_view request,
                                           int timeout_ms, std::size_t max_bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  UniqueFd fd = ConnectUnix(socket_path);
  if (!fd || !SetNonBlocking(fd.Get())) return std::nullopt;
  while (!request.empty()) {
    if (!WaitUntil(fd.Get(), POLLOUT, deadline)) return std::nullopt;
    const ssize_t n = ::send(fd.Get(), request.data(), request.size(), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return std::nullopt;
    if (n > 0) request.remove_prefix(static_cast<std::size_t>(n));
  }
  std::string answer;
  char buffer[16384];
  for (;;) {
    if (!WaitUntil(fd.Get(), POLLIN, deadline)) return std::nullopt;
    const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
    if (n == 0) return answer;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return std::nullopt;
    }
    if (answer.size() + static_cast<std::size_t>(n) > max_bytes) return std::nullopt;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}
