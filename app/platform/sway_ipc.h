// The framing of sway's IPC (the i3 protocol): "i3-ipc", the payload's length
// and the message's type as 32-bit numbers in native byte order, then the JSON
// payload. Shared by the focus watcher and the tests' fake compositor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sway_ipc {

constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kGetTree = 4;
constexpr std::uint32_t kWorkspaceEvent = 0x80000000;
constexpr std::uint32_t kWindowEvent = 0x80000003;

struct Message {
  std::uint32_t type = 0;
  std::string payload;
};

std::string Encode(std::uint32_t type, std::string_view payload);

// Takes bytes as they arrive and hands out whole messages; a header that is
// not the protocol's or a length over `max_payload` spoils it for good.
class Reader {
 public:
  explicit Reader(std::size_t max_payload) : m_max_payload(max_payload) {}

  void Append(const char* bytes, std::size_t count) {
    if (!m_spoilt) m_buffer.append(bytes, count);
  }
  // The next whole message, or none while more bytes are needed or once spoilt.
  std::optional<Message> Next();
  bool Spoilt() const { return m_spoilt; }

 private:
  std::size_t m_max_payload;
  std::string m_buffer;
  bool m_spoilt = false;
};

// Sends one request on a fresh connection and waits for its reply, at most
// `timeout_ms` in all; none on any failure.
std::optional<std::string> Request(const std::string& path, std::uint32_t type,
                                   std::string_view payload, int timeout_ms,
                                   std::size_t max_payload);

// Writes all of `bytes`; false on an error, or when a non-blocking descriptor
// would block.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace sway_ipc
