// The frames in which tervane-fetch tells the program how its one GET went, written to its
// stdout: a type byte, the payload's length as four bytes (most significant first), the payload.
// A well-formed reply is kReady, then kOpened at most once, kData only after kOpened, and kEnd
// last, after which the stream closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"

enum class FetchFrame : char {
  kReady = 'R',   // empty
  kOpened = 'O',  // empty, or the content length as eight bytes (most significant first)
  kData = 'D',    // a piece of the body
  kEnd = 'E',     // one byte: the HttpResult
};

constexpr std::size_t kFetchFrameHeaderSize = 5;
// Longer pieces are sent as several frames, so a reader never holds more than this per frame.
constexpr std::size_t kMaxFetchPayload = 64 * 1024;

// Writes one frame to `fd`, whole (payloads longer than kMaxFetchPayload are the caller's to
// split); false when the descriptor refused it.
bool WriteFetchFrame(int fd, FetchFrame type, std::string_view payload);
std::string OpenedPayload(std::optional<std::uint64_t> content_length);
std::string EndPayload(HttpResult result);

// Reads a reply's frames as its bytes come and drives `sink` with them, as the in-process
// client would: OnReady, OnOpened once before the first OnData, the pieces in order.
class FetchReplyReader {
 public:
  enum class State {
    kReading,  // more frames are due
    kEnded,    // the kEnd frame came; only the end of the stream may follow
    kBroken,   // the stream is not a well-formed reply
    kAborted,  // the sink refused a piece
  };

  explicit FetchReplyReader(HttpReplySink& sink) : m_sink(sink) {}

  // Takes the next bytes of the stream.
  State Feed(std::string_view bytes);
  State GetState() const { return m_state; }
  // The result once the stream is over (or was given up): what kEnd said when the reply was
  // well formed, else kOpenFailed or kReadFailed depending on whether the link had opened.
  HttpResult Result() const;

 private:
  // Handles one whole frame; false when it has no place in a well-formed reply.
  bool Take(FetchFrame type, std::string_view payload);

  HttpReplySink& m_sink;
  State m_state = State::kReading;
  bool m_ready = false;
  bool m_opened = false;
  HttpResult m_end = HttpResult::kReadFailed;
  // The bytes of a frame not yet whole: at most a header and a payload.
  std::string m_pending;
};
