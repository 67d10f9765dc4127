// The program as two real processes: a second start reaches the first,
// --quit and the termination signals run the exit sequence. The program
// shows its window, so the instances run on a private X server.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "child_process.h"
#include "qorui_gtk/xvfb_session.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class TwoProcesses : public testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(m_dir.File("run").c_str(), 0700);
    m_env = {{"XDG_RUNTIME_DIR", m_dir.File("run")},
             {"XDG_CONFIG_HOME", m_dir.File("config")},
             {"XDG_DATA_HOME", m_dir.File("data")},
             {"HOME", m_dir.path()},
             {"LANG", "en_US.UTF-8"},
             // The update check of every start goes to a closed port on loopback, never to
             // the server of config.xml, even where the tests run on the machine's network.
             {"http_proxy", "http://127.0.0.1:9"},
             {"https_proxy", "http://127.0.0.1:9"}};
    if (const Xvfb* xvfb = SharedXvfb()) m_env["DISPLAY"] = xvfb->Display();
  }

  // Starts that open the window need the X server.
  bool HaveDisplay() const { return m_env.count("DISPLAY") != 0; }

  // A plain start runs against simulated keyboards: without them a machine without access to
  // /dev/uinput (every test machine) gets the driver message and the program ends.
  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args = {"--simulate"}) {
    args.insert(args.begin(), std::string(TERVANE_BIN_DIR) + "/tervane");
    return std::make_unique<ChildProcess>(args, m_env);
  }

  // The installed config.xml names the device "Tervane".
  std::string Socket() const { return m_dir.File("run/Tervane.sock"); }

  bool WaitForSocket(bool present) const {
    for (int i = 0; i < 500; ++i) {
      if (std::filesystem::exists(Socket()) == present) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The first instance, up and serving its socket.
  std::unique_ptr<ChildProcess> StartFirst() {
    auto first = Start();
    EXPECT_TRUE(first->started());
    EXPECT_TRUE(WaitForSocket(true)) << first->Stderr();
    return first;
  }

  TempDir m_dir;
  std::map<std::string, std::string> m_env;
};

TEST_F(TwoProcesses, SecondStartAsksTheFirstToComeForwardThenQuitEndsIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  auto first = StartFirst();
  auto second = Start();
  EXPECT_EQ(second->Wait(10s), 0);
  EXPECT_FALSE(first->Wait(0ms)) << "the first instance keeps running";
  for (int i = 0; i < 200 && first->Stderr().find("come forward") == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(first->Stderr().find("come forward"), std::string::npos);

  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0) << "the exit sequence ends with code 0";
  EXPECT_FALSE(std::filesystem::exists(Socket()));

  auto restarted = StartFirst();
  EXPECT_FALSE(restarted->Wait(0ms)) << "the lock is free again";
}

TEST_F(TwoProcesses, WithoutALockFileTheSecondStartStillReachesTheFirst) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  // A directory where the lock file belongs: no process can take the lock.
  ::mkdir(m_dir.File("run/Tervane.lock").c_str(), 0700);
  auto first = StartFirst();
  auto second = Start();
  EXPECT_EQ(second->Wait(10s), 0);
  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0) << "the first instance kept its socket and took the quit";
}

TEST_F(TwoProcesses, SimulatedStartConnectsTheKeyboardThenQuitEndsIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  const std::string trace = m_dir.File("trace");
  m_env["TERVANE_HID_TRACE"] = trace;
  auto first = Start({"--simulate"});
  ASSERT_TRUE(first->started());
  // The first set-up connects the K201 and the firmware check reads its version.
  std::string traced;
  for (int i = 0; i < 1000 && traced.find("get-feature 070106") == std::string::npos; ++i) {
    ASSERT_FALSE(first->Wait(10ms)) << "ended early:\n" << first->Stderr();
    traced = TempDir::Read(trace);
  }
  EXPECT_NE(traced.find("set-feature 07fd000000000000"), std::string::npos) << traced;
  EXPECT_NE(traced.find("get-feature 070106"), std::string::npos) << traced;
  EXPECT_TRUE(std::filesystem::is_regular_file(
      m_dir.File("data/Tervane Files/db/Tervane K201_data_v1.db")));

  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0) << first->Stderr();
}

TEST_F(TwoProcesses, TerminationSignalsRunTheExitSequence) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    auto first = StartFirst();
    first->Signal(signal);
    EXPECT_EQ(first->Wait(10s), 0) << "signal " << signal;
    EXPECT_TRUE(WaitForSocket(false));
  }
}

// A program folder whose config.xml is 2 MB of end tags that match no start
// tag: once that took minutes to read, at every start and for --version.
// Now the read is quick, says why the file is refused, and a Ctrl+C during
// it still ends the program through its exit sequence.
TEST_F(TwoProcesses, AHostileConfigurationIsRefusedAtOnceAndCtrlCStillEndsTheStart) {
  const std::string program = m_dir.File("program/tervane");
  std::filesystem::create_directories(m_dir.File("program"));
  std::filesystem::copy_file(std::string(TERVANE_BIN_DIR) + "/tervane", program);
  std::string config = "<config>";
  for (int i = 0; i < 250'000; ++i) config += "<a>";
  for (int i = 0; i < 250'000; ++i) config += "</b>";
  m_dir.Write("program/config.xml", config + "</config>");
  const std::string reason = "(not well-formed XML: end tag without a start tag at offset " +
                             std::to_string(8 + 3 * 250'000) + ")";

  ChildProcess version({program, "--version"}, m_env);
  EXPECT_EQ(version.Wait(60s), 1);
  EXPECT_NE(version.Stderr().find("cannot read the version from " +
                                  m_dir.File("program/config.xml") + " " + reason),
            std::string::npos)
      << version.Stderr();

  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  ChildProcess first({program, "--simulate"}, m_env);
  ASSERT_TRUE(WaitForSocket(true)) << first.Stderr();
  first.Signal(SIGINT);
  EXPECT_EQ(first.Wait(60s), 0) << "the exit sequence ends with code 0";
  EXPECT_FALSE(std::filesystem::exists(Socket())) << "the exit sequence removed the socket";
}

// Idle peers of the same user once held the socket half a second each, in
// turn, so a quit behind eight of them timed out while the instance quit
// later anyway.
TEST_F(TwoProcesses, IdlePeersDoNotHoldUpAQuit) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  auto first = StartFirst();
  std::vector<int> idle;
  for (int i = 0; i < 8; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, Socket().c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    idle.push_back(fd);
  }
  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0) << first->Stderr();
  for (int fd : idle) ::close(fd);
}

// Without XDG_RUNTIME_DIR the lock and socket move to the user's own cache
// folder: a folder another user made first in /tmp (where they once were)
// no longer turns the protection off.
TEST_F(TwoProcesses, WithoutARuntimeFolderTheUsersCacheKeepsOneInstance) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  m_env.erase("XDG_RUNTIME_DIR");
  const std::string squatted = "/tmp/Tervane-" + std::to_string(::getuid());
  const bool squat = ::geteuid() == 0 && ::mkdir(squatted.c_str(), 0777) == 0;
  if (squat) {
    ASSERT_EQ(::chown(squatted.c_str(), 65534, 65534), 0);
  }
  const std::string socket = m_dir.File(".cache/Tervane/Tervane.sock");

  auto first = Start();
  for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(std::filesystem::exists(socket)) << first->Stderr();
  auto second = Start();
  EXPECT_EQ(second->Wait(10s), 0) << "the second start reached the first";
  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0);
  if (squat) std::filesystem::remove(squatted);
}

// Where no lock or socket can be made safely, the program says so and does
// not start rather than run unprotected.
TEST_F(TwoProcesses, AStartThatCannotBeProtectedIsRefused) {
  struct Case {
    const char* what;
    bool needs_root;  // to make a folder of another user
    std::function<void()> arrange;
    std::string said;
  };
  const std::string long_run = m_dir.File("run/" + std::string(100, 'r'));
  const Case cases[] = {
      {"socket paths too long for a socket in both folders", false,
       [&] {
         ::mkdir(long_run.c_str(), 0700);
         m_env["XDG_RUNTIME_DIR"] = long_run;
         m_env["XDG_CACHE_HOME"] = m_dir.File(std::string(100, 'c'));
       },
       "is longer than the 107 bytes a socket name may have"},
      {"a fallback folder of another user", true,
       [&] {
         m_env.erase("XDG_RUNTIME_DIR");
         m_env.erase("XDG_CACHE_HOME");
         std::filesystem::create_directories(m_dir.File(".cache"));
         ::mkdir(m_dir.File(".cache/Tervane").c_str(), 0700);
         ASSERT_EQ(::chown(m_dir.File(".cache/Tervane").c_str(), 65534, 65534), 0);
       },
       ".cache/Tervane/ belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && ::geteuid() != 0) continue;
    c.arrange();
    auto start = Start();
    EXPECT_EQ(start->Wait(10s), 1);
    const std::string err = start->Stderr();
    EXPECT_NE(err.find("cannot make sure it runs only once"), std::string::npos) << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    auto quit = Start({"--quit"});
    EXPECT_EQ(quit->Wait(10s), 1);
    EXPECT_NE(quit->Stderr().find(c.said), std::string::npos) << quit->Stderr();
  }
}

// A runtime folder too deep for a socket name once refused the start; the lock and socket now
// go to the cache folder, where later starts and commands find them too.
TEST_F(TwoProcesses, ARuntimeFolderTooLongForASocketGivesWayToTheCache) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  const std::string long_run = m_dir.File("run/" + std::string(100, 'r'));
  ::mkdir(long_run.c_str(), 0700);
  m_env["XDG_RUNTIME_DIR"] = long_run;
  const std::string socket = m_dir.File(".cache/Tervane/Tervane.sock");

  auto first = Start();
  for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(std::filesystem::exists(socket)) << first->Stderr();
  auto status = Start({"--status"});
  EXPECT_EQ(status->Wait(10s), 0) << status->Stderr();
  auto second = Start();
  EXPECT_EQ(second->Wait(10s), 0) << "the second start reached the first";
  EXPECT_FALSE(first->Wait(0ms));
  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0) << first->Stderr();
}

// Something that is no socket where the socket belongs (here a folder) once left the program
// running without a socket while --status said it was not running. It is left alone, and the
// start is refused with a message that names it.
TEST_F(TwoProcesses, AFolderWhereTheSocketBelongsRefusesTheStartAndIsKept) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  ASSERT_EQ(::mkdir(Socket().c_str(), 0700), 0);
  auto start = Start();
  EXPECT_EQ(start->Wait(10s), 1);
  EXPECT_NE(start->Stderr().find("cannot listen on " + Socket() + " (a folder is in its place)"),
            std::string::npos)
      << start->Stderr();
  EXPECT_TRUE(std::filesystem::is_directory(Socket()));
  auto status = Start({"--status"});
  EXPECT_EQ(status->Wait(10s), 1) << "nothing runs, and --status says so";
}

TEST_F(TwoProcesses, FirstStartChoosesTheLanguageAndPreparesTheDataFolder) {
  if (!HaveDisplay()) GTEST_SKIP() << "Xvfb did not start";
  m_env["LANG"] = "zh_CN.UTF-8";
  auto first = StartFirst();
  EXPECT_NE(TempDir::Read(m_dir.File("config/Tervane/settings.ini")).find("LCID=2052"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("data/Tervane Files/db")));
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(10s), 0);
}

TEST_F(TwoProcesses, SimulatedStartMapsItsWindowTitledWithTheDeviceName) {
  if (!HaveDisplay() || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  auto first = Start({"--simulate"});
  ASSERT_TRUE(first->started());
  const std::string wid =
      Output("xdotool search --sync --onlyvisible --name '^Tervane$' | head -1");
  ASSERT_FALSE(wid.empty()) << first->Stderr();
  const std::string geometry = Output("xdotool getwindowgeometry " + wid);
  EXPECT_NE(geometry.find("Geometry: 1280x720"), std::string::npos) << geometry;

  auto quit = Start({"--quit"});
  EXPECT_EQ(quit->Wait(10s), 0) << quit->Stderr();
  EXPECT_EQ(first->Wait(10s), 0) << first->Stderr();
}

// A start against real keyboards that may not make its virtual keyboard shows the driver's
// message and ends once it is closed. The program runs from a folder of its own without the
// driver folder, so nothing is ever installed.
TEST_F(TwoProcesses, WithoutAVirtualKeyboardARealStartShowsTheDriverMessageAndEnds) {
  if (!HaveDisplay() || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  if (std::filesystem::exists("/dev/uinput")) GTEST_SKIP() << "this machine has /dev/uinput";
  const std::string program = m_dir.File("program/tervane");
  std::filesystem::create_directories(m_dir.File("program"));
  std::filesystem::copy_file(std::string(TERVANE_BIN_DIR) + "/tervane", program);
  std::filesystem::copy_file(std::string(TERVANE_BIN_DIR) + "/config.xml",
                             m_dir.File("program/config.xml"));
  m_env["DISPLAY"] = SharedXvfb()->Display();
  ChildProcess first({program}, m_env);
  std::string box = Output("DISPLAY=" + m_env["DISPLAY"] +
                           " xdotool search --sync --onlyvisible --name '^MessageBox$' | head -1");
  while (!box.empty() && box.back() == '\n') box.pop_back();
  ASSERT_FALSE(box.empty()) << first.Stderr();
  EXPECT_FALSE(first.Wait(0ms)) << "waits for the message to be read";
  // The OK button of a 380 x 200 message box; a click that comes before the box takes input
  // is made again.
  std::optional<int> exit_code;
  for (int i = 0; i < 50 && !exit_code; ++i) {
    Output("DISPLAY=" + m_env["DISPLAY"] + " xdotool mousemove --window " + box +
           " 190 175 click 1");
    exit_code = first.Wait(200ms);
  }
  EXPECT_EQ(exit_code, 0) << first.Stderr();
}

TEST_F(TwoProcesses, WithoutADisplayTheStartSaysSoAndStoresNothing) {
  m_env.erase("DISPLAY");
  auto start = Start();
  EXPECT_EQ(start->Wait(10s), 1);
  EXPECT_NE(start->Stderr().find("cannot open the display"), std::string::npos) << start->Stderr();
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("config/Tervane/settings.ini")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("data")));
}

TEST_F(TwoProcesses, CommandsThatNeedNoInstance) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--version"}, 0, "Tervane 1.0.0\n", ""},
      {{"--help"}, 0, "Usage: tervane", ""},
      {{"--quit"}, 1, "", "Tervane is not running"},
      {{"--bogus"}, 2, "", "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    auto child = Start(c.args);
    EXPECT_EQ(child->Wait(10s), c.exit_code) << c.args[0];
    EXPECT_NE(child->Stdout().find(c.out), std::string::npos) << child->Stdout();
    EXPECT_NE(child->Stderr().find(c.err), std::string::npos) << child->Stderr();
  }
}

}  // namespace
