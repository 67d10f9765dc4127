// The program's HTTP client, which runs each GET in a tervane-fetch child: the same replies as
// the in-process libcurl client against a local server on 127.0.0.1, and what it makes of a
// child that cannot start, dies, or sends a stream that is no well-formed reply.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "support/temp_dir.h"
#include "update/local_http_server.h"

namespace {

const std::string kHelper = std::string(TERVANE_BIN_DIR) + "/" + kFetchHelperName;

// What a sink was told, in order: "ready", "opened <length or ->" and one "data" for each run
// of pieces, with the body kept apart.
struct RecordingSink : HttpReplySink {
  // kOnFirstPiece refuses through OnData's return value, while kKeepGoingAfterFirstPiece accepts
  // the piece and then turns KeepGoing false, so the abort has to come through the client's own
  // polling instead.
  enum class Stop { kNever, kOnFirstPiece, kKeepGoingAfterFirstPiece };

  explicit RecordingSink(Stop stop = Stop::kNever) : stop(stop) {}

  void OnReady() override { events.push_back("ready"); }
  void OnOpened(std::optional<std::uint64_t> length) override {
    events.push_back("opened " + (length ? std::to_string(*length) : std::string("-")));
  }
  bool OnData(std::string_view bytes) override {
    // A run of consecutive pieces collapses into one "data" event, so the event lists do not
    // depend on how the bytes were split across reads: three pieces in a row still record one
    // "data".
    if (events.empty() || events.back() != "data") events.push_back("data");
    body.append(bytes);
    // The hook runs after the piece is appended, so it sees a body size that already includes this
    // piece.
    if (on_piece) on_piece();
    return stop != Stop::kOnFirstPiece;
  }
  bool KeepGoing() const override {
    // This stays true until the first byte is kept, then false for the rest of the transfer in
    // that mode.
    return stop != Stop::kKeepGoingAfterFirstPiece || body.empty();
  }

  Stop stop;
  std::function<void()> on_piece;
  std::vector<std::string> events;
  std::string body;
};

std::size_t OpenDescriptors() {
  // The directory iterator holds its own descriptor while it counts, but it does so on every call,
  // so two counts can still be compared with each other.
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A child of this process that ended and was never reaped, reaped now.
bool ReapedAZombie() {
  // With WNOHANG, waitpid returns a pid only for a child that has already ended and was not yet
  // reaped; it returns 0 while children still run and -1 when there are none. The call also reaps
  // the child it finds.
  return ::waitpid(-1, nullptr, WNOHANG) > 0;
}

std::string Executable(const TempDir& dir, const std::string& name, const std::string& script) {
  const std::string path = dir.Write(name, "#!/bin/sh\n" + script);
  ::chmod(path.c_str(), 0755);
  return path;
}

class FetchProcessHttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Running()) << "the local test server did not start";
  }

  LocalHttpServer m_server;
  std::unique_ptr<HttpClient> m_in_process = MakeCurlHttpClient();
  std::unique_ptr<HttpClient> m_child = MakeFetchProcessHttpClient(kHelper);
  TempDir m_dir;
};

TEST_F(FetchProcessHttpClientTest, TellsTheSinkWhatTheInProcessClientTellsIt) {
  m_server.Put("update/version", "1.0.2");
  m_server.Put("update/empty", "");
  m_server.Put("update/big", std::string(200000, 'b'));
  m_server.Put("update/broken.status", "503");
  m_server.Put("slow.zip", std::string(40000, 's'));
  using Stop = RecordingSink::Stop;
  struct Case {
    std::string link;
    Stop stop;
    HttpResult result;
  };
  // update/big holds 200000 bytes, more than three times the 64 * 1024 bytes a single frame may
  // carry in the stream test below, so the child has to split it.
  const Case cases[] = {
      {m_server.Url("update/version"), Stop::kNever, HttpResult::kDone},
      {m_server.Url("nolength/update/version"), Stop::kNever, HttpResult::kDone},
      {m_server.Url("redirect/update/version"), Stop::kNever, HttpResult::kDone},
      {m_server.Url("update/empty"), Stop::kNever, HttpResult::kDone},
      // Many pieces, longer together than a frame may be.
      {m_server.Url("update/big"), Stop::kNever, HttpResult::kDone},
      {m_server.Url("update/missing"), Stop::kNever, HttpResult::kNotFound},
      {m_server.Url("update/broken"), Stop::kNever, HttpResult::kOpenFailed},
      {m_server.Url("truncate/update/big"), Stop::kNever, HttpResult::kReadFailed},
      {"http://127.0.0.1:1/version", Stop::kNever, HttpResult::kOpenFailed},
      {"file:///etc/hostname", Stop::kNever, HttpResult::kOpenFailed},
      {m_server.Url("slow/slow.zip"), Stop::kOnFirstPiece, HttpResult::kAborted},
      // Refused while the server stalls between its pieces.
      {m_server.Url("slow/slow.zip"), Stop::kKeepGoingAfterFirstPiece, HttpResult::kAborted},
  };
  // The count is taken once, before any case, so the check after the loop catches a pipe leaked by
  // any of them.
  const std::size_t descriptors = OpenDescriptors();
  for (const Case& c : cases) {
    RecordingSink expected(c.stop);
    RecordingSink got(c.stop);
    EXPECT_EQ(m_in_process->Get(c.link, expected), c.result) << c.link;
    EXPECT_EQ(m_child->Get(c.link, got), c.result) << c.link;
    EXPECT_EQ(got.events, expected.events) << c.link;
    // How much of an aborted body arrives depends on timing, so only the rule that it stops short
    // of all 40000 bytes is compared between the two clients.
    if (c.result == HttpResult::kAborted) {
      EXPECT_LT(got.body.size(), 40000u) << c.link;
    } else {
      EXPECT_EQ(got.body, expected.body) << c.link;
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a pipe was left open";
  EXPECT_FALSE(ReapedAZombie()) << "a child was left unreaped";
}

TEST_F(FetchProcessHttpClientTest, AHelperThatCannotStartGivesNoHandle) {
  const std::string not_executable = m_dir.Write("plain", "#!/bin/sh\n");
  // The three helpers are a path that does not exist, a directory, and a script that was never
  // made executable, since Write alone sets no execute bit.
  for (const std::string& helper : {m_dir.File("missing"), m_dir.path(), not_executable}) {
    RecordingSink sink;
    testing::internal::CaptureStderr();
    EXPECT_EQ(MakeFetchProcessHttpClient(helper)->Get(m_server.Url("x"), sink),
              HttpResult::kNoHandle)
        << helper;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("tervane: cannot start " + helper),
              std::string::npos)
        << helper;
    // A helper that never starts must leave the sink untouched, not even with "ready".
    EXPECT_TRUE(sink.events.empty()) << helper;
  }
}

TEST_F(FetchProcessHttpClientTest, AChildKilledMidBodyIsAReadFailure) {
  m_server.Put("slow.zip", std::string(40000, 's'));
  const std::string pid_file = m_dir.File("pid");
  // The helper itself, under the process id the script wrote down.
  const std::string helper =
      Executable(m_dir, "fetch", "echo $$ > '" + pid_file + "'\nexec '" + kHelper + "' \"$@\"\n");
  RecordingSink sink;
  sink.on_piece = [&] {
    // The pid file is written before exec, so it exists by the time any body byte arrives; the
    // size test limits the kill to the first piece seen while the body is still short.
    if (sink.body.size() < 40000) ::kill(std::stoi(TempDir::Read(pid_file)), SIGKILL);
  };
  EXPECT_EQ(MakeFetchProcessHttpClient(helper)->Get(m_server.Url("slow/slow.zip"), sink),
            HttpResult::kReadFailed);
  // "opened 40000" shows the length reached the sink before the kill, and the single "data" shows
  // nothing came after it.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"ready", "opened 40000", "data"}));
  // The killed child must still have been reaped by the client.
  EXPECT_FALSE(ReapedAZombie());
}

// One frame as tervane-fetch writes it, built here by hand.
std::string Frame(char type, const std::string& payload) {
  const auto size = static_cast<std::uint32_t>(payload.size());
  std::string frame(1, type);
  // The length is four bytes, most significant first: "abc" as 'D' gives 'D', 0, 0, 0, 3, "abc",
  // eight bytes in all, so data.substr(0, 6) below ends inside the payload.
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>(size >> shift));
  return frame + payload;
}

std::string Length(std::uint64_t length) {
  std::string bytes;
  // An "opened" payload carries the length as eight bytes, most significant first; the "short
  // length" case gives three bytes instead.
  for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(length >> shift));
  return bytes;
}

std::string End(HttpResult result) {
  // The result is carried as a single byte holding the enum's value.
  return Frame('E', std::string(1, static_cast<char>(result)));
}

TEST(FetchProcessStreamTest, AStreamThatIsNoWellFormedReplyIsRefused) {
  const std::string ready = Frame('R', "");
  const std::string opened = Frame('O', Length(3));
  const std::string data = Frame('D', "abc");
  const std::string done = End(HttpResult::kDone);
  // 64 * 1024 + 1 is 65537 bytes, one more than the largest frame the client accepts.
  const std::string too_long = Frame('D', std::string(64 * 1024 + 1, 'x'));
  struct Case {
    const char* what;
    std::string stream;
    HttpResult result;
    std::vector<std::string> events;
  };
  // Read across the cases, a stream that breaks before a valid "opened" gives kOpenFailed and one
  // that breaks after it gives kReadFailed. kNoHandle is taken only as the very first frame, and
  // an aborted result the sink never asked for counts as a read failure. The sink hears nothing
  // past the first frame that breaks the order.
  const Case cases[] = {
      {"well formed",
       ready + opened + data + done,
       HttpResult::kDone,
       {"ready", "opened 3", "data"}},
      {"no length",
       ready + Frame('O', "") + data + done,
       HttpResult::kDone,
       {"ready", "opened -", "data"}},
      {"not found", ready + End(HttpResult::kNotFound), HttpResult::kNotFound, {"ready"}},
      {"no handle", End(HttpResult::kNoHandle), HttpResult::kNoHandle, {}},
      {"nothing at all", "", HttpResult::kOpenFailed, {}},
      {"no end", ready + opened + data, HttpResult::kReadFailed, {"ready", "opened 3", "data"}},
      {"cut in a frame",
       ready + opened + data.substr(0, 6),
       HttpResult::kReadFailed,
       {"ready", "opened 3"}},
      {"data before opened", ready + data + done, HttpResult::kOpenFailed, {"ready"}},
      {"opened twice",
       ready + opened + opened + data + done,
       HttpResult::kReadFailed,
       {"ready", "opened 3"}},
      {"done but never opened", ready + done, HttpResult::kOpenFailed, {"ready"}},
      {"bytes after the end",
       ready + opened + data + done + "x",
       HttpResult::kReadFailed,
       {"ready", "opened 3", "data"}},
      {"a frame over the limit",
       ready + opened + too_long + done,
       HttpResult::kReadFailed,
       {"ready", "opened 3"}},
      {"unknown frame",
       ready + opened + Frame('X', "") + data + done,
       HttpResult::kReadFailed,
       {"ready", "opened 3"}},
      {"short length", ready + Frame('O', "abc") + data + done, HttpResult::kOpenFailed, {"ready"}},
      {"unknown result",
       ready + opened + data + Frame('E', "\x09"),
       HttpResult::kReadFailed,
       {"ready", "opened 3", "data"}},
      {"aborted by itself",
       ready + opened + data + End(HttpResult::kAborted),
       HttpResult::kReadFailed,
       {"ready", "opened 3", "data"}},
      {"no handle after ready",
       ready + End(HttpResult::kNoHandle),
       HttpResult::kOpenFailed,
       {"ready"}},
  };
  TempDir dir;
  const std::size_t descriptors = OpenDescriptors();
  for (const Case& c : cases) {
    const std::string stream = dir.Write("stream", c.stream);
    // The script only cats the stream file, so the client reads exactly these bytes as the child's
    // output and the URL is never fetched.
    const std::string helper = Executable(dir, "fetch", "exec cat '" + stream + "'\n");
    RecordingSink sink;
    EXPECT_EQ(MakeFetchProcessHttpClient(helper)->Get("http://127.0.0.1:1/", sink), c.result)
        << c.what;
    EXPECT_EQ(sink.events, c.events) << c.what;
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a pipe was left open";
  EXPECT_FALSE(ReapedAZombie()) << "a child was left unreaped";
}

}  // namespace
