// Connecting to a Hyprland instance and its one-shot requests.
#include "platform/hyprland_ipc.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/unix_socket.h"

// Looks for the event socket (.socket2.sock) first under $XDG_RUNTIME_DIR/hypr/<signature>/ and
// then under /tmp/hypr/<signature>/. The first one that connects is paired with the request socket
// path (.socket.sock) beside it. A signature containing '/' is rejected, so it cannot step outside
// the folder.
std::optional<HyprlandConnection> ConnectHyprland() {
  const char* signature = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
  if (!signature || !*signature || std::strchr(signature, '/')) return std::nullopt;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset or empty XDG_RUNTIME_DIR leaves this entry empty, and the loop skips it.
  std::string folders[2] = {runtime && *runtime ? std::string(runtime) + "/hypr/" : std::string(),
                            "/tmp/hypr/"};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const std::string base = folder + signature + "/";
    UniqueFd events = ConnectUnixSocket(base + ".socket2.sock");
    if (events) {
      return HyprlandConnection{std::move(events), base + ".socket.sock"};
    }
  }
  return std::nullopt;
}

// Opens a fresh connection, sends the whole request, then reads until the server closes. The
// entire exchange shares one deadline of `timeout_ms` from the start, so a slow send leaves less
// time for the read.
std::optional<std::string> HyprlandRequest(const std::string& socket_path, std::string_view request,
                                           int timeout_ms, std::size_t max_bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  UniqueFd fd = ConnectUnixSocket(socket_path);
  if (!fd) return std::nullopt;
  while (!request.empty()) {
    if (!WaitForSocket(fd.Get(), POLLOUT, deadline)) return std::nullopt;
    const ssize_t n = ::send(fd.Get(), request.data(), request.size(), MSG_NOSIGNAL);
    // EAGAIN and EINTR loop back to wait on the same deadline; any other error fails the request.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return std::nullopt;
    if (n > 0) request.remove_prefix(static_cast<std::size_t>(n));
  }
  std::string answer;
  char buffer[16384];
  for (;;) {
    if (!WaitForSocket(fd.Get(), POLLIN, deadline)) return std::nullopt;
    const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
    // The server closing the connection marks a complete answer, which may be empty.
    if (n == 0) return answer;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return std::nullopt;
    }
    // An answer larger than `max_bytes` fails as a whole instead of being cut short.
    if (answer.size() + static_cast<std::size_t>(n) > max_bytes) return std::nullopt;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}
