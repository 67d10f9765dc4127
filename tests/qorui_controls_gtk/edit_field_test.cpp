// MEdit on the desktop host: under a private Xvfb, a click opens the GtkEntry
// over the field, typed text and a CJK string pasted from the clipboard
// reach the control (26), and Return or a press elsewhere ends the edit (29);
// the entry wears the skin's colours, and closing its window warns nothing.
// Every key also reaches the window as WM_INPUT with its kernel key code.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "QorUI/buttons.h"
#include "QorUI/controls.h"
#include "QorUI/edit.h"
#include "QorUI/gtk_host.h"
#include "QorUI/manager.h"
#include "qorui/probe.h"
#include "qorui/test_support.h"
#include "qorui_gtk/xvfb_session.h"

namespace {

// Every GLib/GTK warning or critical of the process, kept for the checks;
// each still reaches the default writer.
class GLibWarnings {
 public:
  static void Install() {
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(&GLibWarnings::Write, nullptr, nullptr); });
  }
  static std::vector<std::string> Take() {
    std::lock_guard lock(s_lock);
    return std::exchange(s_messages, {});
  }

 private:
  static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize n,
                                gpointer data) {
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
      std::string text;
      for (gsize i = 0; i < n; ++i)
        if (std::string(fields[i].key) == "MESSAGE" && fields[i].length < 0)
          text = static_cast<const char*>(fields[i].value);
      std::lock_guard lock(s_lock);
      s_messages.push_back(text);
    }
    return g_log_writer_default(level, fields, n, data);
  }
  static inline std::mutex s_lock;  // guards s_messages (GLib may log from any thread)
  static inline std::vector<std::string> s_messages;
};

// Screen pixels of a rectangle (screen coordinates) whose colour is within
// `tolerance` of `color` on every channel.
int ScreenPixelsNear(const CRect& r, ARGB color, int tolerance = 24) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.left, r.top,
                                               r.Width(), r.Height());
  if (!shot) return -1;
  const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_read_pixels(shot);
  int n = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      if (NearColor(MakeArgb(255, p[0], p[1], p[2]), color | 0xFF000000u, tolerance)) ++n;
    }
  g_object_unref(shot);
  return n;
}

}  // namespace

class EditFieldGtkTest : public ::testing::Test {
 protected:
  // One X server for the suite; every test starts the program's way with a
  // host of its own.
  static void SetUpTestSuite() {
    for (const char* tool : {"Xvfb", "xdotool", "xclip"})
      if (!HaveTool(tool)) s_missing = tool;
    if (!s_missing.empty() || !s_xvfb.Start()) return;
    setenv("DISPLAY", s_xvfb.Display().c_str(), 1);
    GLibWarnings::Install();
  }

  void SetUp() override {
    if (!s_missing.empty()) GTEST_SKIP() << s_missing << " is not installed";
    ASSERT_FALSE(s_xvfb.Display().empty()) << "Xvfb did not start";
    auto gtk = CreateGtkHost();
    ASSERT_NE(gtk, nullptr) << "cannot open " << s_xvfb.Display();
    host = gtk.get();
    Host::Install(std::move(gtk));
    Manager::InitGdiplus();
    RegisterControls();
    dlg.build = [this](TestDialog& d) {
      edit = dynamic_cast<MEdit*>(d.CreateControl("MEdit", 213, CRect(40, 40, 300, 70), ""));
      edit->SetImage("img_editbox.png", 4);
      button =
          dynamic_cast<MButton*>(d.CreateControl("MButton", 5, CRect(40, 120, 160, 150), "OK"));
    };
    ASSERT_NE(dlg.Create(0, "Edit Field Test", 0x80B, 0, CRect(100, 100, 500, 300)), 0u);
    // A blinking caret would come and go under the pixel checks.
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    GLibWarnings::Take();
    ASSERT_NE(edit, nullptr);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(Drive("xdotool search --sync --onlyvisible --name 'Edit Field Test' | head -1",
                      nullptr, &m_wid));
    ASSERT_FALSE(m_wid.empty());
  }
  void TearDown() override {
    if (!host) return;
    dlg.DestroyWindow();
    EXPECT_EQ(GLibWarnings::Take(), std::vector<std::string>{});
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
  }

  bool Drive(const std::string& command, std::function<bool()> until = nullptr,
             std::string* output = nullptr) {
    return ::Drive(host, command, std::move(until), output);
  }
  std::string Click(int x, int y) const { return ClickAt(m_wid, x, y); }
  int Count(UINT id, UINT code) const {
    const std::vector<UINT> codes = dlg.Codes(id);
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }

  Host* host = nullptr;
  TestDialog dlg;
  MEdit* edit = nullptr;
  MButton* button = nullptr;

 private:
  static inline Xvfb s_xvfb;
  static inline std::string s_missing;
  std::string m_wid;
};

TEST_F(EditFieldGtkTest, TypedAndPastedTextReachesTheControl) {
  ASSERT_TRUE(Drive(Click(100, 55), [&] { return edit->IsEditing(); }));
  EXPECT_EQ(Count(213, kNotifyEditBegan), 1);

  ASSERT_TRUE(Drive("xdotool type --delay 40 'abc'", [&] { return edit->GetEditText() == "abc"; }))
      << edit->GetEditText();
  EXPECT_EQ(Count(213, kNotifyEditChanged), 3);

  const std::string cjk = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";  // 你好世界
  // xclip stays behind to serve the clipboard: its output must not hold the pipe.
  ASSERT_TRUE(Drive("printf '" + cjk + "' | xclip -selection clipboard >/dev/null 2>&1 && " +
                        "xdotool key --clearmodifiers ctrl+v",
                    [&] { return edit->GetEditText() == "abc" + cjk; }))
      << edit->GetEditText();

  ASSERT_TRUE(Drive("xdotool key Return", [&] { return !edit->IsEditing(); }));
  EXPECT_EQ(Count(213, kNotifyEditEnded), 1);
  EXPECT_EQ(edit->GetEditText(), "abc" + cjk);
}

TEST_F(EditFieldGtkTest, PressOnAnotherControlEndsTheEdit) {
  ASSERT_TRUE(Drive(Click(100, 55), [&] { return edit->IsEditing(); }));
  ASSERT_TRUE(Drive("xdotool type --delay 40 'x'", [&] { return edit->GetEditText() == "x"; }));
  ASSERT_TRUE(Drive(Click(100, 135), [&] { return Count(5, kNotifyClicked) == 1; }));
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_EQ(Count(213, kNotifyEditEnded), 1);
  EXPECT_EQ(edit->GetEditText(), "x");
}

TEST_F(EditFieldGtkTest, EntryWearsTheSkinsCaretAndSelection) {
  edit->SetEditText("Select me");
  ASSERT_TRUE(Drive(Click(100, 55), [&] { return edit->IsEditing(); }));
  Drive("sleep 0.3");
  CRect field = edit->GetTextArea();
  field.OffsetRect(dlg.GetWindowRect().TopLeft());
  // All of the text is selected when the entry opens: the soft accent, never
  // the theme's blue.
  EXPECT_GT(ScreenPixelsNear(field, 0xFF2A8F8B, 8), 100);
  EXPECT_EQ(ScreenPixelsNear(field, 0xFF3584E4, 40), 0);
  ASSERT_TRUE(Drive("xdotool key End"));
  Drive("sleep 0.3");
  EXPECT_EQ(ScreenPixelsNear(field, 0xFF2A8F8B, 8), 0);
  EXPECT_GE(ScreenPixelsNear(field, 0xFF36CFC6, 8), 8) << "the caret is the accent colour";
}

TEST_F(EditFieldGtkTest, ClosingTheWindowOfAnOpenedEntryWarnsNothing) {
  // An entry the dialog keeps beside its controls outlives the window.
  std::unique_ptr<TextEntry> kept = dlg.GetPaintManager().CreateTextEntry();
  ASSERT_NE(kept, nullptr);
  kept->SetRect(CRect(40, 80, 300, 110));
  kept->Show(true);
  ASSERT_TRUE(Drive(Click(100, 55), [&] { return edit->IsEditing(); }));
  ASSERT_TRUE(Drive("xdotool type --delay 40 'x'", [&] { return edit->GetEditText() == "x"; }));
  // Closed from the button's notification, as a dialog's close button does.
  dlg.on_message = [&](UINT id, UINT code) {
    if (id == 5 && code == kNotifyClicked) dlg.DestroyWindow();
  };
  ASSERT_TRUE(Drive(Click(100, 135), [&] { return !dlg.GetSafeHwnd(); }));
  Drive("sleep 0.1");
  kept.reset();
  EXPECT_EQ(GLibWarnings::Take(), std::vector<std::string>{});
}

TEST_F(EditFieldGtkTest, KeysReachTheWindowWithTheirKernelCodesAlsoWhileTheEntryTypes) {
  constexpr LPARAM kKernelKeyA = 30;
  ASSERT_TRUE(Drive(Click(100, 55), [&] { return edit->IsEditing(); }));
  ASSERT_TRUE(Drive("xdotool key a", [&] { return dlg.keys.size() >= 2; }));
  EXPECT_EQ(edit->GetEditText(), "a") << "the entry still types";
  ASSERT_EQ(dlg.keys.size(), 2u);
  EXPECT_EQ(dlg.keys[0].wParam, static_cast<WPARAM>(WM_KEYDOWN));
  EXPECT_EQ(dlg.keys[0].lParam, kKernelKeyA);
  EXPECT_EQ(dlg.keys[1].wParam, static_cast<WPARAM>(WM_KEYUP));
  EXPECT_EQ(dlg.keys[1].lParam, kKernelKeyA);
}
