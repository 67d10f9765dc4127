// The GTK host under a private Xvfb: hosts installed one after another in
// one process each show their windows and deliver clicks; a window made
// layered before it is shown gets a visual with alpha; a dialog a menu item
// opens modally takes clicks, and the menu closes under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QorUI/controls.h"
#include "QorUI/gtk_host.h"
#include "QorUI/manager.h"
#include "QorUI/menu_wnd.h"
#include "qorui/probe.h"
#include "qorui_gtk/xvfb_session.h"

TEST(GtkHost, HostsInstalledInTurnEachShowTheirWindows) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  ASSERT_TRUE(SharedXvfb()) << "Xvfb did not start";

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("host " + std::to_string(round));
    auto gtk = CreateGtkHost();
    ASSERT_NE(gtk, nullptr);
    Host* host = gtk.get();
    Host::Install(std::move(gtk));
    Manager::InitGdiplus();
    RegisterControls();
    TestDialog dlg;
    dlg.build = [](TestDialog& d) { d.CreateControl("MButton", 5, CRect(20, 20, 140, 60), "OK"); };
    const std::string title = "Host round " + std::to_string(round);
    ASSERT_NE(dlg.Create(0, title.c_str(), 0x80B, 0, CRect(100, 100, 400, 300)), 0u);
    dlg.ShowWindow(SW_SHOW);
    std::string wid;
    Drive(host, "xdotool search --sync --onlyvisible --name '" + title + "' | head -1", nullptr,
          &wid);
    ASSERT_FALSE(wid.empty()) << "the window was not shown";
    EXPECT_TRUE(Drive(host, ClickAt(wid, 60, 40), [&] {
      const std::vector<UINT> codes = dlg.Codes(5);
      return std::find(codes.begin(), codes.end(), kNotifyClicked) != codes.end();
    }));
    // A wake-up still pending when the host goes must not reach its successor.
    host->Post([] {});
    dlg.DestroyWindow();
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
  }
}

TEST(GtkHost, WindowMadeLayeredBeforeItIsShownGetsAnAlphaVisual) {
  for (const char* tool : {"Xvfb", "xdotool", "xcompmgr", "xwininfo"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  ASSERT_TRUE(SharedXvfb()) << "Xvfb did not start";
  Compositor compositor;
  ASSERT_TRUE(compositor.Start());
  auto gtk = CreateGtkHost();
  ASSERT_NE(gtk, nullptr);
  Host* host = gtk.get();
  Host::Install(std::move(gtk));
  Manager::InitGdiplus();

  // GTK learns of the compositor from the display: wait until a window
  // created layered is given alpha.
  bool composited = false;
  for (int i = 0; i < 50 && !composited; ++i) {
    TestDialog probe;
    probe.Create(0, "probe", 0x80B, WS_EX_LAYERED, CRect(0, 0, 10, 10));
    composited = probe.GetNative() && probe.GetNative()->HasAlpha();
    probe.DestroyWindow();
    if (!composited) Drive(host, "sleep 0.1");
  }
  ASSERT_TRUE(composited) << "no compositor seen";

  struct Case {
    const char* title;
    int layered;
    const char* depth;
  };
  for (const Case& c : {Case{"Layered later", 1, "32"}, Case{"Opaque", 0, "24"}}) {
    SCOPED_TRACE(c.title);
    TestDialog dlg;
    dlg.build = [&](TestDialog& d) { d.SetLayeredWindow(c.layered); };
    ASSERT_NE(dlg.Create(0, c.title, 0x80B, 0, CRect(100, 100, 300, 200)), 0u);
    EXPECT_EQ(dlg.GetNative()->HasAlpha(), c.layered != 0);
    dlg.ShowWindow(SW_SHOW);
    std::string depth;
    Drive(host,
          "wid=$(xdotool search --sync --onlyvisible --name '" + std::string(c.title) +
              "' | head -1); xwininfo -id $wid | sed -n 's/.*Depth: *//p'",
          nullptr, &depth);
    EXPECT_EQ(depth, c.depth);
    dlg.DestroyWindow();
  }
  Manager::UnInitGdiplus();
  Host::Install(nullptr);
}

TEST(GtkHost, DialogAMenuItemOpensModallyTakesClicksAndTheMenuCloses) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  ASSERT_TRUE(SharedXvfb()) << "Xvfb did not start";
  auto gtk = CreateGtkHost();
  ASSERT_NE(gtk, nullptr);
  Host* host = gtk.get();
  Host::Install(std::move(gtk));
  Manager::InitGdiplus();
  RegisterControls();

  constexpr UINT kMenuCommand = WM_USER + 77;
  CommandOwner owner(kMenuCommand);
  ASSERT_NE(owner.Create(0, "Menu owner", 0x80B, 0, CRect(100, 100, 600, 500)), 0u);
  owner.ShowWindow(SW_SHOW);
  // As a user opens a menu: over the window, which without a window manager is what gives it
  // the activation; a program without it closes its menus.
  std::string owner_wid;
  Drive(host, "xdotool search --sync --onlyvisible --name 'Menu owner' | head -1", nullptr,
        &owner_wid);
  Drive(host, "xdotool mousemove --window " + owner_wid + " 40 40");
  auto* menu = new MenuWnd(&owner);
  ASSERT_EQ(menu->Create(owner.GetSafeHwnd(), CPoint(150, 150), kMenuCommand, "", 4, 180,
                         BACK_MODE_NORMAL),
            1);
  menu->AddMenu("Open", 301);
  const HWND menu_hwnd = menu->GetSafeHwnd();
  menu->ShowWindow(SW_SHOW);

  bool menu_open_under_dialog = true;
  bool dialog_clicked = false;
  UINT result = 0;
  owner.on_command = [&] {
    TestDialog dlg;
    dlg.build = [](TestDialog& d) { d.CreateControl("MButton", 5, CRect(20, 20, 140, 60), "OK"); };
    dlg.on_message = [&](UINT id, UINT code) {
      if (id != 5 || code != kNotifyClicked) return;
      dialog_clicked = true;
      dlg.DoOK();
    };
    ASSERT_NE(dlg.Create(owner.GetSafeHwnd(), "Opened from the menu", 0x80B, 0,
                         CRect(300, 200, 500, 350)),
              0u);
    const HWND dlg_hwnd = dlg.GetSafeHwnd();
    // A timer is a source of its own, so it fires in the modal loop even when
    // what is posted does not.
    UINT timer = 0;
    timer = host->AddTimer(10, [&] {
      host->RemoveTimer(timer);
      std::string wid;
      Drive(host, "xdotool search --sync --onlyvisible --name 'Opened from the menu' | head -1",
            nullptr, &wid);
      // Its window goes when the posted close arrives; it is hidden at once.
      const MWindow* under = MWindow::FromHandle(menu_hwnd);
      menu_open_under_dialog = under && under->IsWindowVisible();
      Drive(host, ClickAt(wid, 60, 40), [&] { return MWindow::FromHandle(dlg_hwnd) == nullptr; });
      if (MWindow::FromHandle(dlg_hwnd)) dlg.DestroyWindow();  // the loop must end either way
    });
    result = dlg.ShowModal();
  };

  std::string menu_wid;
  Drive(host, "xdotool search --sync --onlyvisible --name 'Menu Window' | head -1", nullptr,
        &menu_wid);
  ASSERT_FALSE(menu_wid.empty()) << "the menu was not shown";
  Drive(host, ClickAt(menu_wid, 50, 20), [&] { return result != 0 || dialog_clicked; });
  EXPECT_TRUE(dialog_clicked) << "the dialog's button took no click";
  EXPECT_EQ(result, static_cast<UINT>(IDOK)) << "the dialog's OK did not end its loop";
  EXPECT_FALSE(menu_open_under_dialog) << "the menu stayed open under the dialog";
  EXPECT_EQ(MWindow::FromHandle(menu_hwnd), nullptr);
  owner.DestroyWindow();
  Manager::UnInitGdiplus();
  Host::Install(nullptr);
}
