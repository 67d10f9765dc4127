// Writing and reading the frames of tervane-fetch's reply.
#include "platform/fetch_frames.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t kLengthBytes = 8;

// Writes the low `bytes` bytes of `value`, most significant first: value 0x0102 with bytes 4
// appends 00 00 01 02.
void PutBigEndian(std::string& out, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = bytes; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Folds every byte of `bytes` in, most significant first, so the four length bytes 00 00 01 02
// give 258.
std::uint64_t GetBigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried, and a write that takes nothing counts as a failure so the
    // loop cannot spin forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool WriteFetchFrame(int fd, FetchFrame type, std::string_view payload) {
  std::string frame;
  frame.reserve(kFetchFrameHeaderSize + payload.size());
  frame.push_back(static_cast<char>(type));
  // The header is the type byte and then kFetchFrameHeaderSize - 1 length bytes.
  PutBigEndian(frame, payload.size(), kFetchFrameHeaderSize - 1);
  frame.append(payload);
  return WriteAll(fd, frame);
}

std::string OpenedPayload(std::optional<std::uint64_t> content_length) {
  std::string payload;
  // No known length gives an empty payload, which Take reads back as nullopt.
  if (content_length) PutBigEndian(payload, *content_length, kLengthBytes);
  return payload;
}

std::string EndPayload(HttpResult result) {
  return std::string(1, static_cast<char>(result));
}

FetchReplyReader::State FetchReplyReader::Feed(std::string_view bytes) {
  // Any bytes after kEnd break the reply, while an empty feed leaves kEnded as it is.
  if (m_state == State::kEnded && !bytes.empty()) m_state = State::kBroken;
  if (m_state != State::kReading) return m_state;
  m_pending.append(bytes);
  std::size_t at = 0;
  // `at` walks over whole frames, so the consumed bytes are erased only once, after the loop.
  while (m_state == State::kReading && m_pending.size() - at >= kFetchFrameHeaderSize) {
    const std::string_view header(m_pending.data() + at, kFetchFrameHeaderSize);
    const std::uint64_t length = GetBigEndian(header.substr(1));
    // A length above the cap breaks the stream at once, without waiting for its bytes.
    if (length > kMaxFetchPayload) {
      m_state = State::kBroken;
      break;
    }
    // A partial payload stops the loop, and its frame is kept from `at` for the next feed.
    if (m_pending.size() - at - kFetchFrameHeaderSize < length) break;
    const std::string_view payload(m_pending.data() + at + kFetchFrameHeaderSize, length);
    at += kFetchFrameHeaderSize + length;
    // Take can set kEnded or kAborted itself, which stops the loop, so only a refused frame seen
    // while still reading marks the stream broken.
    if (!Take(static_cast<FetchFrame>(header[0]), payload) && m_state == State::kReading) {
      m_state = State::kBroken;
    }
  }
  // Leftover bytes in the same chunk as kEnd also break the reply.
  if (m_state == State::kEnded && at < m_pending.size()) m_state = State::kBroken;
  if (m_state == State::kReading) {
    m_pending.erase(0, at);
  } else {
    // Once the stream is no longer being read, later feeds return early, so the buffer is dropped.
    m_pending.clear();
  }
  return m_state;
}

bool FetchReplyReader::Take(FetchFrame type, std::string_view payload) {
  switch (type) {
    case FetchFrame::kReady:
      if (m_ready || !payload.empty()) return false;
      m_ready = true;
      m_sink.OnReady();
      return true;
    case FetchFrame::kOpened: {
      if (!m_ready || m_opened) return false;
      if (!payload.empty() && payload.size() != kLengthBytes) return false;
      m_opened = true;
      std::optional<std::uint64_t> content_length;
      if (!payload.empty()) content_length = GetBigEndian(payload);
      m_sink.OnOpened(content_length);
      return true;
    }
    case FetchFrame::kData:
      if (!m_opened) return false;
      // A refused piece aborts the stream but still returns true, so the frame is not counted as
      // malformed.
      if (!m_sink.OnData(payload)) m_state = State::kAborted;
      return true;
    case FetchFrame::kEnd: {
      if (payload.size() != 1) return false;
      const auto code = static_cast<unsigned char>(payload[0]);
      if (code > static_cast<unsigned char>(HttpResult::kAborted)) return false;
      const auto result = static_cast<HttpResult>(code);
      // The child gives up only when its reader went away, never on its own; a whole body
      // comes after the link opened.
      if (result == HttpResult::kAborted) return false;
      if (result == HttpResult::kDone && !m_opened) return false;
      // A client that could not be set up says so before it is ready, and only then.
      if ((result == HttpResult::kNoHandle) == m_ready) return false;
      m_end = result;
      m_state = State::kEnded;
      return true;
    }
  }
  return false;
}

HttpResult FetchReplyReader::Result() const {
  switch (m_state) {
    case State::kEnded:
      return m_end;
    case State::kAborted:
      return HttpResult::kAborted;
    case State::kReading:
    case State::kBroken:
      break;
  }
  // A cut or broken stream is a read failure once kOpened came, else an open failure.
  return m_opened ? HttpResult::kReadFailed : HttpResult::kOpenFailed;
}
