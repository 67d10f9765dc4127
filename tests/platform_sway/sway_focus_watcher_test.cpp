// The sway focus watcher against a fake compositor speaking the real IPC.
#include "platform/sway_focus_watcher.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/icon_decoder.h"
#include "platform_sway/fake_sway.h"
#include "support/main_context_turns.h"
#include "support/temp_dir.h"

namespace {

using Ids = std::vector<std::string>;

std::string Window(int id, const std::string& app_id, const std::string& name = "Title",
                   long pid = 4242, bool focused = false) {
  return R"({"id":)" + std::to_string(id) + R"(,"type":"con","name":")" + name + R"(","app_id":")" +
         app_id + R"(","pid":)" + std::to_string(pid) + R"(,"focused":)" +
         (focused ? "true" : "false") + R"(,"nodes":[],"floating_nodes":[]})";
}
std::string XWindow(int id, const std::string& app_class, const std::string& name = "Title") {
  return R"({"id":)" + std::to_string(id) + R"(,"type":"con","name":")" + name +
         R"(","app_id":null,"window_properties":{"class":")" + app_class +
         R"(","instance":"x"},"pid":4243,"focused":false,"nodes":[],"floating_nodes":[]})";
}
std::string Event(const std::string& change, const std::string& container) {
  return R"({"change":")" + change + R"(","container":)" + container + "}";
}
// A session of one output and one workspace holding `tiled` and `floating`.
std::string Tree(const std::string& tiled, const std::string& floating = "",
                 bool workspace_focused = false) {
  return std::string(R"({"id":1,"type":"root","name":"root","nodes":[{"id":2,"type":"output",)") +
         R"("name":"HDMI-A-1","nodes":[{"id":3,"type":"workspace","name":"1","focused":)" +
         (workspace_focused ? "true" : "false") + R"(,"nodes":[)" + tiled +
         R"(],"floating_nodes":[)" + floating + "]}]}]}";
}

// The desktop entries the window list takes icons from, in a data folder of
// the test's own, set before GLib first reads the variables.
class DesktopEntries : public testing::Environment {
 public:
  void SetUp() override {
    setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(pixbuf, 0xFF000080);  // RGBA: red at half alpha
    const std::string icon = m_dir.File("red.png");
    gdk_pixbuf_save(pixbuf, icon.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    m_dir.Write("applications/foot.desktop",
                "[Desktop Entry]\nType=Application\nName=Foot\nExec=true\nIcon=" + icon + "\n");
  }

 private:
  TempDir m_dir;
};
const testing::Environment* const kEntries = testing::AddGlobalTestEnvironment(new DesktopEntries);

class SwayFocus : public testing::Test {
 protected:
  void SetUp() override { setenv("SWAYSOCK", m_sway.path().c_str(), 1); }
  void TearDown() override { unsetenv("SWAYSOCK"); }

  std::unique_ptr<FocusWatcher> Watch() {
    return CreateSwayFocusWatcher([this](const std::string& id) { m_told.push_back(id); });
  }

  // Turns the default main context until `count` ids were told, 10 s at most.
  const Ids& WaitForIds(std::size_t count) {
    TurnMainContextUntil([&] { return m_told.size() >= count; });
    return m_told;
  }
  // Takes what has arrived, without waiting for more.
  void TakeArrived() {
    usleep(50 * 1000);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  FakeSway m_sway;
  Ids m_told;
};

TEST_F(SwayFocus, TellsEachChangeOfApplicationOnceInOrder) {
  m_sway.SetTree(Tree(Window(10, "foot") + "," + XWindow(11, "Steam"), "", true));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(WaitForIds(1), Ids({""})) << "a focused workspace is no application";

  ASSERT_TRUE(m_sway.SendEvent(Event("focus", Window(10, "foot"))));
  WaitForIds(2);
  // The same application again, a new title of the focused window and one of
  // another window are no change.
  ASSERT_TRUE(m_sway.SendEvent(Event("focus", Window(10, "foot"))));
  ASSERT_TRUE(m_sway.SendEvent(Event("title", Window(10, "foot", "Other title"))));
  ASSERT_TRUE(m_sway.SendEvent(Event("title", XWindow(11, "Steam", "Store"))));
  // A message split across two reads is told when whole.
  const std::string steam =
      sway_ipc::Encode(sway_ipc::kWindowEvent, Event("focus", XWindow(11, "Steam")));
  ASSERT_TRUE(m_sway.SendRaw(steam.substr(0, 20)));
  TakeArrived();
  EXPECT_EQ(m_told.size(), 2u);
  ASSERT_TRUE(m_sway.SendRaw(steam.substr(20)));
  WaitForIds(3);
  // Closing an unfocused window is no change; closing the focused one is.
  ASSERT_TRUE(m_sway.SendEvent(Event("close", Window(10, "foot"))));
  ASSERT_TRUE(m_sway.SendEvent(Event("close", XWindow(11, "Steam"))));
  WaitForIds(4);
  // A close and the next window's focus read at once are one change.
  ASSERT_TRUE(m_sway.SendEvent(Event("focus", Window(12, "firefox"))));
  WaitForIds(5);
  ASSERT_TRUE(m_sway.SendRaw(
      sway_ipc::Encode(sway_ipc::kWindowEvent, Event("close", Window(12, "firefox"))) +
      sway_ipc::Encode(sway_ipc::kWindowEvent, Event("focus", Window(13, "foot")))));
  WaitForIds(6);
  // A workspace with windows taking the focus is followed by its window's
  // focus; an empty one has no application.
  const auto workspace = [](bool focused) {
    return sway_ipc::Encode(sway_ipc::kWorkspaceEvent,
                            std::string(R"({"change":"focus","current":{"id":3,"focused":)") +
                                (focused ? "true" : "false") + "}}");
  };
  ASSERT_TRUE(m_sway.SendRaw(workspace(false)));
  ASSERT_TRUE(m_sway.SendRaw(workspace(true)));
  WaitForIds(7);
  TakeArrived();
  EXPECT_EQ(m_told, Ids({"", "foot", "Steam", "", "firefox", "foot", ""}));
}

TEST_F(SwayFocus, FirstTellsTheFocusedWindowOfTheTree) {
  m_sway.SetTree(Tree(Window(10, "foot") + "," + XWindow(11, "Steam"),
                      Window(12, "org.gnome.Calculator", "Calc", 4242, true)));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(WaitForIds(1), Ids({"org.gnome.Calculator"}));
}

TEST_F(SwayFocus, ListsEachApplicationOnceWithItsTitleLeavingOutOwnWindows) {
  const long own = getpid();
  m_sway.SetTree(Tree(Window(10, "Foot", "Shell") + "," + Window(11, "tervane", "Own", own) + "," +
                          XWindow(12, "tervane_test_game", "Store") + "," +
                          Window(13, "Foot", "Second"),
                      Window(14, "imv", "")));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  const std::vector<AppWindow> list = watcher->ListWindows();
  ASSERT_EQ(list.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"Foot", "Shell"}, {"tervane_test_game", "Store"}, {"imv", "imv"}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].app_id, expected[i].first);
    EXPECT_EQ(list[i].title, expected[i].second);
  }
  // Foot's icon comes from foot.desktop, found by the lower-case name, and is decoded later,
  // off the UI thread.
  EXPECT_TRUE(list[0].icon_file.ends_with("/red.png")) << list[0].icon_file;
  EXPECT_TRUE(list[0].icon_argb.empty());
  const ArgbIcon icon = DecodeIconFile(list[0].icon_file, 32);
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.argb, std::vector<std::uint32_t>(32 * 32, 0x80FF0000));
  EXPECT_EQ(list[1].icon_file, "");
  EXPECT_EQ(list[1].icon_width, 0);
}

// Anything out of protocol, or the compositor hanging up, drops the
// connection: the watcher tells no application, connects again and tells the
// tree's focus once more.
TEST_F(SwayFocus, DropsBadMessagesOrAClosedSocketAndTellsTheFocusAgain) {
  const std::string oversized_header = sway_ipc::Encode(sway_ipc::kWindowEvent, "").substr(0, 6) +
                                       std::string("\xff\xff\xff\x7f", 4) +
                                       std::string("\x03\x00\x00\x80", 4);
  const struct {
    const char* name;
    std::string bytes;  // empty: the compositor closes the socket
  } cases[] = {
      {"oversized", oversized_header},
      {"bad magic", "i3-ipX" + sway_ipc::Encode(sway_ipc::kWindowEvent, "{}").substr(6)},
      {"malformed JSON", sway_ipc::Encode(sway_ipc::kWindowEvent, R"({"change":"focus",)")},
      {"nested past the stack",
       sway_ipc::Encode(sway_ipc::kWindowEvent, std::string(512 * 1024, '['))},
      {"no container", sway_ipc::Encode(sway_ipc::kWindowEvent, R"({"change":"focus"})")},
      {"closed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSway sway;
    setenv("SWAYSOCK", sway.path().c_str(), 1);
    sway.SetTree(Tree(Window(10, "foot", "Shell", 4242, true)));
    m_told.clear();
    const std::unique_ptr<FocusWatcher> watcher = Watch();
    ASSERT_NE(watcher, nullptr);
    WaitForIds(1);
    // Sent from a thread of its own: a message larger than the socket's buffer
    // is only taken while this thread turns the main context.
    bool sent = true;
    std::thread sender([&] {
      if (c.bytes.empty()) {
        sway.CloseEvents();
      } else {
        sent = sway.SendRaw(c.bytes);
      }
    });
    WaitForIds(2);
    sender.join();
    EXPECT_TRUE(sent);
    sway.SetTree(Tree(Window(11, "imv", "Image", 4242, true)));
    EXPECT_EQ(WaitForIds(3), Ids({"foot", "", "imv"}));
    // Connected again, it follows the events of the new connection.
    ASSERT_TRUE(sway.SendEvent(Event("focus", Window(10, "foot"))));
    EXPECT_EQ(WaitForIds(4), Ids({"foot", "", "imv", "foot"}));
    EXPECT_TRUE(MainContextSleepsUntilWoken()) << "the watcher polls while connected";
  }
}

// A compositor that restarts is waited for with growing pauses, not polled
// for at a steady rate, and its focus told once it answers.
TEST_F(SwayFocus, TellsTheFocusOfACompositorThatRestarts) {
  const TempDir folder;
  const std::string path = folder.File("sway-ipc.sock");
  setenv("SWAYSOCK", path.c_str(), 1);
  auto sway = std::make_unique<FakeSway>(path);
  sway->SetTree(Tree(Window(10, "foot", "Shell", 4242, true)));
  const std::unique_ptr<FocusWatcher> watcher = Watch();
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  sway.reset();
  EXPECT_EQ(WaitForIds(2), Ids({"foot", ""}));
  EXPECT_FALSE(MainContextSleepsUntilWoken()) << "nothing will try again";
  TakeArrived();
  sway = std::make_unique<FakeSway>(path);
  sway->SetTree(Tree(XWindow(11, "Steam"), Window(12, "mpv", "Film", 4242, true)));
  EXPECT_EQ(WaitForIds(3), Ids({"foot", "", "mpv"}));
}

TEST_F(SwayFocus, TheHandlerMayEndTheWatcherWhenItLosesTheCompositor) {
  m_sway.SetTree(Tree(Window(10, "foot", "Shell", 4242, true)));
  std::unique_ptr<FocusWatcher> watcher = CreateSwayFocusWatcher([&](const std::string& id) {
    m_told.push_back(id);
    if (id.empty()) watcher.reset();
  });
  ASSERT_NE(watcher, nullptr);
  WaitForIds(1);
  m_sway.CloseEvents();
  EXPECT_EQ(WaitForIds(2), Ids({"foot", ""}));
  EXPECT_EQ(watcher, nullptr);
  EXPECT_TRUE(MainContextSleepsUntilWoken()) << "an ended watcher left a timeout behind";
}

TEST(SwayFocusWatcher, IsNullWithoutTheVariableOrACompositor) {
  TempDir dir;
  const char* const paths[] = {nullptr, "", "/nonexistent/sway-ipc.sock"};
  for (const char* path : paths) {
    if (path) {
      setenv("SWAYSOCK", path, 1);
    } else {
      unsetenv("SWAYSOCK");
    }
    EXPECT_EQ(CreateSwayFocusWatcher([](const std::string&) {}), nullptr)
        << (path ? path : "unset");
  }
  unsetenv("SWAYSOCK");
}

}  // namespace
