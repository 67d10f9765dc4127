// The X11 focus watcher and window list under a private Xvfb, with
// fake_desktop keeping the root window's properties as a window manager would.
// GoogleTest comes before Xlib, whose None macro it would trip on.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/x11_focus_watcher.h"
#include "qorui_gtk/xvfb_session.h"
#include "support/fake_desktop_process.h"
#include "support/main_context_turns.h"

namespace {

using Ids = std::vector<std::string>;

class X11Focus : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(SharedXvfb(), nullptr) << "Xvfb did not start";
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr);
  }
  void TearDown() override {
    for (Window window : m_windows) XDestroyWindow(m_display, window);
    if (m_display) XCloseDisplay(m_display);
  }

  bool StartDesktop(const std::vector<std::string>& windows) { return m_desktop.Start(windows); }
  std::unique_ptr<FocusWatcher> Watch() {
    return CreateX11FocusWatcher([this](const std::string& id) { m_told.push_back(id); });
  }

  // Once this connection's round trip is back, the server has sent the
  // watcher the events of every change made before; they are taken here.
  void TakeSentEvents() {
    XSync(m_display, False);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // Turns the default main context until `count` ids were told, 10 s at most.
  const Ids& WaitForIds(std::size_t count) {
    TurnMainContextUntil([&] { return m_told.size() >= count; });
    return m_told;
  }

  // A top-level window of this process's client, mapped before fake_desktop
  // starts so that it lists it.
  Window MapWindow(const char* app_class, const char* name, bool with_pid) {
    const Window window =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
    std::string instance = app_class;
    XClassHint hint{instance.data(), const_cast<char*>(app_class)};
    XSetClassHint(m_display, window, &hint);
    XStoreName(m_display, window, name);
    if (with_pid) {
      const long pid = getpid();
      XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL,
                      32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    XMapWindow(m_display, window);
    XSync(m_display, False);
    m_windows.push_back(window);
    return window;
  }

  void SetRootActiveWindow(unsigned long window) {
    const long value = static_cast<long>(window);
    XChangeProperty(m_display, DefaultRootWindow(m_display),
                    XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(m_display, False);
  }

  void SetIcon(unsigned long window, const std::vector<long>& data) {
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_ICON", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XSync(m_display, False);
  }

  Display* m_display = nullptr;
  std::vector<Window> m_windows;
  FakeDesktopProcess m_desktop{TERVANE_BIN_DIR "/fake_desktop"};
  Ids m_told;
};

unsigned long WindowOf(const std::string& answer) {
  return answer.starts_with("ok 0x") ? std::stoul(answer.substr(3), nullptr, 16) : 0;
}

TEST_F(X11Focus, TellsEachChangeOfApplicationOnceAndWaitsForTheNext) {
  ASSERT_TRUE(StartDesktop({"Alpha:First", "Beta:Second"}));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(WaitForIds(1), Ids({""})) << "nothing has the focus yet";

  EXPECT_TRUE(m_desktop.Send("focus Alpha").starts_with("ok 0x"));
  EXPECT_EQ(WaitForIds(2).back(), "Alpha");
  // The same application again is no change.
  EXPECT_TRUE(m_desktop.Send("focus Alpha").starts_with("ok 0x"));
  TakeSentEvents();
  EXPECT_TRUE(m_desktop.Send("focus Beta").starts_with("ok 0x"));
  WaitForIds(3);
  EXPECT_EQ(m_desktop.Send("focus none"), "ok");
  WaitForIds(4);
  EXPECT_TRUE(m_desktop.Send("focus Beta").starts_with("ok 0x"));
  EXPECT_EQ(WaitForIds(5), Ids({"", "Alpha", "Beta", "", "Beta"}));

  EXPECT_TRUE(MainContextSleepsUntilWoken()) << "the watcher polls or left events unread";
  EXPECT_EQ(m_told.size(), 5u);
}

TEST_F(X11Focus, AWindowThatIsGoneReadsAsNoApplication) {
  ASSERT_TRUE(StartDesktop({"Alpha:First", "Beta:Second"}));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  const unsigned long beta = WindowOf(m_desktop.Send("focus Beta"));
  ASSERT_NE(beta, 0u);
  WaitForIds(2);
  // Closed while active: the desktop makes no window active.
  EXPECT_EQ(m_desktop.Send("close Beta"), "ok");
  WaitForIds(3);
  // The property names a window destroyed before the watcher reads it.
  m_desktop.Send("focus Alpha");
  WaitForIds(4);
  SetRootActiveWindow(beta);
  WaitForIds(5);
  // A window that never existed.
  m_desktop.Send("focus Alpha");
  WaitForIds(6);
  SetRootActiveWindow(0x7ffff0);
  WaitForIds(7);
  m_desktop.Send("focus Alpha");
  EXPECT_EQ(WaitForIds(8), Ids({"", "Beta", "", "Alpha", "", "Alpha", "", "Alpha"}));
}

TEST_F(X11Focus, ListsEachApplicationOnceWithItsTitleAndIconLeavingOutOwnWindows) {
  MapWindow("Tervane", "Own window", true);
  MapWindow("Plain", "Plain name", false);
  ASSERT_TRUE(StartDesktop({"Alpha:First window:ff0000", "Alpha:Another window:0000ff",
                            "Beta:Zweites Fenster \xC3\xBC:00ff00"}));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);

  const std::vector<AppWindow> list = watcher->ListWindows();
  ASSERT_EQ(list.size(), 3u);
  struct Expected {
    const char* app_id;
    const char* title;
    std::uint32_t colour;  // 0 for no icon
  };
  const Expected expected[] = {{"Plain", "Plain name", 0},
                               {"Alpha", "First window", 0xFFFF0000},
                               {"Beta", "Zweites Fenster \xC3\xBC", 0xFF00FF00}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(expected[i].app_id);
    EXPECT_EQ(list[i].app_id, expected[i].app_id);
    EXPECT_EQ(list[i].title, expected[i].title);
    if (!expected[i].colour) {
      EXPECT_TRUE(list[i].icon_argb.empty());
      continue;
    }
    EXPECT_EQ(list[i].icon_width, 32);
    EXPECT_EQ(list[i].icon_height, 32);
    EXPECT_EQ(list[i].icon_argb, std::vector<std::uint32_t>(32 * 32, expected[i].colour));
  }

  // An icon that claims far more pixels than it holds is left out, the window is not.
  const unsigned long beta = WindowOf(m_desktop.Send("focus Beta"));
  ASSERT_NE(beta, 0u);
  SetIcon(beta, {10000, 10000, 0x7fffffff});
  const std::vector<AppWindow> after = watcher->ListWindows();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].app_id, "Beta");
  EXPECT_EQ(after[2].icon_width, 0);
  EXPECT_TRUE(after[2].icon_argb.empty());
}

TEST_F(X11Focus, AWindowWithoutAClassIsNamedByItsClientLeader) {
  const Window leader = MapWindow("Leader", "Leader", false);
  const Window dialog =
      XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 20, 20, 0, 0, 0);
  m_windows.push_back(dialog);
  const long value = static_cast<long>(leader);
  XChangeProperty(m_display, dialog, XInternAtom(m_display, "WM_CLIENT_LEADER", False), XA_WINDOW,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  SetRootActiveWindow(dialog);
  EXPECT_EQ(WaitForIds(2), Ids({"", "Leader"}));
}

// The list's round trips take the change's event off the connection before the
// main context sees the descriptor readable; it is told all the same.
TEST_F(X11Focus, AChangeReadAlongWithTheListIsStillTold) {
  ASSERT_TRUE(StartDesktop({"Alpha:First"}));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  m_desktop.Send("focus Alpha");
  XSync(m_display, False);
  EXPECT_EQ(watcher->ListWindows().size(), 1u);
  EXPECT_EQ(WaitForIds(2), Ids({"", "Alpha"}));
}

// An X server of this test alone, which it stops and starts again on the same
// display, as an XWayland that restarts.
class RestartableXvfb {
 public:
  ~RestartableXvfb() { Stop(); }

  // A free display the first time, the same one after.
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    m_pid = fork();
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const char* display = m_display.empty() ? nullptr : m_display.c_str();
      if (display) {
        execlp("Xvfb", "Xvfb", display, "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      } else {
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    for (char c = 0; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    close(fds[0]);
    if (number.empty()) return false;
    m_display = ":" + number;
    return true;
  }
  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  const std::string& display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

// Makes a window of `app_class` the active one on `display`, and leaves it
// there after this connection closes.
bool ActivateRetainedWindow(const std::string& display, const char* app_class) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XSetCloseDownMode(d, RetainPermanent);
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
  std::string instance = app_class;
  XClassHint hint{instance.data(), const_cast<char*>(app_class)};
  XSetClassHint(d, window, &hint);
  const long value = static_cast<long>(window);
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  XCloseDisplay(d);
  return true;
}

// The server going away does not end the process (as Xlib's default would):
// the watcher tells no application, opens the display again once it is back
// and tells its focus.
TEST(X11FocusWatcher, TellsTheFocusAgainAfterTheServerRestarts) {
  if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  RestartableXvfb server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(ActivateRetainedWindow(server.display(), "Alpha"));
  const char* shared = std::getenv("DISPLAY");
  const std::string saved = shared ? shared : "";
  setenv("DISPLAY", server.display().c_str(), 1);
  Ids told;
  const std::unique_ptr<FocusWatcher> watcher =
      CreateX11FocusWatcher([&](const std::string& id) { told.push_back(id); });
  if (shared) setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_NE(watcher, nullptr);
  TurnMainContextUntil([&] { return told.size() >= 1; });
  server.Stop();
  TurnMainContextUntil([&] { return told.size() >= 2; });
  EXPECT_EQ(told, Ids({"Alpha", ""}));
  EXPECT_TRUE(watcher->ListWindows().empty());
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(ActivateRetainedWindow(server.display(), "Beta"));
  TurnMainContextUntil([&] { return told.size() >= 3; });
  EXPECT_EQ(told, Ids({"Alpha", "", "Beta"}));
  EXPECT_TRUE(MainContextSleepsUntilWoken()) << "the watcher polls while connected";
}

TEST(X11FocusWatcher, IsNullWithoutADisplay) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  EXPECT_EQ(CreateX11FocusWatcher([](const std::string&) {}), nullptr);
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
