// The real tray icon: without a session bus there is none and nothing waits for one; on a
// private bus (dbus-run-session) the menu's items and the icon's activation reach the program
// as their commands, driven over D-Bus as a desktop's tray would, and the icon counts as shown
// only while a desktop shows it: a StatusNotifier host registered with the watcher, or, with no
// watcher, an XEmbed tray.
// GoogleTest comes before Xlib, whose None macro it would trip on.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gio/gio.h>

#include <cstdlib>
#include <regex>

#include "QorUI/gtk_host.h"
#include "platform/tray.h"
#include "qorui_gtk/xvfb_session.h"
#include "support/fake_sni_watcher.h"
#include "support/temp_dir.h"

namespace {

const std::vector<TrayMenuItem> kItems = {
    {300, "Show window"}, {200, "Close button"}, {100, "Quit"}};

TrayIcon Icon() {
  return {"tervane-tray-test", "Tervane", std::string(TERVANE_BIN_DIR) + "/skins/theme1/",
          "Tervane"};
}

TEST(AppIndicatorTray, WithoutASessionBusThereIsNoIconAndNothingWaits) {
  TempDir runtime;
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = address ? address : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved_runtime = runtime_dir ? runtime_dir : "";
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(CreateAppIndicatorTray(Icon(), kItems, 300, [](int) {}), nullptr);
  if (!saved.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  if (!saved_runtime.empty()) setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);
}

class TrayOnABus : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
      GTEST_SKIP() << "no session bus: run it under dbus-run-session";
    if (!SharedXvfb() || !HaveTool("gdbus")) GTEST_SKIP() << "needs Xvfb and gdbus";
    Host::Install(CreateGtkHost());
    ASSERT_TRUE(Host::Current());
    // The connection the indicator shares; held, so it stays the same one.
    m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(m_bus);
    m_name = g_dbus_connection_get_unique_name(m_bus);
  }
  void TearDown() override {
    m_tray.reset();
    if (m_bus) g_object_unref(m_bus);
    Host::Install(nullptr);
  }
  // The indicator exports its objects once it has the bus.
  bool Exported(const std::string& path) {
    for (int i = 0; i < 50; ++i) {
      std::string out;
      Drive(Host::Current(),
            "gdbus introspect --session --dest " + m_name + " --object-path " + path, nullptr,
            &out);
      if (out.find("org.kde.StatusNotifierItem") != std::string::npos) return true;
    }
    return false;
  }
  // A call to the icon's objects, as the desktop's tray makes it, while the UI loop turns.
  std::string Call(const std::string& path, const std::string& method, const std::string& args,
                   const std::function<bool()>& until = nullptr) {
    std::string out;
    Drive(Host::Current(),
          "gdbus call --session --dest " + m_name + " --object-path " + path + " --method " +
              method + " " + args,
          until, &out);
    return out;
  }

  // Turns the UI loop until `done` holds, `ms` at most.
  bool TurnUntil(const std::function<bool()>& done, int ms = 10000) {
    Host* host = Host::Current();
    const UINT tick = host->AddTimer(10, [] {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    host->RunLoop([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    host->RemoveTimer(tick);
    return done();
  }
  std::unique_ptr<Tray> MakeTray() {
    auto tray = CreateAppIndicatorTray(Icon(), kItems, 300, [](int) {});
    if (tray) tray->SetReachHandler([this] { ++m_reach_changes; });
    return tray;
  }

  GDBusConnection* m_bus = nullptr;
  int m_reach_changes = 0;
  std::string m_name;
  std::vector<int> m_commands;
  std::unique_ptr<Tray> m_tray;
};

TEST_F(TrayOnABus, TheMenuAndTheActivationReachTheProgram) {
  m_tray = CreateAppIndicatorTray(Icon(), kItems, 300, [this](int c) { m_commands.push_back(c); });
  ASSERT_TRUE(m_tray);
  EXPECT_TRUE(m_tray->IsShown());
  const std::string item = "/org/ayatana/NotificationItem/tervane_tray_test";
  ASSERT_TRUE(Exported(item));
  Call(item, "org.kde.StatusNotifierItem.SecondaryActivate", "0 0",
       [this] { return !m_commands.empty(); });
  EXPECT_EQ(m_commands, std::vector<int>{300});

  const std::string layout =
      Call(item + "/Menu", "com.canonical.dbusmenu.GetLayout", "0 \"int32 -1\" \"['label']\"");
  for (const TrayMenuItem& expected : kItems) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(layout, m,
                                  std::regex("\\((\\d+), \\{'label': <'" + expected.label + "'>")))
        << layout;
    m_commands.clear();
    Call(item + "/Menu", "com.canonical.dbusmenu.Event", m[1].str() + " clicked '<0>' 0",
         [this] { return !m_commands.empty(); });
    EXPECT_EQ(m_commands, std::vector<int>{expected.command}) << expected.label;
  }

  m_tray->SetLabels({"显示窗口", "关闭按钮设置", "退出"});
  EXPECT_NE(Call(item + "/Menu", "com.canonical.dbusmenu.GetLayout", "0 \"int32 -1\" \"['label']\"")
                .find("退出"),
            std::string::npos);
  m_tray->Remove();
  EXPECT_FALSE(m_tray->IsShown());
}

TEST_F(TrayOnABus, TheIconIsReachableOnlyWhileTheWatcherHasAHost) {
  FakeSniWatcher watcher(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_TRUE(watcher.OwnsName());
  m_tray = MakeTray();
  ASSERT_TRUE(m_tray);
  ASSERT_TRUE(TurnUntil([&] { return !watcher.Items().empty(); })) << "the item registers";
  TurnUntil([] { return false; }, 300);
  EXPECT_FALSE(m_tray->IsReachable()) << "a watcher without a host shows no icon";

  struct Step {
    const char* what;
    std::function<void()> act;
    bool reachable;
  };
  const Step steps[] = {
      {"a panel registers its host", [&] { ASSERT_TRUE(watcher.SetHost(true)); }, true},
      {"the panel goes", [&] { ASSERT_TRUE(watcher.SetHost(false)); }, false},
      {"it comes back", [&] { ASSERT_TRUE(watcher.SetHost(true)); }, true},
      {"the watcher leaves the bus", [&] { watcher.Leave(); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int told = m_reach_changes;
    step.act();
    EXPECT_TRUE(TurnUntil([&] { return m_tray->IsReachable() == step.reachable; }));
    EXPECT_GT(m_reach_changes, told) << "the program hears of it";
  }
  m_tray->Remove();
  EXPECT_FALSE(m_tray->IsReachable());
}

TEST_F(TrayOnABus, WithoutAWatcherAnXEmbedTrayTakesTheIcon) {
  m_tray = MakeTray();
  ASSERT_TRUE(m_tray);
  TurnUntil([] { return false; }, 300);
  EXPECT_FALSE(m_tray->IsReachable()) << "no watcher and no XEmbed tray on the display";

  // A tray such as trayer owns the screen's tray selection.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_TRUE(display);
  const Window owner =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), owner, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(m_tray->IsReachable());
  XCloseDisplay(display);
  EXPECT_TRUE(TurnUntil([this] { return !m_tray->IsReachable(); })) << "the tray ended";
}

}  // namespace
