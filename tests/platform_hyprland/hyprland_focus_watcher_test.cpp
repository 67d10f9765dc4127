// The Hyprland focus watcher against a fake compositor speaking its IPC on
// Unix sockets in a temporary folder.
#include "platform/hyprland_focus_watcher.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/icon_decoder.h"
#include "platform_hyprland/fake_hyprland.h"
#include "support/main_context_turns.h"
#include "support/temp_dir.h"

namespace {

using Ids = std::vector<std::string>;

constexpr char kSignature[] = "v0_test_1";
constexpr std::uint32_t kIconColour = 0x80FF2000;  // half transparent, not premultiplied

// Desktop entries for the icons, in one folder for the whole process: GLib
// reads the data folders once. The system's entries have none of these names.
const TempDir& DataFolder() {
  static const TempDir* folder = [] {
    auto* dir = new TempDir;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
    gdk_pixbuf_fill(pixbuf, (kIconColour & 0xFFFFFF) << 8 | kIconColour >> 24);
    const std::string png = dir->File("alpha.png");
    gdk_pixbuf_save(pixbuf, png.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    const std::string entry = "[Desktop Entry]\nType=Application\nExec=true\nName=";
    dir->Write("share/applications/alpha.desktop", entry + "Alpha\nIcon=" + png + "\n");
    dir->Write("share/applications/Beta.desktop", entry + "Beta\nIcon=no-such-icon-anywhere\n");
    setenv("XDG_DATA_HOME", dir->File("share").c_str(), 1);
    // The system's folder holds the MIME database the icon's loading needs.
    setenv("XDG_DATA_DIRS", "/usr/share", 1);
    return dir;
  }();
  return *folder;
}

class HyprlandFocus : public testing::Test {
 protected:
  void SetUp() override {
    DataFolder();
    setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
    setenv("HYPRLAND_INSTANCE_SIGNATURE", kSignature, 1);
    ASSERT_TRUE(m_compositor.listening());
    m_compositor.Answer("j/activewindow", R"({"address":"0x1","class":"kitty","title":"~"})");
  }
  void TearDown() override { unsetenv("HYPRLAND_INSTANCE_SIGNATURE"); }

  // Starts the watcher and takes its event connection.
  void Watch() {
    m_watcher = CreateHyprlandFocusWatcher([this](const std::string& id) { m_told.push_back(id); });
    ASSERT_NE(m_watcher, nullptr);
    ASSERT_TRUE(m_compositor.AcceptEvents());
  }

  // Turns the default main context until `count` ids were told, 10 s at most.
  const Ids& WaitForIds(std::size_t count) {
    TurnMainContextUntil([&] { return m_told.size() >= count; });
    return m_told;
  }

  TempDir m_runtime;
  FakeHyprland m_compositor{m_runtime.path(), kSignature};
  std::unique_ptr<FocusWatcher> m_watcher;
  Ids m_told;
};

std::optional<std::string> Reply(const char* answer) {
  return answer ? std::optional<std::string>(answer) : std::nullopt;
}

TEST_F(HyprlandFocus, TellsTheFirstFocusThenEachChangeOnceInOrder) {
  Watch();
  EXPECT_TRUE(m_told.empty()) << "the first call is posted, not made at once";
  EXPECT_EQ(WaitForIds(1), Ids({"kitty"}));

  // A line split across writes, events of other kinds, a title with commas,
  // the same application again, no window.
  ASSERT_TRUE(m_compositor.Send("openwindow>>80a1,1,firefox,Mozilla\nactivewindow>>fire"));
  ASSERT_TRUE(m_compositor.Send("fox,Mozilla, Firefox, and more\nactivewindowv2>>80a1\n"));
  ASSERT_TRUE(m_compositor.Send("activewindow>>firefox,Another tab\nactivewindow>>,\n"));
  WaitForIds(3);
  ASSERT_TRUE(m_compositor.Send("activewindow>>steam_app_570,Dota 2\n"));
  EXPECT_EQ(WaitForIds(4), Ids({"kitty", "firefox", "", "steam_app_570"}));

  EXPECT_TRUE(MainContextSleepsUntilWoken()) << "the watcher polls or left events unread";
  EXPECT_EQ(m_told.size(), 4u);
}

// The session's watcher is the compositor's when its IPC answers, not the X
// display's, which would not see native Wayland windows.
TEST_F(HyprlandFocus, IsTheSessionsWatcherWhenTheCompositorAnswers) {
  m_watcher = CreateFocusWatcher([this](const std::string& id) { m_told.push_back(id); });
  ASSERT_NE(m_watcher, nullptr);
  ASSERT_TRUE(m_compositor.AcceptEvents());
  EXPECT_EQ(WaitForIds(1), Ids({"kitty"}));
}

// The request for the first focus would answer what the event already told.
TEST_F(HyprlandFocus, AnEventBeforeTheFirstReadIsNotFollowedByAnOlderFocus) {
  m_compositor.Answer("j/activewindow", R"({"class":"Older"})");
  Watch();
  ASSERT_TRUE(m_compositor.Send("activewindow>>Alpha,A\n"));
  EXPECT_EQ(WaitForIds(1), Ids({"Alpha"}));
  EXPECT_TRUE(MainContextSleepsUntilWoken());
  EXPECT_EQ(m_told, Ids({"Alpha"}));
}

TEST_F(HyprlandFocus, NoActiveWindowOrNoAnswerAtTheStartReadsAsNone) {
  for (const char* answer :
       std::initializer_list<const char*>{"{}", R"({"class":""})", "not json", "", nullptr}) {
    SCOPED_TRACE(answer ? answer : "no answer");
    m_compositor.Answer("j/activewindow", Reply(answer));
    m_told.clear();
    Watch();
    EXPECT_EQ(WaitForIds(1), Ids({""}));
    ASSERT_TRUE(m_compositor.Send("activewindow>>Alpha,A\n"));
    EXPECT_EQ(WaitForIds(2), Ids({"", "Alpha"}));
  }
}

// What the watcher cannot follow drops the connection: it tells that no
// application is known to have the focus (lines before still count), connects
// again and asks for the focus once more.
TEST_F(HyprlandFocus, DropsWhatItCannotReadOrAClosedSocketAndTellsTheFocusAgain) {
  struct Case {
    const char* name;
    std::string bytes;
    Ids told;
  };
  const Case cases[] = {
      {"closed", "", {"kitty", ""}},
      {"closed after a change", "activewindow>>Alpha,A\n", {"kitty", "Alpha", ""}},
      {"no separator", "activewindow>>Alpha,A\ngarbage\n", {"kitty", "Alpha", ""}},
      {"no comma", "activewindow>>Alpha\n", {"kitty", ""}},
      {"oversized", "activewindow>>" + std::string(1 << 21, 'a'), {"kitty", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_told.clear();
    m_compositor.Answer("j/activewindow", R"({"class":"kitty"})");
    Watch();
    WaitForIds(1);
    // The compositor may write more than the socket holds: from a thread.
    std::thread writer([&] {
      m_compositor.Send(c.bytes);
      m_compositor.CloseEvents();
    });
    EXPECT_EQ(WaitForIds(c.told.size()), c.told);
    writer.join();
    m_compositor.Answer("j/activewindow", R"({"class":"Beta"})");
    Ids again = c.told;
    again.push_back("Beta");
    EXPECT_EQ(WaitForIds(again.size()), again);
    // The new connection's events are followed.
    ASSERT_TRUE(m_compositor.AcceptEvents());
    ASSERT_TRUE(m_compositor.Send("activewindow>>Gamma,G\n"));
    again.push_back("Gamma");
    EXPECT_EQ(WaitForIds(again.size()), again);
    EXPECT_TRUE(MainContextSleepsUntilWoken()) << "the watcher polls while connected";
    m_watcher.reset();
  }
}

// A compositor that restarts is waited for with growing pauses, and its
// focus told once it answers.
TEST_F(HyprlandFocus, TellsTheFocusOfACompositorThatRestarts) {
  const TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  auto compositor = std::make_unique<FakeHyprland>(runtime.path(), kSignature);
  compositor->Answer("j/activewindow", R"({"class":"kitty"})");
  m_watcher = CreateHyprlandFocusWatcher([this](const std::string& id) { m_told.push_back(id); });
  ASSERT_NE(m_watcher, nullptr);
  ASSERT_TRUE(compositor->AcceptEvents());
  WaitForIds(1);
  compositor.reset();
  EXPECT_EQ(WaitForIds(2), Ids({"kitty", ""}));
  EXPECT_FALSE(MainContextSleepsUntilWoken()) << "nothing will try again";
  compositor = std::make_unique<FakeHyprland>(runtime.path(), kSignature);
  compositor->Answer("j/activewindow", R"({"class":"Alpha"})");
  EXPECT_EQ(WaitForIds(3), Ids({"kitty", "", "Alpha"}));
  m_watcher.reset();
}

TEST_F(HyprlandFocus, TheHandlerMayEndTheWatcher) {
  m_watcher = CreateHyprlandFocusWatcher([this](const std::string& id) {
    m_told.push_back(id);
    if (id == "Alpha") m_watcher.reset();
  });
  ASSERT_NE(m_watcher, nullptr);
  ASSERT_TRUE(m_compositor.AcceptEvents());
  WaitForIds(1);
  ASSERT_TRUE(m_compositor.Send("activewindow>>Alpha,A\nactivewindow>>Beta,B\n"));
  EXPECT_EQ(WaitForIds(2), Ids({"kitty", "Alpha"}));
  EXPECT_EQ(m_watcher, nullptr);
  EXPECT_TRUE(MainContextSleepsUntilWoken());
  EXPECT_EQ(m_told.size(), 2u);
}

TEST_F(HyprlandFocus, ListsEachMappedApplicationOnceWithItsTitleAndDesktopIcon) {
  const std::string own = std::to_string(getpid());
  m_compositor.Answer("j/clients", R"([
    {"class":"Alpha","title":"First window","pid":101,"mapped":true,"hidden":false},
    {"class":"Tervane","title":"Tervane","pid":)" +
                                       own + R"(,"mapped":true,"hidden":false},
    {"class":"Alpha","title":"Another window","pid":101,"mapped":true,"hidden":false},
    {"class":"Ghost","title":"Unmapped","pid":102,"mapped":false,"hidden":false},
    {"class":"","title":"No class","pid":103,"mapped":true,"hidden":false},
    {"class":"Beta","title":"","pid":104,"mapped":true,"hidden":true},
    "not a client",
    {"class":"Gamma","title":"Zweites Fenster \u00fc","pid":105,"mapped":true,"hidden":false}
  ])");
  Watch();
  const std::vector<AppWindow> list = m_watcher->ListWindows();
  ASSERT_EQ(list.size(), 3u);
  const char* const expected[][2] = {
      {"Alpha", "First window"}, {"Beta", "Beta"}, {"Gamma", "Zweites Fenster \xC3\xBC"}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].app_id, expected[i][0]);
    EXPECT_EQ(list[i].title, expected[i][1]);
  }
  // Alpha is found by its lower-case entry, which has an icon file; Beta's entry names an
  // icon no theme has; Gamma has no entry. The file is decoded later, off the UI thread.
  EXPECT_EQ(list[0].icon_file, DataFolder().File("alpha.png"));
  EXPECT_TRUE(list[0].icon_argb.empty());
  const ArgbIcon icon = DecodeIconFile(list[0].icon_file, 32);
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.argb, std::vector<std::uint32_t>(32 * 32, kIconColour));
  EXPECT_EQ(list[1].icon_file, "");
  EXPECT_EQ(list[2].icon_file, "");
  EXPECT_EQ(list[2].icon_width, 0);
}

TEST_F(HyprlandFocus, ABadOrMissingClientListIsEmpty) {
  Watch();
  // Nesting this deep would exhaust the stack of json-glib's recursive parser.
  const std::string endless_brackets(1 << 17, '[');
  for (const char* answer : std::initializer_list<const char*>{"[", R"({"class":"Alpha"})", "",
                                                               nullptr, endless_brackets.c_str()}) {
    SCOPED_TRACE(answer ? std::string(answer).substr(0, 20) : "no answer");
    m_compositor.Answer("j/clients", Reply(answer));
    EXPECT_TRUE(m_watcher->ListWindows().empty());
  }
}

TEST(HyprlandFocusWatcher, FindsTheInstanceOrIsNull) {
  const TempDir runtime;
  const TempDir empty;
  setenv("HYPRLAND_INSTANCE_SIGNATURE", "v0_null_test", 1);
  setenv("XDG_RUNTIME_DIR", empty.path().c_str(), 1);
  EXPECT_EQ(CreateHyprlandFocusWatcher([](const std::string&) {}), nullptr) << "no socket";
  {
    // Older versions keep the sockets under /tmp/hypr.
    const std::string signature = "tervane-test-" + std::to_string(getpid());
    const FakeHyprland old("/tmp", signature);
    setenv("HYPRLAND_INSTANCE_SIGNATURE", signature.c_str(), 1);
    EXPECT_NE(CreateHyprlandFocusWatcher([](const std::string&) {}), nullptr);
    std::error_code ignored;
    std::filesystem::remove_all("/tmp/hypr/" + signature, ignored);
  }
  const FakeHyprland current(runtime.path(), "v0_null_test");
  setenv("HYPRLAND_INSTANCE_SIGNATURE", "v0_null_test", 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_NE(CreateHyprlandFocusWatcher([](const std::string&) {}), nullptr);
  unsetenv("HYPRLAND_INSTANCE_SIGNATURE");
  EXPECT_EQ(CreateHyprlandFocusWatcher([](const std::string&) {}), nullptr) << "no variable";
}

}  // namespace
