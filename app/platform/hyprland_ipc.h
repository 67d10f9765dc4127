// The two Unix sockets of a running Hyprland instance: one streams events,
// the other answers one request per connection.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

struct HyprlandConnection {
  UniqueFd events;           // connected, non-blocking
  std::string request_path;  // the request socket of the same instance
};

// Connects to the event socket of the instance HYPRLAND_INSTANCE_SIGNATURE
// names, under $XDG_RUNTIME_DIR/hypr/ or, for older versions, /tmp/hypr/.
std::optional<HyprlandConnection> ConnectHyprland();

// Sends `request` on a fresh connection and reads the answer to its end.
// Empty when the socket does not answer within `timeout_ms` in all or the
// answer exceeds `max_bytes`.
std::optional<std::string> HyprlandRequest(const std::string& socket_path, std::string_view request,
                                           int timeout_ms, std::size_t max_bytes);
