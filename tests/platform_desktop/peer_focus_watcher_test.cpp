// The program's side of the focus interface of GNOME Shell's extension and
// KWin's script, against fake_shell on a private session bus: what the peer
// reports is told, what a stranger or a malformed call says is refused, and
// the watcher lasts through the shell and the bus restarting.
#include "platform/peer_focus_watcher.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/icon_decoder.h"
#include "support/fake_shell_process.h"
#include "support/main_context_turns.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"

namespace {

using Ids = std::vector<std::string>;
using Args = std::vector<std::string>;

// The desktop entries the window list takes icons from, in a data folder of
// the test's own, set before GLib first reads the variables.
class DesktopEntries : public testing::Environment {
 public:
  void SetUp() override {
    setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
    setenv("XDG_DATA_DIRS", "/usr/share", 1);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(pixbuf, 0x00FF00FF);  // RGBA: opaque green
    const std::string icon = m_dir.File("green.png");
    gdk_pixbuf_save(pixbuf, icon.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    m_dir.Write("applications/org.example.Terminal.desktop",
                "[Desktop Entry]\nType=Application\nName=Terminal\nExec=true\nIcon=" + icon + "\n");
  }

 private:
  TempDir m_dir;
};
const testing::Environment* const kEntries = testing::AddGlobalTestEnvironment(new DesktopEntries);

class PeerFocus : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* variable : {"SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE"}) unsetenv(variable);
    ASSERT_TRUE(m_bus.Start()) << "dbus-daemon did not start";
    m_files.Write("main.js", "// the script KWin is given\n");
  }

  std::unique_ptr<FocusWatcher> Watch() {
    return CreatePeerFocusWatcher([this](const std::string& id) { m_told.push_back(id); },
                                  m_script);
  }

  // Turns the default main context until `count` ids were told, 10 s at most.
  const Ids& WaitForIds(std::size_t count) {
    TurnMainContextUntil([&] { return m_told.size() >= count; });
    return m_told;
  }

  // A shell of `args` whose peer reports `focus` from its start.
  bool StartShell(FakeShellProcess& shell, const Args& args, const std::string& focus) {
    return shell.Start(args) && shell.Send("focus " + focus) == "ok";
  }

  PrivateSessionBus m_bus;
  TempDir m_files;
  std::string m_script = m_files.File("main.js");
  FakeShellProcess m_shell;
  Ids m_told;
};

const Args kShells[] = {{"kwin"}, {"kwin", "--plasma5"}, {"gnome"}};

std::string Describe(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + " ";
  return text;
}

TEST_F(PeerFocus, TellsWhatThePeerReportsFromItsStartThenEachChangeOnce) {
  for (const Args& args : kShells) {
    SCOPED_TRACE(Describe(args));
    m_told.clear();
    FakeShellProcess shell;
    ASSERT_TRUE(StartShell(shell, args, "org.example.Terminal"));
    std::unique_ptr<FocusWatcher> watcher = Watch();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(WaitForIds(1), Ids({"org.example.Terminal"}));
    if (args[0] == "kwin") {
      EXPECT_EQ(shell.Send("script"), "loaded tervane-focus " + m_script + " running");
    }
    EXPECT_EQ(shell.Send("focus firefox"), "ok");
    WaitForIds(2);
    // The same application again is no change; none is.
    EXPECT_EQ(shell.Send("focus firefox"), "ok");
    EXPECT_EQ(shell.Send("focus "), "ok");
    EXPECT_EQ(WaitForIds(3), Ids({"org.example.Terminal", "firefox", ""}));
    EXPECT_TRUE(MainContextSleepsUntilWoken()) << "the watcher polls";
    EXPECT_EQ(m_told.size(), 3u);
    // The program gives KWin's script back when it ends.
    watcher.reset();
    if (args[0] == "kwin") {
      EXPECT_EQ(shell.Send("script"), "none");
    }
  }
}

TEST_F(PeerFocus, IsTheSessionsWatcherOnlyWhereThePeerReports) {
  struct Case {
    const char* name;
    Args shell;  // empty: none on the bus
    bool script_exists;
    bool watched;
  };
  const Case cases[] = {
      {"KWin", {"kwin"}, true, true},
      {"KWin without the script file", {"kwin"}, false, false},
      {"GNOME Shell with the extension enabled", {"gnome"}, true, true},
      {"GNOME Shell with the extension disabled", {"gnome", "--extension-state", "2"}, true, false},
      {"GNOME Shell without the extension", {"gnome", "--extension-state", "99"}, true, false},
      {"no shell", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShellProcess shell;
    if (!c.shell.empty()) {
      ASSERT_TRUE(shell.Start(c.shell));
    }
    const std::string script = c.script_exists ? m_script : m_files.File("missing.js");
    EXPECT_EQ(CreatePeerFocusWatcher([](const std::string&) {}, script) != nullptr, c.watched);
  }
  // Without the variable, the runtime folder's "bus" is the session's; never
  // one started through dbus-launch.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved_runtime = runtime ? runtime : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", m_files.path().c_str(), 1);
  EXPECT_EQ(CreatePeerFocusWatcher([](const std::string&) {}, m_script), nullptr) << "no bus";
  setenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().c_str(), 1);
  if (runtime) {
    setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// KWin's script in the data set beside the program is the one loaded.
TEST_F(PeerFocus, TheChoiceTakesThePeerBeforeTheXDisplay) {
  ASSERT_TRUE(StartShell(m_shell, {"kwin"}, "org.example.Terminal"));
  const std::unique_ptr<FocusWatcher> watcher =
      CreateFocusWatcher([this](const std::string& id) { m_told.push_back(id); });
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(WaitForIds(1), Ids({"org.example.Terminal"}));
  EXPECT_EQ(m_shell.Send("script"), "loaded tervane-focus " + InstalledKwinScript() + " running");
}

TEST_F(PeerFocus, ListsEachApplicationOnceWithItsTitleAndEntryIconLeavingOutOwnWindows) {
  ASSERT_TRUE(StartShell(m_shell, {"kwin"}, "alpha"));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  EXPECT_TRUE(watcher->ListWindows().empty());
  const std::string own = std::to_string(getpid());
  const std::string long_title(1100, 'x');
  const std::string windows =
      "[<{'app_id': <'term'>, 'title': <'Shell'>, 'desktop_entry': "
      "<'org.example.Terminal'>, 'pid': <101>}>, "
      "<{'app_id': <'tervane'>, 'title': <'Own'>, 'pid': <" +
      own +
      ">}>, "
      "<{'app_id': <'term'>, 'title': <'Second'>, 'pid': <uint32 102>}>, "
      "<{'app_id': <'imv'>, 'title': <''>, 'pid': <103.0>}>, "
      "<'not a window'>, <{'title': <'no application'>}>, "
      "<{'app_id': <'game'>, 'title': <'" +
      long_title + "'>}>]";
  ASSERT_EQ(m_shell.Send("windows " + windows), "ok");
  const std::vector<AppWindow> list = watcher->ListWindows();
  ASSERT_EQ(list.size(), 3u);
  const std::pair<const char*, std::string> expected[] = {
      {"term", "Shell"}, {"imv", "imv"}, {"game", std::string(1024, 'x')}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].app_id, expected[i].first);
    EXPECT_EQ(list[i].title, expected[i].second);
  }
  // The entry the shell named gives the icon's file, which is decoded later, off the UI thread.
  EXPECT_TRUE(list[0].icon_file.ends_with("/green.png")) << list[0].icon_file;
  EXPECT_EQ(DecodeIconFile(list[0].icon_file, 32).argb,
            std::vector<std::uint32_t>(32 * 32, 0xFF00FF00));
  EXPECT_EQ(list[1].icon_file, "");
  // A shell that leaves the bus takes its windows along.
  m_shell.Stop();
  WaitForIds(2);
  EXPECT_TRUE(watcher->ListWindows().empty());
}

TEST_F(PeerFocus, RefusesStrangersAndMalformedCallsWithoutTellingThem) {
  ASSERT_TRUE(StartShell(m_shell, {"gnome"}, "alpha"));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  std::string windows = "[";
  for (std::size_t i = 0; i <= kMaxPeerWindows; ++i) windows += "<{'app_id': <'a'>}>,";
  windows.back() = ']';
  const struct {
    std::string command;
    const char* error;
  } cases[] = {
      {"stranger SetFocus ('beta',)", "org.freedesktop.DBus.Error.AccessDenied"},
      {"call SetFocus (1,)", "org.freedesktop.DBus.Error.InvalidArgs"},
      {"call SetFocus ('" + std::string(kMaxPeerAppIdBytes + 1, 'a') + "',)",
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"call SetWindows (" + windows + ",)", "org.freedesktop.DBus.Error.InvalidArgs"},
      {"call SetWindows (['beta'],)", "org.freedesktop.DBus.Error.InvalidArgs"},
      {"call Quit ()", "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.substr(0, 60));
    const std::string answer = m_shell.Send(c.command);
    EXPECT_EQ(answer.substr(0, answer.find(' ', 6)), std::string("error ") + c.error) << answer;
  }
  EXPECT_TRUE(MainContextSleepsUntilWoken());
  EXPECT_EQ(m_told, Ids({"alpha"}));
  EXPECT_TRUE(watcher->ListWindows().empty());
}

// A shell that ends tells no application until it is back; KWin's script is
// loaded into the new KWin, GNOME's extension reports by itself.
TEST_F(PeerFocus, TellsTheFocusAgainWhenTheShellComesBack) {
  for (const Args& args : kShells) {
    SCOPED_TRACE(Describe(args));
    m_told.clear();
    auto shell = std::make_unique<FakeShellProcess>();
    ASSERT_TRUE(StartShell(*shell, args, "alpha"));
    const std::unique_ptr<FocusWatcher> watcher = Watch();
    ASSERT_NE(watcher, nullptr);
    WaitForIds(1);
    shell->Stop();
    EXPECT_EQ(WaitForIds(2), Ids({"alpha", ""}));
    EXPECT_TRUE(MainContextSleepsUntilWoken()) << "waiting for the shell is not polling";
    shell = std::make_unique<FakeShellProcess>();
    ASSERT_TRUE(StartShell(*shell, args, "beta"));
    EXPECT_EQ(WaitForIds(3), Ids({"alpha", "", "beta"}));
  }
}

// The bus itself going away is the one loss the bus cannot announce: the
// watcher connects again, with growing waits, and hears from the peer anew.
TEST_F(PeerFocus, ConnectsAgainAfterTheBusRestarts) {
  for (const Args& args : kShells) {
    SCOPED_TRACE(Describe(args));
    m_told.clear();
    auto shell = std::make_unique<FakeShellProcess>();
    ASSERT_TRUE(StartShell(*shell, args, "alpha"));
    const std::unique_ptr<FocusWatcher> watcher = Watch();
    ASSERT_NE(watcher, nullptr);
    WaitForIds(1);
    m_bus.Stop();
    EXPECT_EQ(WaitForIds(2), Ids({"alpha", ""}));
    shell->Stop();
    // A wait or two go by without a bus.
    for (const gint64 until = g_get_monotonic_time() + 600 * 1000; g_get_monotonic_time() < until;
         g_usleep(5000)) {
      g_main_context_iteration(nullptr, FALSE);
    }
    ASSERT_TRUE(m_bus.Start());
    shell = std::make_unique<FakeShellProcess>();
    ASSERT_TRUE(StartShell(*shell, args, "beta"));
    EXPECT_EQ(WaitForIds(3), Ids({"alpha", "", "beta"}));
    EXPECT_TRUE(MainContextSleepsUntilWoken()) << "connected again, the watcher still polls";
  }
}

}  // namespace
