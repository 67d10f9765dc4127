// tervane-fetch <url>: one GET of the libcurl client, told to stdout as frames (fetch_frames.h).
// The program runs it as a child for each request (MakeFetchProcessHttpClient), so libcurl,
// its TLS libraries and the parsing of what the network sends stay out of the program. The
// proxy variables of the environment reach libcurl as they would in the program.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "platform/fetch_frames.h"
#include "platform/http_client.h"
#include "platform/unique_fd.h"

namespace {

class FrameWriter final : public HttpReplySink {
 public:
  explicit FrameWriter(int fd) : m_fd(fd) {}

  void OnReady() override { Write(FetchFrame::kReady, {}); }
  void OnOpened(std::optional<std::uint64_t> content_length) override {
    Write(FetchFrame::kOpened, OpenedPayload(content_length));
  }
  bool OnData(std::string_view bytes) override {
    do {
      const std::size_t take = std::min(bytes.size(), kMaxFetchPayload);
      Write(FetchFrame::kData, bytes.substr(0, take));
      bytes.remove_prefix(take);
    } while (!bytes.empty() && m_ok);
    return m_ok;
  }
  // A reader that went away wants nothing more.
  bool KeepGoing() const override { return m_ok; }

  bool End(HttpResult result) {
    Write(FetchFrame::kEnd, EndPayload(result));
    return m_ok;
  }

 private:
  void Write(FetchFrame type, std::string_view payload) {
    if (m_ok) m_ok = WriteFetchFrame(m_fd, type, payload);
  }

  int m_fd;
  bool m_ok = true;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << kFetchHelperName << " <url>\n";
    return 2;
  }
  // A program that dies takes its request with it; a closed pipe is an error, not a signal.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::signal(SIGPIPE, SIG_IGN);
  // The frames get a descriptor of their own; whatever a library prints goes to stderr.
  const UniqueFd frames(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  if (!frames || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << kFetchHelperName << ": stdout is not open\n";
    return 1;
  }
  FrameWriter writer(frames.Get());
  const HttpResult result = MakeCurlHttpClient()->Get(argv[1], writer);
  return writer.End(result) ? 0 : 1;
}
