// The names the current XKB layout gives keys, read through GDK under a private Xvfb: printable
// keys by what they type, others and the whole keypad by their keysym names, and a switched
// layout names the same key anew. Without a display, the kernel's names.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <memory>

#include "platform/key_names.h"
#include "qorui_gtk/xvfb_session.h"

namespace {

TEST(LayoutKeyNames, WithoutADisplayTheKernelNamesKeys) {
  if (gdk_display_get_default()) GTEST_SKIP() << "a display is open in this process";
  const std::unique_ptr<KeyNames> names = MakeLayoutKeyNames();
  EXPECT_EQ(names->LayoutKeyName(KEY_ENTER), "ENTER");
  EXPECT_EQ(names->LayoutKeyName(KEY_A), "A");
}

TEST(LayoutKeyNames, TheDisplaysLayoutNamesKeysAndFollowsASwitch) {
  for (const char* tool : {"Xvfb", "setxkbmap"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  ASSERT_NE(SharedXvfb(), nullptr) << "Xvfb did not start";
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  ASSERT_EQ(std::system("setxkbmap us"), 0);
  const std::unique_ptr<KeyNames> names = MakeLayoutKeyNames();
  struct Case {
    int code;
    const char* name;
  };
  for (const Case& c :
       {Case{KEY_A, "A"}, Case{KEY_1, "1"}, Case{KEY_MINUS, "-"}, Case{KEY_ENTER, "Return"},
        Case{KEY_PAGEUP, "Page_Up"}, Case{KEY_KP7, "KP_7"}, Case{KEY_KPPLUS, "KP_Add"},
        Case{KEY_KPENTER, "KP_Enter"}}) {
    EXPECT_EQ(names->LayoutKeyName(c.code), c.name) << c.code;
  }

  ASSERT_EQ(std::system("setxkbmap de"), 0);
  // GDK learns of the new keymap from the server's notice.
  for (int i = 0; i < 50 && names->LayoutKeyName(KEY_Y) != "Z"; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(20000);
  }
  EXPECT_EQ(names->LayoutKeyName(KEY_Y), "Z");
  EXPECT_EQ(names->LayoutKeyName(KEY_A), "A");
}

}  // namespace
