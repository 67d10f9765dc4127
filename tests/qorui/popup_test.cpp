// What closes popups (drop-downs, menus): another one opening, a press
// outside them, Escape, and the program losing the activation; and where the
// keys go while one is open.
#include <gtest/gtest.h>

#include "QorUI/popup_wnd.h"
#include "probe.h"

namespace {

// Records the keys and presses that reach it.
class TestPopup : public MPopupWnd {
 public:
  int destroyed = 0;
  std::vector<UINT> keys;
  int presses = 0;
  void PostNcDestroy() override { ++destroyed; }
  LRESULT OnKeyDown(UINT key, UINT, UINT) override {
    keys.push_back(key);
    return 0;
  }
  LRESULT OnLButtonDown(UINT, CPoint) override {
    ++presses;
    return 0;
  }
};

class PopupTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    owner.build = [this](TestDialog& d) {
      probe = d.AddProbe(1, CRect(0, 0, 400, 300), 0xFF000000);
    };
    owner_hwnd = Open(owner);
  }
  HWND Show(TestPopup& popup, HWND parent, CPoint at) {
    const HWND hwnd = popup.Create(parent, CRect(at, CSize(100, 100)));
    popup.ShowWindow(SW_SHOW);
    host->Pump();
    return hwnd;
  }

  TestDialog owner;
  Probe* probe = nullptr;
  HWND owner_hwnd = 0;
};

TEST_F(PopupTest, OpeningASecondPopupClosesTheFirstButNotTheOneItWasOpenedFrom) {
  TestPopup combo, other, menu, submenu;
  Show(combo, owner_hwnd, CPoint(120, 120));
  Show(other, owner_hwnd, CPoint(300, 120));
  EXPECT_EQ(combo.GetSafeHwnd(), 0u);
  EXPECT_EQ(combo.destroyed, 1);

  const HWND menu_hwnd = Show(menu, owner_hwnd, CPoint(120, 300));
  EXPECT_EQ(other.GetSafeHwnd(), 0u);
  Show(submenu, menu_hwnd, CPoint(220, 300));
  EXPECT_NE(menu.GetSafeHwnd(), 0u) << "a submenu keeps its menu open";
  EXPECT_NE(submenu.GetSafeHwnd(), 0u);
}

TEST_F(PopupTest, APressOutsideClosesThePopupsAndGoesNoFurther) {
  TestPopup menu, submenu;
  const HWND menu_hwnd = Show(menu, owner_hwnd, CPoint(120, 120));
  Show(submenu, menu_hwnd, CPoint(220, 120));

  host->Click(menu_hwnd, CPoint(10, 10));  // inside the menu: its submenu closes
  EXPECT_EQ(menu.presses, 1);
  EXPECT_NE(menu.GetSafeHwnd(), 0u);
  EXPECT_EQ(submenu.GetSafeHwnd(), 0u);

  host->Click(owner_hwnd, CPoint(50, 50));
  EXPECT_EQ(menu.GetSafeHwnd(), 0u);
  EXPECT_TRUE(probe->log.empty()) << "neither the press nor its release reached the control";
  host->Click(owner_hwnd, CPoint(50, 50));
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "up"}));

  // A press the popup receives at a point outside itself (while it holds the pointer).
  TestPopup again;
  const HWND again_hwnd = Show(again, owner_hwnd, CPoint(120, 120));
  host->Click(again_hwnd, CPoint(-30, 200));
  EXPECT_EQ(again.GetSafeHwnd(), 0u);
  EXPECT_EQ(again.presses, 0);
}

TEST_F(PopupTest, EscapeClosesTheNewestPopupAndOtherKeysGoToIt) {
  TestPopup menu, submenu;
  const HWND menu_hwnd = Show(menu, owner_hwnd, CPoint(120, 120));
  Show(submenu, menu_hwnd, CPoint(220, 120));
  // Without a window manager the keyboard belongs to the window under the pointer.
  host->KeyDown(owner_hwnd, VK_DOWN);
  EXPECT_EQ(submenu.keys, std::vector<UINT>{VK_DOWN});
  EXPECT_TRUE(probe->keys.empty());

  host->KeyDown(owner_hwnd, VK_ESCAPE);
  EXPECT_EQ(submenu.GetSafeHwnd(), 0u);
  EXPECT_NE(menu.GetSafeHwnd(), 0u);
  host->KeyDown(menu_hwnd, VK_ESCAPE);
  EXPECT_EQ(menu.GetSafeHwnd(), 0u);
  EXPECT_TRUE(probe->keys.empty());
  host->KeyDown(owner_hwnd, VK_ESCAPE);
  EXPECT_EQ(probe->keys, std::vector<UINT>{VK_ESCAPE})
      << "with no popup open Escape is the window's";
}

TEST_F(PopupTest, ThePopupsCloseWhenTheProgramLosesTheActivation) {
  TestPopup popup;
  const HWND hwnd = Show(popup, owner_hwnd, CPoint(120, 120));
  EXPECT_EQ(host->Window(hwnd)->Params().kind, WindowKind::kPopup);
  // The activation passing between the program's own windows (as it follows the pointer
  // when there is no window manager) keeps it open.
  host->ActivateWindow(owner_hwnd);
  host->ActivateWindow(hwnd);
  host->AdvanceTime(500);
  EXPECT_NE(popup.GetSafeHwnd(), 0u);

  host->ActivateWindow(0);  // another program's window
  host->AdvanceTime(100);
  EXPECT_EQ(popup.GetSafeHwnd(), 0u);
  EXPECT_EQ(popup.destroyed, 1);
}

TEST_F(PopupTest, PopupsGoWithTheWindowTheyWereOpenedOver) {
  TestPopup menu, submenu;
  const HWND menu_hwnd = Show(menu, owner_hwnd, CPoint(120, 300));
  Show(submenu, menu_hwnd, CPoint(220, 300));
  owner.DestroyWindow();
  host->Pump();
  EXPECT_EQ(menu.GetSafeHwnd(), 0u);
  EXPECT_EQ(submenu.GetSafeHwnd(), 0u);
  EXPECT_EQ(menu.destroyed, 1);
  EXPECT_EQ(submenu.destroyed, 1);
}

}  // namespace
