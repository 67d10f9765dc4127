/*
 * Checks dialog windows: the result and owner state of modal runs, creation and destruction, quit
 * messages, centring, resizing and keyboard rules. Modal cases act from inside ShowModal through
 * the host's idle handler, guarded by an acted flag so the closing step runs once, and clear the
 * handler afterwards. Positions are checked in screen pixels against a work area set on host.
 */
#include "QorUI/dialog.h"

#include <gtest/gtest.h>

#include "QorUI/manager.h"
#include "probe.h"

using DialogTest = HeadlessTest;

TEST_F(DialogTest, ModalResultIsTheClosingCode) {
  struct Case {
    const char* how;
    std::function<void(TestDialog&, HeadlessHost&)> close;
    UINT result;
  };
  // A host close gives 0, a WM_CLOSE carries its wParam 42 out as the result, and DoClose counts
  // as IDCANCEL.
  const Case cases[] = {
      {"DoOK", [](TestDialog& d, HeadlessHost&) { d.DoOK(); }, IDOK},
      {"DoCancel", [](TestDialog& d, HeadlessHost&) { d.DoCancel(); }, IDCANCEL},
      {"DoClose", [](TestDialog& d, HeadlessHost&) { d.DoClose(); }, IDCANCEL},
      {"DoYes", [](TestDialog& d, HeadlessHost&) { d.DoYes(); }, IDYES},
      {"DoNo", [](TestDialog& d, HeadlessHost&) { d.DoNo(); }, IDNO},
      {"system close", [](TestDialog& d, HeadlessHost& h) { h.CloseWindow(d.GetSafeHwnd()); }, 0},
      {"WM_CLOSE 42", [](TestDialog& d, HeadlessHost&) { d.PostMessageW(WM_CLOSE, 42, 0); }, 42},
  };
  for (const Case& c : cases) {
    TestDialog owner;
    Open(owner);
    TestDialog dlg;
    ASSERT_NE(dlg.Create(owner.GetSafeHwnd(), CRect(0, 0, 200, 100)), 0u);
    bool owner_disabled = false;
    bool acted = false;
    host->SetIdleHandler([&] {
      if (acted) return false;
      acted = true;
      // Sampled inside the modal loop, before closing, to show the owner was disabled while the
      // dialog ran.
      owner_disabled = !owner.IsWindowEnabled();
      c.close(dlg, *host);
      return true;
    });
    EXPECT_EQ(dlg.ShowModal(), c.result) << c.how;
    EXPECT_TRUE(owner_disabled) << c.how;
    EXPECT_TRUE(owner.IsWindowEnabled()) << c.how;
    // However the run ended, the dialog is left without a window.
    EXPECT_EQ(dlg.GetSafeHwnd(), 0u);
    // The handler captures this iteration's dialog and case by reference, so it must not outlive
    // them.
    host->SetIdleHandler(nullptr);
  }
}

// A window learns when it is disabled and enabled again (a modal dialog over it), so that work
// held back meanwhile can go on; setting the state it already has tells nothing.
TEST_F(DialogTest, TheOwnerOfAModalDialogIsToldItIsDisabledAndEnabledAgain) {
  TestDialog owner;
  Open(owner);
  owner.EnableWindow(1);
  // Enabling a window that is already enabled records nothing.
  EXPECT_TRUE(owner.enables.empty());
  TestDialog dlg;
  ASSERT_NE(dlg.Create(owner.GetSafeHwnd(), CRect(0, 0, 200, 100)), 0u);
  std::vector<int> during;
  bool acted = false;
  host->SetIdleHandler([&] {
    if (acted) return false;
    acted = true;
    during = owner.enables;
    dlg.DoOK();
    return true;
  });
  dlg.ShowModal();
  host->SetIdleHandler(nullptr);
  // One disable while the dialog ran, then one enable after it ended.
  EXPECT_EQ(during, std::vector<int>{0});
  EXPECT_EQ(owner.enables, (std::vector<int>{0, 1}));
}

TEST_F(DialogTest, WindowlessModalAndRepeatedCreate) {
  TestDialog never;
  EXPECT_EQ(never.ShowModal(), kModalNoWindow);
  TestDialog dlg;
  const HWND first = dlg.Create(0, CRect(0, 0, 300, 200));
  EXPECT_NE(first, 0u);
  // A second Create returns the first handle and ignores the new rectangle, as init_client shows.
  EXPECT_EQ(dlg.Create(0, CRect(0, 0, 10, 10)), first);
  EXPECT_EQ(dlg.init_client, CRect(0, 0, 300, 200));
  // Created windows are undecorated: caption and sizing frame are stripped.
  EXPECT_EQ(dlg.GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
  EXPECT_EQ(dlg.SetIcon("no/such/icon.png"), 0);
  dlg.DestroyWindow();
  // After DestroyWindow the length query fails with -1, and SetIcon fails as well.
  EXPECT_EQ(dlg.GetWindowTextLengthW(), -1);
  EXPECT_EQ(dlg.SetIcon("icon.png"), 0);
  EXPECT_EQ(MWindow::FromHandle(first), nullptr);
}

TEST_F(DialogTest, PostQuitEndsNestedLoopsAndTheMainLoop) {
  TestDialog dlg;
  dlg.Create(0, CRect(0, 0, 100, 100));
  host->SetIdleHandler([] {
    PostQuitMessage(3);
    return true;
  });
  // A quit posted inside the modal loop ends it with 0 but leaves the window; the quit code 3
  // still reaches Manager::MessageLoop, which returns it.
  EXPECT_EQ(dlg.ShowModal(), 0u);
  EXPECT_NE(dlg.GetSafeHwnd(), 0u);  // the window is still there
  EXPECT_EQ(Manager::MessageLoop(), 3);
  host->SetIdleHandler(nullptr);
}

TEST_F(DialogTest, CenterWindowStaysInsideTheWorkArea) {
  struct Case {
    CRect work;
    CSize size;
    CRect ref;  // empty: no reference window
    CPoint expected;
  };
  // Worked rows: on the work area, (1920 - 400) / 2 = 760 and (1040 - 300) / 2 = 370; on the
  // reference, its centre (1400, 800) less half the size gives (1200, 650); the third centre
  // (1800, 965) would give (1600, 815), pulled back to 1920 - 400 = 1520 and 1040 - 300 = 740.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {400, 300}, {}, {760, 370}},
      {{0, 0, 1920, 1040}, {400, 300}, {1000, 600, 1800, 1000}, {1200, 650}},
      // The reference's centre would push the window past the right and bottom edges.
      {{0, 0, 1920, 1040}, {400, 300}, {1700, 900, 1900, 1030}, {1520, 740}},
      // Larger than the work area: its top-left.
      {{100, 50, 1000, 700}, {1280, 720}, {}, {100, 50}},
  };
  for (const Case& c : cases) {
    host->SetWorkArea(c.work);
    TestDialog ref;
    if (!c.ref.IsRectEmpty()) {
      ref.Create(0, c.ref);
      ref.ShowWindow(SW_SHOW);
    }
    TestDialog dlg;
    // Created away from its target so the position comes from CenterWindow alone.
    dlg.Create(0, CRect(CPoint(5, 5), c.size));
    dlg.CenterWindow(c.ref.IsRectEmpty() ? nullptr : &ref);
    EXPECT_EQ(dlg.GetWindowRect(), CRect(c.expected, c.size));
  }
}

TEST_F(DialogTest, SizeChangesReachUISizeAndRepaint) {
  TestDialog dlg;
  const HWND hwnd = Open(dlg, CSize(200, 100));
  dlg.MoveWindow(10, 10, 300, 150);
  // The new client size reaches the dialog at once; the screen surface takes the new width only
  // after the pump.
  ASSERT_FALSE(dlg.sized.empty());
  EXPECT_EQ(dlg.sized.back(), CRect(0, 0, 300, 150));
  host->Pump();
  EXPECT_EQ(host->Window(hwnd)->Screen().Width(), 300);
}

TEST_F(DialogTest, AltF4NeverReachesTheWindow) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 50, 50), 0xFF000000); };
  const HWND hwnd = Open(dlg);
  host->SetModifiers(MK_ALT);
  host->KeyDown(hwnd, VK_F4);
  // With Alt held, F4 never reaches the control; pressed alone it does.
  EXPECT_TRUE(p->keys.empty());
  host->SetModifiers(0);
  host->KeyDown(hwnd, VK_F4);
  EXPECT_EQ(p->keys, std::vector<UINT>{VK_F4});
}

TEST_F(DialogTest, ReturnAndEscapePressTheDefaultAndCancelButtons) {
  TestDialog dlg;
  Probe *ok = nullptr, *other = nullptr;
  dlg.build = [&](TestDialog& d) {
    ok = d.AddProbe(1, CRect(0, 0, 50, 50), 0xFF000000);
    d.AddProbe(2, CRect(60, 0, 110, 50), 0xFF000000);
    other = d.AddProbe(3, CRect(120, 0, 170, 50), 0xFF000000);
  };
  const HWND hwnd = Open(dlg);
  // What each key made the buttons report, key-down notices left out.
  auto pressed = [&] {
    std::vector<Notice> seen;
    for (const Notice& n : dlg.notices)
      if (n.code != kNotifyKeyDown) seen.push_back(n);
    dlg.notices.clear();
    return seen;
  };
  const std::vector<Notice> none;
  host->KeyDown(hwnd, VK_RETURN);
  host->KeyDown(hwnd, VK_ESCAPE);
  EXPECT_EQ(pressed(), none) << "a window that names no buttons has no dialog keys";

  dlg.SetDefaultButton(1);
  dlg.SetCancelButton(2);
  host->KeyDown(hwnd, VK_RETURN);
  EXPECT_EQ(pressed(), (std::vector<Notice>{{1, kNotifyPressed, 0, 0}, {1, kNotifyClicked, 0, 0}}));
  host->KeyDown(hwnd, VK_ESCAPE);
  EXPECT_EQ(pressed(), (std::vector<Notice>{{2, kNotifyPressed, 0, 0}, {2, kNotifyClicked, 0, 0}}));

  // Return goes to the controls first, and one that handles it keeps the default button from being
  // pressed.
  other->handled_key = VK_RETURN;
  host->KeyDown(hwnd, VK_RETURN);
  EXPECT_EQ(pressed(), none) << "a control that takes Return keeps it";
  other->handled_key = 0;
  host->SetModifiers(MK_CONTROL);
  host->KeyDown(hwnd, VK_RETURN);
  host->SetModifiers(0);
  EXPECT_EQ(pressed(), none) << "Ctrl+Return is another key";
  ok->SetEnabled(0);
  host->KeyDown(hwnd, VK_RETURN);
  EXPECT_EQ(pressed(), none) << "a disabled default button is not pressed";
}

TEST_F(DialogTest, BringToTopRestoresAMinimisedWindow) {
  TestDialog dlg;
  const HWND hwnd = Open(dlg);
  dlg.OnMinimize();
  EXPECT_TRUE(dlg.IsIconic());
  dlg.BringToTop();
  EXPECT_FALSE(dlg.IsIconic());
  EXPECT_TRUE(host->Window(hwnd)->IsActive());
}

TEST_F(DialogTest, LayeredSetInInitUIGivesTheWindowAlphaUntilItIsShown) {
  TestDialog dlg;
  // Set from the build callback, which runs during Create, so the window is made with alpha from
  // the start.
  dlg.build = [](TestDialog& d) { d.SetLayeredWindow(1); };
  const HWND hwnd = dlg.Create(0, "Layered", 0x80B, 0, CRect(100, 100, 300, 200));
  EXPECT_TRUE(host->Window(hwnd)->HasAlpha());
  dlg.ShowWindow(SW_SHOW);
  dlg.SetLayeredWindow(0);  // too late: the visual stays
  EXPECT_TRUE(host->Window(hwnd)->HasAlpha());

  TestDialog plain;
  const HWND opaque = plain.Create(0, "Plain", 0x80B, 0, CRect(100, 100, 300, 200));
  EXPECT_FALSE(host->Window(opaque)->HasAlpha());
}
