/*
 * Frames requests and replies of sway's IPC and runs one request at a time. Encode puts the header
 * before the payload. Reader buffers bytes as they arrive, and Next takes whole messages off the
 * front of that buffer. Request opens a fresh non-blocking connection, sends the encoded request,
 * then feeds received chunks to a Reader until a reply of the request's type turns up. The send
 * and the receive share one deadline.
 */
#include "platform/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/unix_socket.h"

namespace sway_ipc {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// 6 bytes of magic, a 4-byte length and a 4-byte type: 14 bytes.
constexpr std::size_t kHeaderSize = kMagic.size() + 2 * sizeof(std::uint32_t);

// memcpy reads an unaligned position in native byte order, which is the order Encode writes in.
std::uint32_t ReadU32(const char* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

std::string Encode(std::uint32_t type, std::string_view payload) {
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::string bytes(kMagic);
  // The length comes before the type, as the raw bytes of each integer.
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
  bytes.append(payload);
  return bytes;
}

std::optional<Message> Reader::Next() {
  if (m_spoilt || m_buffer.size() < kHeaderSize) return std::nullopt;
  const std::uint32_t length = ReadU32(m_buffer.data() + kMagic.size());
  // The length is checked before waiting for the payload, so an oversized frame spoils the reader
  // at once rather than being buffered. Append drops everything after this.
  if (m_buffer.compare(0, kMagic.size(), kMagic) != 0 || length > m_max_payload) {
    m_spoilt = true;
    m_buffer.clear();
    return std::nullopt;
  }
  // For example, a length of 10 with 20 bytes buffered leaves 6 payload bytes, so Next waits for
  // more.
  if (m_buffer.size() - kHeaderSize < length) return std::nullopt;
  Message message;
  message.type = ReadU32(m_buffer.data() + kMagic.size() + sizeof(std::uint32_t));
  message.payload = m_buffer.substr(kHeaderSize, length);
  // Whatever follows stays at the front for the next call.
  m_buffer.erase(0, kHeaderSize + length);
  return message;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> Request(const std::string& path, std::uint32_t type,
                                   std::string_view payload, int timeout_ms,
                                   std::size_t max_payload) {
  // One deadline covers sending and receiving, so the whole exchange takes at most timeout_ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  UniqueFd fd = ConnectUnixSocket(path);
  if (!fd) return std::nullopt;
  std::string out = Encode(type, payload);
  std::string_view unsent = out;
  while (!unsent.empty()) {
    const ssize_t written = ::send(fd.Get(), unsent.data(), unsent.size(), MSG_NOSIGNAL);
    if (written > 0) {
      unsent.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno != EAGAIN && errno != EINTR) {
      return std::nullopt;
    } else if (!WaitForSocket(fd.Get(), POLLOUT, deadline)) {
      return std::nullopt;
    }
  }
  Reader reader(max_payload);
  char chunk[16384];
  for (;;) {
    if (std::optional<Message> reply = reader.Next()) {
      // Messages of another type, such as events, are skipped; continue drains the rest of the
      // buffer before reading again.
      if (reply->type == type) return std::move(reply->payload);
      continue;
    }
    if (reader.Spoilt()) return std::nullopt;
    const ssize_t got = ::recv(fd.Get(), chunk, sizeof chunk, 0);
    if (got > 0) {
      reader.Append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      return std::nullopt;
    } else if (!WaitForSocket(fd.Get(), POLLIN, deadline)) {
      return std::nullopt;
    }
  }
}

}  // namespace sway_ipc
