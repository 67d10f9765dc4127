/*
 * Tests the single-instance parts: a lock file only one holder can take, and a Unix socket server
 * on the main event loop that hands known commands to a handler. Each socket test sends from a
 * std::async thread while the test thread runs the loop, which the handler quits. Later tests
 * cover the socket file's mode and removal, stale-socket replacement, per-peer deadlines, the cap
 * on open connections, and answered requests.
 */
#include "platform/instance_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "platform/unique_fd.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

TEST(InstanceLock, OnlyOneHolderAtATime) {
  TempDir dir;
  const std::string path = dir.File("T.lock");
  std::unique_ptr<InstanceLock> first, second;
  // The second Acquire fails while first is alive. Resetting first releases the lock, after which
  // it can be taken again.
  EXPECT_EQ(InstanceLock::Acquire(path, first), InstanceLock::Result::kFirst);
  ASSERT_TRUE(first);
  EXPECT_EQ(InstanceLock::Acquire(path, second), InstanceLock::Result::kAnotherIsRunning);
  EXPECT_FALSE(second);
  first.reset();
  EXPECT_EQ(InstanceLock::Acquire(path, second), InstanceLock::Result::kFirst);
  EXPECT_TRUE(second);
}

TEST(InstanceLock, ALockThatCannotBeCreatedCountsAsFirst) {
  TempDir dir;
  std::unique_ptr<InstanceLock> lock;
  // The folder does not exist, so no lock file can be made; Acquire still reports kFirst but
  // leaves the pointer empty.
  EXPECT_EQ(InstanceLock::Acquire(dir.File("missing/T.lock"), lock), InstanceLock::Result::kFirst);
  EXPECT_FALSE(lock);
}

// Opens a client connection to the socket at path and returns an empty UniqueFd if connect fails.
UniqueFd Connect(const std::string& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
  return fd;
}

// A served socket on the main loop, which the test runs until a command
// arrives or a guard deadline passes.
class InstanceServing : public testing::Test {
 protected:
  void SetUp() override {
    m_server = InstanceServer::Listen(m_path);
    ASSERT_TRUE(m_server);
    // Peers get 500 ms each, and only activate and quit are accepted. The handler quits the loop,
    // so each Run returns after one command.
    m_server->Serve(*m_loop, 500ms, {"activate", "quit"}, [this](const std::string& command) {
      m_commands.push_back(command);
      m_loop->Quit();
    });
    // However a test goes wrong, the loop ends.
    ASSERT_EQ(::pipe(m_guard), 0);
    // Nothing writes to m_guard[1], so the pipe never becomes readable and this watch ends only
    // through its 20 s limit.
    m_loop->WatchReadableUntil(
        m_guard[0], 20s, [] { return true; }, [this] { m_loop->Quit(); });
  }
  void TearDown() override {
    ::close(m_guard[0]);
    ::close(m_guard[1]);
  }

  // Runs the loop in short turns until `done` holds or a few seconds passed.
  void RunUntil(const std::function<bool()>& done) {
    // Each turn arms a 10 ms watch on the silent guard pipe and runs the loop until it quits. So
    // done is checked about every 10 ms, and 300 turns bound the wait near three seconds.
    for (int turn = 0; turn < 300 && !done(); ++turn) {
      m_loop->WatchReadableUntil(
          m_guard[0], 10ms, [] { return true; }, [this] { m_loop->Quit(); });
      m_loop->Run();
    }
  }

  TempDir m_dir;
  // Members initialise in declaration order, so m_dir already exists when this path is formed.
  const std::string m_path = m_dir.File("T.sock");
  std::unique_ptr<EventLoop> m_loop = CreateMainEventLoop();
  // Declared after m_loop, so the server is destroyed before the loop it was registered on.
  std::unique_ptr<InstanceServer> m_server;
  std::vector<std::string> m_commands;
  int m_guard[2] = {-1, -1};
};

TEST_F(InstanceServing, CarriesACommandAndAnswers) {
  struct stat st {};
  ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto sent =
      std::async(std::launch::async, [&] { return SendInstanceCommand(m_path, "activate", 5000); });
  m_loop->Run();
  EXPECT_EQ(m_commands, std::vector<std::string>{"activate"});
  EXPECT_EQ(sent.get(), SendResult::kDelivered);

  m_server.reset();
  EXPECT_FALSE(std::filesystem::exists(m_path)) << "closing removes the socket file";
  EXPECT_EQ(SendInstanceCommand(m_path, "quit", 100), SendResult::kNoInstance);
}

TEST_F(InstanceServing, ASocketLeftByADeadProcessIsReplaced) {
  m_server.reset();
  {
    // Bound and closed without being removed, as a process that was killed leaves it.
    UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, m_path.c_str());
    // The bind creates the socket file; closing the descriptor at the end of the block leaves the
    // file in place.
    ASSERT_EQ(::bind(stale.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  m_server = InstanceServer::Listen(m_path);
  ASSERT_TRUE(m_server);
  struct stat st {};
  ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// Only a socket is taken for one left behind: a file or a folder there is the user's, and
// listening fails with the reason.
TEST_F(InstanceServing, SomethingThatIsNoSocketIsLeftAlone) {
  m_server.reset();
  m_dir.Write("T.sock", "mine");
  std::string problem;
  EXPECT_FALSE(InstanceServer::Listen(m_path, &problem));
  EXPECT_EQ(problem, "a file that is no socket is in its place");
  // The plain file keeps its content, so Listen did not remove it.
  EXPECT_EQ(TempDir::Read(m_path), "mine");
  ::unlink(m_path.c_str());
  ASSERT_EQ(::mkdir(m_path.c_str(), 0700), 0);
  EXPECT_FALSE(InstanceServer::Listen(m_path, &problem));
  EXPECT_EQ(problem, "a folder is in its place");
}

TEST_F(InstanceServing, OnlyKnownCommandsAreAnsweredAndHandedOn) {
  auto sent = std::async(std::launch::async, [&] {
    // The two sends run one after the other on the helper thread. The unknown one gets no answer
    // and never reaches the handler, so the loop runs on until quit.
    const SendResult unknown = SendInstanceCommand(m_path, "rm -rf", 5000);
    const SendResult known = SendInstanceCommand(m_path, "quit", 5000);
    return std::make_pair(unknown, known);
  });
  m_loop->Run();
  EXPECT_EQ(m_commands, std::vector<std::string>{"quit"});
  EXPECT_EQ(sent.get(), std::make_pair(SendResult::kNoAnswer, SendResult::kDelivered));
}

// Idle peers once took the loop for half a second each, in turn: eight of
// them made a quit wait four seconds, past the sender's patience.
TEST_F(InstanceServing, SilentAndTricklingPeersHoldUpNothing) {
  std::vector<UniqueFd> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(Connect(m_path));
  UniqueFd trickling = Connect(m_path);
  // Only part of a command is sent, and the peer then stays quiet.
  ASSERT_EQ(::send(trickling.Get(), "qu", 2, MSG_NOSIGNAL), 2);
  auto sent =
      std::async(std::launch::async, [&] { return SendInstanceCommand(m_path, "quit", 3000); });
  m_loop->Run();
  EXPECT_EQ(sent.get(), SendResult::kDelivered);
  EXPECT_EQ(m_commands, std::vector<std::string>{"quit"});
  // The quit sender's own connection is already closed, leaving the eight silent peers and the
  // trickling one.
  EXPECT_EQ(m_server->OpenConnections(), 9) << "the idle peers wait for their deadline";

  // Past their deadline the idle peers are dropped: each reads the end of
  // the connection, with no answer.
  RunUntil([&] { return m_server->OpenConnections() == 0; });
  EXPECT_EQ(m_server->OpenConnections(), 0);
  char byte;
  // recv with MSG_DONTWAIT returns 0 only at an orderly end of stream; a peer still open with
  // nothing to read would give -1.
  for (const UniqueFd& peer : silent) EXPECT_EQ(::recv(peer.Get(), &byte, 1, MSG_DONTWAIT), 0);
  EXPECT_EQ(::recv(trickling.Get(), &byte, 1, MSG_DONTWAIT), 0);
  EXPECT_EQ(m_commands, std::vector<std::string>{"quit"}) << "half a command is none";
}

TEST_F(InstanceServing, AFloodOfPeersCutsOffTheOldestButServesTheNewest) {
  std::vector<UniqueFd> flood;
  auto sent = std::async(std::launch::async, [&] {
    for (int i = 0; i < 40; ++i) flood.push_back(Connect(m_path));
    return SendInstanceCommand(m_path, "quit", 3000);
  });
  m_loop->Run();
  EXPECT_EQ(sent.get(), SendResult::kDelivered);
  RunUntil([&] { return m_server->OpenConnections() <= 16; });
  EXPECT_LE(m_server->OpenConnections(), 16);
  char byte;
  // The first connection made is the one closed, yet the quit sent after all forty was still
  // delivered.
  EXPECT_EQ(::recv(flood[0].Get(), &byte, 1, MSG_DONTWAIT), 0) << "the oldest was cut off";
}

// Requests with arguments get the answer the handler forms, and only after
// it has gone out does the follow-up run; lines past the bound go unanswered.
TEST_F(InstanceServing, RequestsAreAnsweredWithTheHandlersLine) {
  m_server.reset();
  m_server = InstanceServer::Listen(m_path);
  ASSERT_TRUE(m_server);
  std::vector<std::string> followed;
  m_server->ServeAnswering(
      *m_loop, 500ms, {"profile", "status", "quit"},
      [&](const std::string& line) -> InstanceAnswer {
        m_commands.push_back(line);
        // Each answer pairs the line sent back with an optional follow-up; only quit has one, and
        // it quits the loop.
        if (line == "status") return {"ok {\"profile\":\"A\"}", {}};
        if (line == "quit") {
          return {"ok", [&] {
                    followed.push_back(line);
                    m_loop->Quit();
                  }};
        }
        // substr(8) drops "profile " (eight characters), so "profile Nope" names Nope.
        return {"error 2 there is no profile named \"" + line.substr(8) + "\"", {}};
      });
  struct Sent {
    SendResult result;
    std::string answer;
  };
  auto sent = std::async(std::launch::async, [&] {
    std::vector<Sent> all;
    for (const std::string& line :
         {std::string("status"), std::string("profile Nope"), std::string("light-mode 3"),
          "profile " + std::string(kMaxCommandBytes, 'x'), std::string("quit")}) {
      Sent one;
      one.result = SendInstanceRequest(m_path, line, 3000, one.answer);
      all.push_back(one);
    }
    return all;
  });
  m_loop->Run();
  const std::vector<Sent> all = sent.get();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].answer, "ok {\"profile\":\"A\"}");
  EXPECT_EQ(all[1].answer, "error 2 there is no profile named \"Nope\"");
  EXPECT_EQ(all[2].result, SendResult::kNoAnswer) << "a verb the server does not know";
  EXPECT_EQ(all[3].result, SendResult::kNoAnswer) << "a line past the bound";
  EXPECT_EQ(all[4].result, SendResult::kDelivered);
  EXPECT_EQ(all[4].answer, "ok");
  // The two unanswered lines never reached the handler; "profile Nope" did, since its first word
  // is a known verb.
  EXPECT_EQ(m_commands, (std::vector<std::string>{"status", "profile Nope", "quit"}));
  EXPECT_EQ(followed, std::vector<std::string>{"quit"});
}

}  // namespace
