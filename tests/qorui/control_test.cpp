/*
 * Checks control behaviour inside dialogs opened by the fixture: ancestor visibility, lookup by
 * id, cursor names, double clicks, tooltips and their placement, and text-entry overlays. Most
 * tests fill probe pointers in the dialog's build callback, call Open for the window handle, then
 * drive pointer events through host and compare the probe logs or the dialog's notices. PlaceTip
 * is also checked on its own against a fixed work area.
 */
#include "QorUI/control.h"

#include <gtest/gtest.h>

#include "QorUI/paint_manager.h"
#include "QorUI/panel.h"
#include "QorUI/tip_placement.h"
#include "probe.h"

using ControlTest = HeadlessTest;

TEST_F(ControlTest, ParentVisibilityEndsAtTheDialog) {
  TestDialog dlg;
  Probe *outer = nullptr, *middle = nullptr, *leaf = nullptr;
  dlg.build = [&](TestDialog& d) {
    outer = d.AddProbe(1, CRect(0, 0, 100, 100), 0xFF000000);
    middle = static_cast<Probe*>(
        outer->AddChild(std::make_unique<Probe>(outer, 2, CRect(0, 0, 50, 50), 0xFF000000)));
    leaf = static_cast<Probe*>(
        middle->AddChild(std::make_unique<Probe>(middle, 3, CRect(0, 0, 20, 20), 0xFF000000)));
  };
  Open(dlg);
  struct Case {
    int outer, middle, expected;
  };
  // Rows are outer, middle, expected: the leaf counts as parent-visible only when every ancestor
  // up to the dialog is shown, so {0, 1, 0} fails on the outer panel although the leaf's direct
  // parent is visible.
  for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}, Case{0, 0, 0}}) {
    outer->SetVisible(c.outer);
    middle->SetVisible(c.middle);
    EXPECT_EQ(leaf->IsParentVisible(), c.expected) << c.outer << c.middle;
  }
  // The last row left outer itself hidden, yet it reports 1: only its ancestors count, and the
  // walk stops at the dialog.
  EXPECT_EQ(outer->IsParentVisible(), 1);
  // With no parent there is no dialog to end the walk at, and the answer is 0.
  Probe orphan(nullptr, 9, CRect(), 0);
  EXPECT_EQ(orphan.IsParentVisible(), 0);
}

TEST_F(ControlTest, GetControlSearchesControlsDepthFirstBeforeAreas) {
  Probe root(nullptr, 1, CRect(), 0);
  auto* c1 = root.AddChild(std::make_unique<Probe>(&root, 10, CRect(), 0));
  auto* deep = c1->AddChild(std::make_unique<Probe>(c1, 30, CRect(), 0));
  // Added through the two-argument AddChild with 0; even though it comes before later_dup, a match
  // inside c1's subtree is returned first.
  auto* area_dup = root.AddChild(std::make_unique<Probe>(&root, 30, CRect(), 0), 0);
  auto* later_dup = root.AddChild(std::make_unique<Probe>(&root, 30, CRect(), 0));
  EXPECT_EQ(root.GetControl(30), deep);  // subtree of the first child wins
  EXPECT_NE(root.GetControl(30), area_dup);
  EXPECT_NE(root.GetControl(30), later_dup);
  EXPECT_EQ(root.GetControl(99), nullptr);
  // With c1 gone, later_dup wins over area_dup, which was added earlier: controls are searched
  // before areas.
  root.RemoveControl(c1);
  EXPECT_EQ(root.GetControl(30), later_dup);
}

TEST_F(ControlTest, OnlyKnownCursorNamesSelectACursor) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 50, 50), 0xFF000000); };
  const HWND hwnd = Open(dlg);
  p->SetCursorEx("pointer");  // not one of ours: nothing set
  host->MouseMove(hwnd, CPoint(10, 10));
  EXPECT_EQ(host->Window(hwnd)->Cursor(), CursorKind::kArrow);
  p->SetCursorEx(kCursorHand);
  host->MouseMove(hwnd, CPoint(11, 10));
  EXPECT_EQ(host->Window(hwnd)->Cursor(), CursorKind::kHand);
  // An unknown name after a known one is ignored and does not clear the hand cursor.
  p->SetCursorEx("bogus");
  host->MouseMove(hwnd, CPoint(12, 10));
  EXPECT_EQ(host->Window(hwnd)->Cursor(), CursorKind::kHand);
}

TEST_F(ControlTest, DoubleClickIsASecondPressUnlessEnabled) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 50, 50), 0xFF000000); };
  const HWND hwnd = Open(dlg);
  host->DoubleClick(hwnd, CPoint(10, 10));
  EXPECT_EQ(p->log, (std::vector<std::string>{"down", "up", "down", "up"}));
  p->log.clear();
  dlg.notices.clear();
  p->SetDblClk(1);
  p->SetDblClkNotify(1);
  host->DoubleClick(hwnd, CPoint(10, 10));
  // With double clicks enabled the second press is not logged as "down", and it is reported as
  // kNotifyDoubleClick instead of a second kNotifyPressed.
  EXPECT_EQ(p->log, (std::vector<std::string>{"down", "up", "up"}));
  EXPECT_EQ(dlg.Codes(1), (std::vector<UINT>{kNotifyPressed, kNotifyClicked, kNotifyDoubleClick,
                                             kNotifyClicked}));
}

TEST_F(ControlTest, TooltipFollowsThePointerOverItsControl) {
  TestDialog dlg;
  Probe *p = nullptr, *sibling = nullptr;
  MPanel* group = nullptr;
  dlg.build = [&](TestDialog& d) {
    group = static_cast<MPanel*>(
        d.AddControl(std::make_unique<MPanel>(&d, 6, CRect(0, 0, 300, 100))));
    p = static_cast<Probe*>(
        group->AddChild(std::make_unique<Probe>(group, 7, CRect(0, 0, 50, 50), 0xFF000000)));
    sibling = static_cast<Probe*>(
        group->AddChild(std::make_unique<Probe>(group, 8, CRect(100, 0, 150, 50), 0xFF000000)));
  };
  const HWND hwnd = Open(dlg);  // at (100, 100)
  PaintManager& pm = dlg.GetPaintManager();
  p->SetTooltip("Brightness");
  host->MouseMove(hwnd, CPoint(10, 10));
  EXPECT_EQ(dlg.GetTooltipCtrlID(), 7u);
  const CRect tip = pm.GetTooltipRect();
  // In screen pixels the pointer's x 10 plus the window's left 100 gives 110; the control's bottom
  // 50 plus the window's top 100 is 150, and a gap of 4 gives 154, the same gap PlaceTip leaves
  // below its anchor.
  EXPECT_EQ(tip.TopLeft(), CPoint(110, 154)) << "just below the control, at the pointer";

  host->LButtonDown(hwnd, CPoint(10, 10));
  host->LButtonUp(hwnd, CPoint(10, 10));
  host->MouseMove(hwnd, CPoint(12, 12));
  // After a press and release, a 2-pixel move within the same control does not bring the tooltip
  // back.
  EXPECT_TRUE(pm.GetTooltipRect().IsRectEmpty()) << "a press closes it until the pointer leaves";

  host->MouseMove(hwnd, CPoint(120, 10));  // the sibling, inside the same container
  // The sibling has no tooltip, so no control id is remembered even though both sit in the same
  // panel.
  EXPECT_EQ(dlg.GetTooltipCtrlID(), 0u);
  host->MouseMove(hwnd, CPoint(10, 10));
  EXPECT_FALSE(pm.GetTooltipRect().IsRectEmpty()) << "back over the control, it shows again";
  host->MouseMove(hwnd, CPoint(120, 10));
  EXPECT_TRUE(pm.GetTooltipRect().IsRectEmpty()) << "leaving for a sibling hides it";

  host->MouseMove(hwnd, CPoint(10, 10));
  // Hiding the container clears both the tooltip rectangle and the remembered control with no
  // pointer move.
  group->SetVisible(0);  // as a page that is switched away
  EXPECT_TRUE(pm.GetTooltipRect().IsRectEmpty());
  EXPECT_EQ(dlg.GetTooltipCtrlID(), 0u);
  (void)sibling;
}

TEST_F(ControlTest, TooltipStaysInsideTheScreen) {
  TestDialog dlg;
  Probe* corner = nullptr;
  dlg.build = [&](TestDialog& d) { corner = d.AddProbe(7, CRect(360, 250, 400, 300), 0xFF000000); };
  // Set before Open; in screen pixels the control is (460, 350)-(500, 400), touching the work
  // area's right and bottom edges.
  host->SetWorkArea(CRect(0, 0, 500, 400));
  const HWND hwnd = Open(dlg);  // (100, 100)-(500, 400): the control sits in the corner
  corner->SetTooltip("Closes the window, or hides it to the tray as chosen in the settings");
  host->MouseMove(hwnd, CPoint(395, 295));
  const CRect tip = dlg.GetPaintManager().GetTooltipRect();
  ASSERT_FALSE(tip.IsRectEmpty());
  // The pointer's screen x is 495, so the wide tip is moved left to end within 500.
  EXPECT_LE(tip.right, 500);
  // Below the control the tip would start at 404, past the bottom 400, so it flips above: its
  // bottom is the control's top 350 less the gap of 4.
  EXPECT_EQ(tip.bottom, 350 - 4) << "above the control when there is no room below";
}

TEST(TipPlacement, BesideTheAnchorFlippedAndMovedInside) {
  struct Case {
    const char* what;
    CRect anchor;
    int left;
    TipSide side;
    CRect expected;
  };
  const CRect work(0, 0, 800, 600);
  const CSize size(100, 40);
  // Worked rows, 100x40 tip, gap 4: below starts at 130 + 4 = 134; above ends at 100 - 4 = 96. "no
  // room below" would end at 624 and flips to 506-546; "no room above" would start at -34 and
  // flips below to 44-84. A left of 770 would end at 870 and is pulled to 700-800; -50 is pushed
  // to 0. When neither side fits, the tip is pinned to the bottom, 560-600, keeping its left of
  // 10.
  const Case cases[] = {
      {"below", CRect(100, 100, 150, 130), 100, TipSide::kBelow, CRect(100, 134, 200, 174)},
      {"above", CRect(100, 100, 150, 130), 100, TipSide::kAbove, CRect(100, 56, 200, 96)},
      {"no room below", CRect(100, 550, 150, 580), 100, TipSide::kBelow, CRect(100, 506, 200, 546)},
      {"no room above", CRect(100, 10, 150, 40), 100, TipSide::kAbove, CRect(100, 44, 200, 84)},
      {"right edge", CRect(760, 100, 790, 130), 770, TipSide::kBelow, CRect(700, 134, 800, 174)},
      {"left edge", CRect(0, 100, 30, 130), -50, TipSide::kBelow, CRect(0, 134, 100, 174)},
      {"no room either side", CRect(0, 0, 800, 600), 10, TipSide::kBelow, CRect(10, 560, 110, 600)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceTip(size, c.anchor, c.left, c.side, work), c.expected) << c.what;
}

TEST_F(ControlTest, TextEntryOverlayReportsUserChangesOnly) {
  TestDialog dlg;
  Open(dlg);
  // A PaintManager that belongs to no window cannot make an entry and returns null.
  EXPECT_EQ(PaintManager().CreateTextEntry(), nullptr);  // no window yet
  auto entry = dlg.GetPaintManager().CreateTextEntry();
  ASSERT_NE(entry, nullptr);
  int changes = 0, focus_lost = 0;
  entry->SetHandlers({[&] { ++changes; }, [&] { ++focus_lost; }, nullptr, nullptr});
  entry->SetRect(CRect(10, 10, 110, 30));
  entry->SetText("Profile 1");  // the program's own text is no change
  entry->Show(true);
  entry->SelectAll();
  entry->Focus();
  auto* fake = static_cast<HeadlessTextEntry*>(entry.get());
  fake->Type("Gaming");
  EXPECT_EQ(entry->GetText(), "Gaming");
  // SetText counted nothing; typing a whole word counts as one change.
  EXPECT_EQ(changes, 1);
  fake->Blur();
  EXPECT_EQ(focus_lost, 1);
  // The host window holds the entry while the returned pointer lives; resetting the pointer
  // removes it from the window.
  ASSERT_EQ(host->Window(dlg.GetSafeHwnd())->TextEntries().size(), 1u);
  entry.reset();
  EXPECT_TRUE(host->Window(dlg.GetSafeHwnd())->TextEntries().empty());
}
