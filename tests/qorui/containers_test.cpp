/*
 * Tests of QorUI's containers on a headless host: the control factory's name tables, MPanel's
 * notification forwarding, scrolling, repainting and wheel routing, MTabCtrl's selection, fade and
 * layout, MenuWnd's placement, commands and closing, state-image frames and the scroll bar's looks
 * and drag. Most tests fill a TestDialog through its build callback, Open it, then drive input
 * through `host` and read back pixels with Screen, notices or posted messages. The pointers set
 * inside build are used right after Open, so build has run by the time Open returns. The panel
 * tests share one rule: the scroll offset is the bar position times (virtual height minus panel
 * height) divided by the virtual height.
 */
#include <gtest/gtest.h>

#include "QorUI/control_factory.h"
#include "QorUI/manager.h"
#include "QorUI/menu_wnd.h"
#include "QorUI/panel.h"
#include "QorUI/tab_ctrl.h"
#include "controls/control_helpers.h"
#include "probe.h"
#include "test_support.h"

using ContainersTest = HeadlessTest;

namespace {
// Has the creator signature that ControlFactory::Register takes. It ignores the text and the last
// int, builds a green Probe and applies the requested visibility, so a registered name yields a
// probe that can be checked.
std::unique_ptr<MControl> MakeProbe(MObject* parent, UINT id, CRect rect, const char*, int visible,
                                    int) {
  auto p = std::make_unique<Probe>(parent, id, rect, 0xFF00FF00);
  p->SetControlVisible(visible);
  return p;
}
}  // namespace

// Names are matched exactly, and the painter and panel tables accept different sets. A dialog and
// a page therefore differ in what they can create from the same name.
TEST_F(ContainersTest, FactoryNamesAreExactAndTablesDiffer) {
  // What each table is expected to accept for one name.
  struct Case {
    const char* name;
    bool painter, panel;
  };
  // Only the exact spelling "KeyboardCtrl" is accepted. The empty name and "MPanel" are refused by
  // both tables, and DListBox and KeyFuncControl are panel-only.
  const Case cases[] = {{"KeyboardCtrl", true, true},
                        {"Keyboardctrl", false, false},
                        {"keyboardctrl", false, false},
                        {"DListBox", false, true},
                        {"KeyFuncControl", false, true},
                        {"BatteryCtrl", true, false},
                        {"CComboBoxList", true, false},
                        {"MTabLayout", true, true},
                        {"", false, false},
                        {"MPanel", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ControlFactory::Accepts(ControlFactory::Table::kPainter, c.name), c.painter)
        << c.name;
    EXPECT_EQ(ControlFactory::Accepts(ControlFactory::Table::kPanel, c.name), c.panel) << c.name;
  }
  // Registering fails for a name that neither table accepts. It succeeds for DListBox, which only
  // the panel table accepts.
  EXPECT_FALSE(ControlFactory::Register("NoSuchControl", MakeProbe));
  ASSERT_TRUE(ControlFactory::Register("DListBox", MakeProbe));

  TestDialog dlg;
  Open(dlg);
  // The dialog refuses DListBox, as the painter table does, and refuses a null name instead of
  // failing on it.
  EXPECT_EQ(dlg.CreateControl("DListBox", 5, CRect(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(dlg.CreateControl(nullptr, 5, CRect()), nullptr);
  // MTabLayout is in both tables, so the dialog can create it, and the page it yields can create
  // the registered DListBox.
  auto* page = static_cast<MTabLayout*>(dlg.CreateControl("MTabLayout", 6, CRect(0, 0, 200, 200)));
  ASSERT_NE(page, nullptr);
  MControl* list = page->CreateControl("DListBox", 7, CRect(10, 10, 50, 50));
  ASSERT_NE(list, nullptr);
  // A control created inside a page shares the dialog's paint manager and is found by id from the
  // dialog, not only from the page.
  EXPECT_EQ(list->GetManager(), &dlg.GetPaintManager());
  EXPECT_EQ(dlg.GetControl(7), list);
  auto* tabs = dlg.CreateControl("MTabCtrl", 8, CRect(0, 0, 100, 30));
  ASSERT_NE(tabs, nullptr);
  EXPECT_NE(dynamic_cast<MTabCtrl*>(tabs), nullptr);
  // CreateArea makes a MenuItem from its name. That area is the only one the paint manager then
  // holds.
  EXPECT_NE(dynamic_cast<MenuItem*>(dlg.CreateArea("MenuItem", 9, CRect(), "Exit")), nullptr);
  EXPECT_EQ(dlg.GetPaintManager().GetAreas().size(), 1u);
}

// A click on a child is reported under the child's id, in press-then-click order, and the panel
// reports nothing under its own id.
TEST_F(ContainersTest, PanelForwardsNotificationsWithTheChildsId) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  dlg.build = [&](TestDialog& d) {
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
    panel->AddChild(std::make_unique<Probe>(panel, 51, CRect(10, 10, 60, 60), 0xFFFF0000));
  };
  const HWND hwnd = Open(dlg);
  // (20,20) lies inside the probe's rectangle (10,10)-(60,60).
  host->Click(hwnd, CPoint(20, 20));
  EXPECT_EQ(dlg.Codes(51), (std::vector<UINT>{kNotifyPressed, kNotifyClicked}));
  EXPECT_TRUE(dlg.Codes(50).empty());
}

TEST_F(ContainersTest, PanelScrollsOversizedContentAndShiftsPoints) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  Probe *deep = nullptr, *bar_like = nullptr;
  dlg.build = [&](TestDialog& d) {
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
    deep = static_cast<Probe*>(
        panel->AddChild(std::make_unique<Probe>(panel, 60, CRect(10, 450, 100, 500), 0xFFFF0000)));
  };
  const HWND hwnd = Open(dlg);
  // Content 600 high in a panel 200 high needs a vertical bar, but SetVirtualHeight alone does not
  // lay it out.
  panel->SetVirtualHeight(600);
  EXPECT_FALSE(panel->IsScrolling());  // only at the next placement
  // Placing the panel again lays out the bar: 7 pixels wide along the right edge, the full height,
  // with a range equal to the virtual height.
  panel->SetRect(CRect(0, 0, 300, 200));
  ASSERT_TRUE(panel->IsScrolling());
  EXPECT_EQ(panel->GetScrollVertical()->GetRect(), CRect(293, 0, 300, 200));
  EXPECT_TRUE(panel->GetScrollVertical()->IsVisible());
  EXPECT_FALSE(panel->GetScrollHorizontal()->IsVisible());
  EXPECT_EQ(panel->GetScrollVertical()->GetRange(), 600);

  // Wheel down twice: 2 steps of 30 out of 600 -> offset 60 * 400 / 600.
  host->MouseMove(hwnd, CPoint(150, 100));
  // -240 is two notches down of 120 each.
  host->Wheel(hwnd, CPoint(150, 100), -240);
  EXPECT_EQ(panel->GetScrollVertical()->GetPos(), 60);
  EXPECT_EQ(panel->GetScrollOffset(), CPoint(0, 40));
  // Ten notches up would take the position from 60 to 60 - 300 = -240. It stops at 0 instead.
  host->Wheel(hwnd, CPoint(150, 100), 120 * 10);  // clamped at the start
  EXPECT_EQ(panel->GetScrollVertical()->GetPos(), 0);

  panel->GetScrollVertical()->SetPos(600);  // to the end: offset 400
  // The new offset is only drawn once the panel is marked for repaint and the host pumps its
  // queue.
  panel->UpdateControl(0);
  host->Pump();
  // Content y 450..500 shows at 50..100.
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(20, 60), 0xFFFF0000));
  // Window y 60 plus the offset of 400 gives content y 460. The probe receives points in content
  // coordinates.
  host->Click(hwnd, CPoint(20, 60));
  ASSERT_EQ(deep->points.size(), 1u);
  EXPECT_EQ(deep->points[0], CPoint(20, 460));

  // A child with id 1 becomes a scroll bar at placement and gets unshifted points.
  bar_like = static_cast<Probe*>(
      panel->AddChild(std::make_unique<Probe>(panel, 1, CRect(0, 0, 5, 5), 0xFF0000FF)));
  // The id-1 child takes the bar's rectangle only at the next placement, so the virtual height and
  // rectangle are set again.
  panel->SetVirtualHeight(600);
  panel->SetRect(CRect(0, 0, 300, 200));
  EXPECT_EQ(bar_like->GetRect(), CRect(293, 0, 300, 200));
  // Position 300 gives an offset of 300 * 400 / 600 = 200. The bar still receives the window point
  // (295,150) unshifted.
  panel->GetScrollVertical()->SetPos(300);
  host->Click(hwnd, CPoint(295, 150));
  ASSERT_FALSE(bar_like->points.empty());
  EXPECT_EQ(bar_like->points.back(), CPoint(295, 150));
}

// A translucent face over a cached copy of what lay beneath, copied to the
// window as a block: the way a control that repaints often over a still scene
// (the keyboard picture) keeps its cache.
class Glass : public MControl {
 public:
  using MControl::MControl;
  // When GetUpdate() is zero, the cache is rebuilt: the canvas under m_rect is copied into the
  // memory canvas, then half-opaque red (alpha 0x80) is laid over it. Otherwise the cached image
  // is reused unchanged. Either way the cache is copied to m_rect's top left, so a stale cache
  // shows the old background.
  void DrawControl(Canvas& dc, const CRect&) override {
    const int w = m_rect.Width(), h = m_rect.Height();
    if (!GetUpdate()) {
      Canvas& mem = UpdateMemDC(dc, w, h);
      mem.DrawCanvas(dc, m_rect, CPoint(0, 0));
      mem.FillRect(CRect(0, 0, w, h), 0x80FF0000);
    }
    dc.DrawCanvas(GetMemDC(), CRect(0, 0, w, h), m_rect.TopLeft());
  }
};

// The glass children must rebuild their caches from the current background after a scroll, not
// from what lay under them before.
TEST_F(ContainersTest, ScrolledContentShowsWhatLiesBeneathItNow) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  dlg.build = [&](TestDialog& d) {
    // Background: green band at y 0..50, blue band at y 50..100, both under the panel.
    d.AddProbe(1, CRect(0, 0, 200, 50), 0xFF00FF00);
    d.AddProbe(2, CRect(0, 50, 200, 100), 0xFF0000FF);
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 200, 100))));
    panel->AddChild(std::make_unique<Glass>(panel, 51, CRect(10, 60, 100, 100)));
    // Only its top shows at first; the rest is painted when scrolled into view.
    panel->AddChild(std::make_unique<Glass>(panel, 52, CRect(110, 90, 190, 130)));
    // Virtual height 300 in a panel 100 high. Glass 51, at content y 60..100, first sits over the
    // blue band.
    panel->SetVirtualHeight(300);
  };
  const HWND hwnd = Open(dlg);
  panel->SetRect(CRect(0, 0, 200, 100));
  host->Pump();
  // Half-transparent red over the green or the blue band.
  const ARGB over_green = MakeArgb(255, 0x80, 0x7F, 0), over_blue = MakeArgb(255, 0x80, 0, 0x7F);
  // (50,80) is inside glass 51 at content y 80, over blue.
  ASSERT_TRUE(NearColor(Screen(hwnd).GetPixel(50, 80), over_blue, 3));

  // Position 60 gives offset 60 * (300 - 100) / 300 = 40. Glass 51 moves to window y 20..60 and
  // glass 52 to window y 50..90.
  panel->GetScrollVertical()->SetPos(60);  // the content moves up by 40
  panel->UpdateControl(0);
  host->Pump();
  ASSERT_EQ(panel->GetScrollOffset(), CPoint(0, 40));
  const Canvas& s = Screen(hwnd);
  // (50,30) now has glass 51 over green, where only blue lay under it before. Its cache must have
  // been taken again after the move.
  EXPECT_TRUE(NearColor(s.GetPixel(50, 30), over_green, 3));
  EXPECT_TRUE(NearColor(s.GetPixel(50, 55), over_blue, 3));
  EXPECT_TRUE(NearColor(s.GetPixel(150, 55), over_blue, 3));
  EXPECT_TRUE(NearColor(s.GetPixel(150, 85), over_blue, 3));  // content y 125, never shown before
}

// Updating one child of a non-scrolling panel dirties only that child's rectangle. The probe
// beneath is not redrawn and the other glass keeps its update flag.
TEST_F(ContainersTest, AChildOfAPanelThatDoesNotScrollRepaintsOnlyItsOwnPlace) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  Probe* beneath = nullptr;
  Glass* first = nullptr;
  Glass* second = nullptr;
  dlg.build = [&](TestDialog& d) {
    beneath = d.AddProbe(1, CRect(0, 0, 300, 200), 0xFF00FF00);
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
    first = static_cast<Glass*>(
        panel->AddChild(std::make_unique<Glass>(panel, 51, CRect(10, 10, 60, 60))));
    second = static_cast<Glass*>(
        panel->AddChild(std::make_unique<Glass>(panel, 52, CRect(200, 100, 250, 150))));
  };
  const HWND hwnd = Open(dlg);
  // With a nonzero argument the glass keeps its flag, here set to 1, so only the blit step is
  // expected to run.
  first->UpdateControl(1);
  EXPECT_EQ(host->Window(hwnd)->Dirty(), CRect(10, 10, 60, 60));
  host->Pump();
  // renders stays at 1, the count from the first paint when the dialog opened.
  EXPECT_EQ(beneath->renders, 1) << "what lies beneath keeps its cache";
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(30, 30), MakeArgb(255, 0x80, 0x7F, 0), 3));
  EXPECT_EQ(second->GetUpdate(), 1);
}

// Each case rebuilds the tree and sends one notch down at a point. It then checks that exactly one
// of leaf, inner panel and outer panel took it.
TEST_F(ContainersTest, WheelReachesTheControlUnderThePointerThenItsParents) {
  // outer scrolls and holds inner (scrolls too, holding leaf) and side, which
  // never takes the wheel.
  enum Who { kLeaf, kInner, kOuter };
  struct Case {
    CPoint at;
    bool leaf_takes_wheel;
    bool moved_there_first;
    Who scrolled;
  };
  // (50,40) is over the leaf, (150,120) over inner but not the leaf, (250,30) over side, which
  // refuses, and (250,150) over outer alone. When the leaf refuses, inner takes the wheel. A case
  // without a prior mouse move shows that the wheel's own point decides, not the last hover.
  const Case cases[] = {
      {{50, 40}, true, true, kLeaf},   {{50, 40}, true, false, kLeaf},
      {{50, 40}, false, true, kInner}, {{150, 120}, true, true, kInner},
      {{250, 30}, true, true, kOuter}, {{250, 150}, true, true, kOuter},
  };
  for (const Case& c : cases) {
    TestDialog dlg;
    MPanel *outer = nullptr, *inner = nullptr;
    Probe* leaf = nullptr;
    dlg.build = [&](TestDialog& d) {
      outer = static_cast<MPanel*>(
          d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
      inner = static_cast<MPanel*>(
          outer->AddChild(std::make_unique<MPanel>(outer, 51, CRect(10, 10, 200, 150))));
      leaf = static_cast<Probe*>(
          inner->AddChild(std::make_unique<Probe>(inner, 52, CRect(20, 20, 100, 60), 0xFFFF0000)));
      auto* side = static_cast<Probe*>(
          outer->AddChild(std::make_unique<Probe>(outer, 53, CRect(220, 10, 280, 60), 0xFF0000FF)));
      side->takes_wheel = false;
    };
    const HWND hwnd = Open(dlg);
    // Both panels get content 600 high and are placed again at their own rectangles so that their
    // bars exist.
    for (MPanel* p : {outer, inner}) {
      p->SetVirtualHeight(600);
      p->SetRect(p->GetRect());
    }
    leaf->takes_wheel = c.leaf_takes_wheel;
    if (c.moved_there_first) host->MouseMove(hwnd, c.at);
    host->Wheel(hwnd, c.at, -WHEEL_DELTA);
    const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
    EXPECT_EQ(leaf->scrolls.size(), c.scrolled == kLeaf ? 1u : 0u) << where;
    // A bar position above zero marks the panel that scrolled.
    EXPECT_EQ(inner->GetScrollVertical()->GetPos() > 0, c.scrolled == kInner) << where;
    EXPECT_EQ(outer->GetScrollVertical()->GetPos() > 0, c.scrolled == kOuter) << where;
  }
}

// SetSelectItem returns the previous index, -1 when none was selected. A change notices once under
// the strip's id with the new index.
TEST_F(ContainersTest, TabSelectionNotifiesOnceAndSwitchesPages) {
  TestDialog dlg;
  MTabCtrl* tabs = nullptr;
  std::vector<MControl*> pages;
  dlg.build = [&](TestDialog& d) {
    tabs = static_cast<MTabCtrl*>(d.CreateControl("MTabCtrl", 40, CRect(0, 0, 300, 40)));
    for (UINT i = 0; i < 3; ++i)
      pages.push_back(d.CreateControl("MTabLayout", 41 + i, CRect(0, 40, 300, 300), "", 0));
  };
  const HWND hwnd = Open(dlg);
  tabs->SetTabCtrlHeight(40);
  // Each tab is 100 wide on a 300-wide strip, so x 250 falls on tab 2.
  for (UINT i = 0; i < 3; ++i) tabs->InsertItem(100 + i, "Tab", "", pages[i], -1, 100);
  EXPECT_EQ(tabs->SetSelectItem(0), -1);
  EXPECT_EQ(dlg.notices, (std::vector<Notice>{{40, kNotifyClicked, 0, 0}}));
  // Selecting the current tab or an index past the end returns the current index and sends no
  // notice.
  EXPECT_EQ(tabs->SetSelectItem(0), 0);  // the current one: nothing
  EXPECT_EQ(tabs->SetSelectItem(7), 0);  // out of range: nothing
  EXPECT_EQ(dlg.notices.size(), 1u);
  // Each tab's page is shown only while its tab is selected.
  EXPECT_TRUE(pages[0]->IsVisible());
  host->Click(hwnd, CPoint(250, 20));
  EXPECT_EQ(tabs->GetSelectItem(), 2);
  EXPECT_EQ(dlg.notices.back(), (Notice{40, kNotifyClicked, 2, 0}));
  EXPECT_FALSE(pages[0]->IsVisible());
  EXPECT_TRUE(pages[2]->IsVisible());
  // An empty part of a page is not taken: the press drags the window.
  host->LButtonDown(hwnd, CPoint(150, 200));
  host->LButtonUp(hwnd, CPoint(150, 200));
  EXPECT_EQ(host->Window(hwnd)->MoveDrags(), 1);
}

// A vertical strip's selected label is red, a normal one white: while the
// newly selected tab fades in, its label passes through the colours between,
// and the tab it left is white at once.
TEST_F(ContainersTest, ANewlySelectedTabFadesInFromItsNormalLook) {
  TestDialog dlg;
  MTabCtrl* tabs = nullptr;
  dlg.build = [&](TestDialog& d) {
    tabs = static_cast<MTabCtrl*>(d.CreateControl("MTabCtrl", 40, CRect(0, 0, 80, 400)));
  };
  const HWND hwnd = Open(dlg);
  tabs->SetTabType(TAB_TYPE_VERTICAL);
  tabs->SetTabCtrlHeight(80);
  tabs->SetFont(nullptr, 13, FontStyleBold);
  for (int i = 0; i < 2; ++i) tabs->InsertItem(100 + i, "MMMM", "", nullptr);
  tabs->SetSelectItem(0);
  // The fade is turned on after tab 0 is already selected, so tab 0 is painted in its selected
  // look without a fade.
  tabs->EnableAnimateChangeTab(1);
  host->Pump();
  // The label's strongest pixel: its green falls from white's to red's.
  auto label_green = [&](int item) {
    const CRect r = tabs->GetItemInfo(item)->rect;
    int least = 255;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const ARGB p = Screen(hwnd).GetPixel(x, y);
        if (ArgbRed(p) > 200) least = std::min(least, static_cast<int>(ArgbGreen(p)));
      }
    return least;
  };
  ASSERT_LT(label_green(0), 60) << "selected before the fade was turned on: red at once";
  tabs->SetSelectItem(1);
  host->Pump();
  const int first_step = label_green(1);
  EXPECT_GT(first_step, 150) << "a tenth of the way: still nearly white";
  EXPECT_GT(label_green(0), 200) << "the tab left behind is white at once";
  // Advancing the host's clock by 150 ms moves the fade part way, then another 300 ms ends it.
  host->AdvanceTime(150);
  host->Pump();
  const int halfway = label_green(1);
  EXPECT_LT(halfway, first_step);
  EXPECT_GT(halfway, 60);
  host->AdvanceTime(300);
  host->Pump();
  EXPECT_LT(label_green(1), 60) << "the fade ends on the selected look";
}

// With width 100, minimum 40 and a 300-wide strip, 4 tabs get 300 / 4 = 75. For 10 tabs, 30 is
// below the minimum, so they get 40. For 2 tabs, 150 is capped at 100.
TEST_F(ContainersTest, TabWidthsFollowTheMinimumRuleAndHiddenTabsTakeNoSpace) {
  struct Case {
    int tabs;
    int expected;
  };
  for (const Case& c : {Case{4, 75}, Case{10, 40}, Case{2, 100}}) {
    MTabCtrl strip(nullptr, 1, CRect(0, 0, 300, 40));
    for (int i = 0; i < c.tabs; ++i) strip.InsertItem(i, "t", "", nullptr, -1, 60);
    strip.SetItemWidth(100, 40, 1);
    EXPECT_EQ(strip.GetItemWidth(), c.expected) << c.tabs;
    // Tabs abut from x 0, so tab 1 starts at exactly one tab width.
    EXPECT_EQ(strip.GetItemInfo(1)->rect.left, c.expected);
  }
  // Strip at (10,5), left padding 4, top padding 2, height 30, tabs 50 wide. With tab 1 hidden,
  // tab 2 starts at 10 + 4 + 50 = 64 and spans y 5 + 2 = 7 to 37.
  MTabCtrl strip(nullptr, 1, CRect(10, 5, 400, 45));
  strip.SetLeftRightPading(4, 0);
  strip.SetTopBottomPading(2, 0);
  strip.SetTabCtrlHeight(30);
  for (int i = 0; i < 3; ++i) strip.InsertItem(i, "t", "", nullptr, -1, 50);
  strip.SetItemVisible(1, 0);
  EXPECT_TRUE(strip.GetItemInfo(1)->rect.IsRectEmpty());
  EXPECT_EQ(strip.GetItemInfo(2)->rect, CRect(64, 7, 114, 37));
  // An index past the end gives no item info and id 0, instead of reading outside the list.
  EXPECT_EQ(strip.GetItemInfo(9), nullptr);
  EXPECT_EQ(strip.GetItemID(9), 0u);

  // Vertical tabs stack from the strip's top at y 50: tab 0 at 50..130, tab 1 at 131..211, each
  // the strip's full 76-pixel width.
  MTabCtrl vertical(nullptr, 1, CRect(0, 50, 76, 600));
  vertical.SetTabType(TAB_TYPE_VERTICAL);
  vertical.SetTabCtrlHeight(80);
  for (int i = 0; i < 3; ++i) vertical.InsertItem(i, "t", "", nullptr);
  EXPECT_EQ(vertical.GetItemInfo(1)->rect, CRect(0, 131, 76, 211));  // 1 pixel apart
}

// Without SetItemWidth, every visible tab keeps its own 50-pixel width packed from x 0. This holds
// whatever sequence of hiding, showing and inserting came before, and hidden tabs get empty
// rectangles.
TEST_F(ContainersTest, TabWidthWithoutAnItemWidthSurvivesHidingTheFirstTab) {
  struct Step {
    int index, visible;
  };
  struct Case {
    std::vector<Step> steps;
    // Tabs appended with ids from 10 after the steps.
    int inserted_after;  // tabs inserted once the steps are done
  };
  const std::vector<Case> cases = {
      {{{0, 0}}, 0},
      {{{0, 0}, {0, 1}}, 0},
      {{{0, 0}}, 1},
      {{{0, 0}, {1, 0}, {1, 1}}, 0},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(n);
    MTabCtrl strip(nullptr, 1, CRect(0, 0, 400, 30));
    strip.SetTabCtrlHeight(30);
    for (int i = 0; i < 3; ++i) strip.InsertItem(i, "t", "", nullptr, -1, 50);
    for (const Step& s : cases[n].steps) strip.SetItemVisible(s.index, s.visible);
    for (int i = 0; i < cases[n].inserted_after; ++i)
      strip.InsertItem(10 + i, "t", "", nullptr, -1, 50);
    // x walks the expected left edge, advancing only past visible tabs.
    int x = 0;
    for (int i = 0; i < strip.GetItemCount(); ++i) {
      const CRect r = strip.GetItemInfo(i)->rect;
      if (!strip.GetItemVisible(i)) {
        EXPECT_TRUE(r.IsRectEmpty()) << i;
        continue;
      }
      EXPECT_EQ(r, CRect(x, 0, x + 50, 30)) << i;
      x += 50;
    }
  }
}

TEST_F(ContainersTest, MenuPostsTheItemIdAndClosesOnClick) {
  TestDialog owner;
  const HWND owner_hwnd = Open(owner);
  auto* menu = new MenuWnd(&owner);
  // Returns 1 on success. Menu width 180, so items span x 2..178.
  ASSERT_EQ(menu->Create(owner_hwnd, CPoint(500, 400), WM_USER + 77, "", 4, 180, BACK_MODE_NORMAL),
            1);
  menu->AddMenu("Open", 301);
  menu->AddSeparator(302);
  menu->AddMenu("Exit", 303);
  const auto items = menu->GetItems();
  ASSERT_EQ(items.size(), 3u);
  // Items are 35 high. The separator is a 1-pixel line at y 42. The window is 180 x 86, ending 6
  // pixels below the last item.
  EXPECT_EQ(items[0]->GetRect(), CRect(2, 6, 178, 41));
  EXPECT_EQ(items[1]->GetRect(), CRect(6, 42, 179, 43));
  EXPECT_EQ(items[2]->GetRect(), CRect(2, 45, 178, 80));
  EXPECT_EQ(menu->GetWindowRect(), CRect(500, 400, 680, 486));
  menu->SetItemVisible("Open", 0);  // hidden items take no space
  // Hiding "Open" moves Exit up by 35, from y 45..80 to 10..45.
  EXPECT_EQ(items[2]->GetRect(), CRect(2, 10, 178, 45));
  const HWND menu_hwnd = menu->GetSafeHwnd();
  menu->ShowWindow(SW_SHOW);
  host->Pump();
  // The separator is the window border's colour, a COLORREF (#285055).
  const CPoint on_line = items[1]->GetRect().TopLeft() + CPoint(20, 0);
  EXPECT_TRUE(NearColor(Screen(menu_hwnd).GetPixel(on_line.x, on_line.y), 0xFF285055));
  // After the shift, (50,20) is over Exit, so hovering sets its state to 1 and the click posts its
  // id 303.
  host->MouseMove(menu_hwnd, CPoint(50, 20));
  EXPECT_EQ(items[2]->GetState(), 1);
  host->Click(menu_hwnd, CPoint(50, 20));
  EXPECT_EQ(MWindow::FromHandle(menu_hwnd), nullptr);  // closed, and freed by itself
  ASSERT_EQ(owner.posted.size(), 1u);
  EXPECT_EQ(owner.posted[0].message, WM_USER + 77);
  EXPECT_EQ(owner.posted[0].lParam, 303);
}

// The work area is 800 x 600 and a two-item menu is 180 x 82. Too little room below opens it
// upward from the point (560 - 82 = 478). Too little room to the right moves it to 800 - 180 =
// 620.
TEST_F(ContainersTest, AMenuOpenedNearTheWorkAreasEdgesStaysWithinIt) {
  TestDialog owner;
  const HWND owner_hwnd = Open(owner);
  host->SetWorkArea(CRect(0, 0, 800, 600));
  struct Case {
    CPoint pos;
    CRect expected;  // two items: 180 x 82
  };
  const Case cases[] = {
      {{100, 100}, {100, 100, 280, 182}},  // room below and to the right
      {{100, 560}, {100, 478, 280, 560}},  // opens upward from the point
      {{750, 100}, {620, 100, 800, 182}},  // moved in from the right edge
      {{790, 590}, {620, 508, 800, 590}},  // both
      {{100, 50}, {100, 50, 280, 132}},    // no room above: below
  };
  for (const Case& c : cases) {
    auto* menu = new MenuWnd(&owner);
    ASSERT_EQ(menu->Create(owner_hwnd, c.pos, WM_USER + 77, "", 4, 180, BACK_MODE_NORMAL), 1);
    menu->AddMenu("Open", 301);
    menu->AddMenu("Exit", 303);
    EXPECT_EQ(menu->GetWindowRect(), c.expected) << c.pos.x << "," << c.pos.y;
    // Each menu is closed and the queue pumped before the next one is made, so menus do not pile
    // up.
    menu->CloseWindow();
    host->Pump();
  }
}

TEST_F(ContainersTest, MenuClosesUnderTheModalDialogItsCommandOpens) {
  // The owner runs a dialog modally when the command arrives, as a page does;
  // the menu's own close, posted after the command, must not wait for it.
  CommandOwner owner(WM_USER + 77);
  const HWND owner_hwnd = Open(owner);
  auto* menu = new MenuWnd(&owner);
  ASSERT_EQ(menu->Create(owner_hwnd, CPoint(10, 10), WM_USER + 77, "", 4, 180, BACK_MODE_NORMAL),
            1);
  menu->AddMenu("Macro", 608);
  const HWND menu_hwnd = menu->GetSafeHwnd();
  menu->ShowWindow(SW_SHOW);
  host->Pump();
  bool menu_open_under_dialog = true;
  UINT result = 0;
  // The command handler runs a modal dialog. The posted task runs inside that modal loop, records
  // whether the menu window still exists, then ends the dialog with OK.
  owner.on_command = [&] {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(owner_hwnd, "Dialog", 0x80B, 0, CRect(0, 0, 200, 100)), 0u);
    host->Post([&] {
      menu_open_under_dialog = MWindow::FromHandle(menu_hwnd) != nullptr;
      dlg.DoOK();
    });
    result = dlg.ShowModal();
  };
  // The click posts the command. The menu's close must be handled before the posted task runs, or
  // menu_open_under_dialog stays true.
  host->Click(menu_hwnd, CPoint(50, 20));
  host->Pump();
  EXPECT_EQ(result, static_cast<UINT>(IDOK));
  EXPECT_FALSE(menu_open_under_dialog);
  EXPECT_EQ(MWindow::FromHandle(menu_hwnd), nullptr);
}

TEST_F(ContainersTest, MenuClosesSilentlyWhenTheUserClicksElsewhere) {
  TestDialog owner;
  const HWND owner_hwnd = Open(owner);
  auto* menu = new MenuWnd(&owner);
  // Width 0 makes the menu as wide as its longest entry needs, here over 300.
  ASSERT_EQ(menu->Create(owner_hwnd, CPoint(10, 10), WM_USER + 77, "", 4, 0, BACK_MODE_NORMAL), 1);
  menu->AddMenu("A rather long menu entry that widens the menu", 301);
  EXPECT_GT(menu->GetMenuWidth(), 300);
  const HWND menu_hwnd = menu->GetSafeHwnd();
  menu->ShowWindow(SW_SHOW);
  host->Pump();
  // A click outside the menu, in the owner, closes it without posting any command.
  host->Click(owner_hwnd, CPoint(300, 300));
  EXPECT_EQ(MWindow::FromHandle(menu_hwnd), nullptr);
  EXPECT_TRUE(owner.posted.empty());
}

TEST_F(ContainersTest, MenuItemsAreChosenWithTheKeys) {
  TestDialog owner;
  const HWND owner_hwnd = Open(owner);
  auto* menu = new MenuWnd(&owner);
  ASSERT_EQ(menu->Create(owner_hwnd, CPoint(10, 10), WM_USER + 77, "", 4, 200, BACK_MODE_NORMAL),
            1);
  // Three selectable items followed by a separator, which keys skip.
  for (UINT id : {501u, 502u, 503u}) menu->AddMenu("Item " + std::to_string(id), id);
  menu->AddSeparator(504);
  const HWND menu_hwnd = menu->GetSafeHwnd();
  menu->ShowWindow(SW_SHOW);
  host->Pump();
  // The keys reach the menu wherever the window system sends them.
  host->KeyDown(owner_hwnd, VK_UP);
  EXPECT_TRUE(menu->GetItems()[2]->IsHovered()) << "Up from nothing marks the last item";
  // Down from item 2 goes past the separator round to item 0, then to item 1.
  host->KeyDown(owner_hwnd, VK_DOWN);
  host->KeyDown(owner_hwnd, VK_DOWN);
  EXPECT_TRUE(menu->GetItems()[1]->IsHovered()) << "round past the end, the separator skipped";
  EXPECT_FALSE(menu->GetItems()[2]->IsHovered());
  host->KeyDown(owner_hwnd, VK_RETURN);
  EXPECT_EQ(MWindow::FromHandle(menu_hwnd), nullptr);
  ASSERT_EQ(owner.posted.size(), 1u);
  EXPECT_EQ(owner.posted[0].message, WM_USER + 77);
  EXPECT_EQ(owner.posted[0].lParam, 502);
}

// The item is created checkable and unchecked. The press posts the old check state, and the
// release toggles it.
TEST_F(ContainersTest, CheckableMenuItemReportsThenToggles) {
  TestDialog owner;
  const HWND owner_hwnd = Open(owner);
  auto* menu = new MenuWnd(&owner);
  ASSERT_EQ(menu->Create(owner_hwnd, CPoint(10, 10), WM_USER + 77, "", 4, 200, BACK_MODE_NORMAL),
            1);
  menu->AddMenu("Start with system", 401, "", 1, 0);
  MenuItem* item = menu->GetItems()[0];
  const HWND menu_hwnd = menu->GetSafeHwnd();
  menu->ShowWindow(SW_SHOW);
  host->MouseMove(menu_hwnd, CPoint(50, 20));
  // The press alone posts, with wParam 0, the check before any toggle.
  host->LButtonDown(menu_hwnd, CPoint(50, 20));
  ASSERT_EQ(owner.posted.size(), 1u);
  EXPECT_EQ(owner.posted[0].wParam, 0u);  // the check before the click
  EXPECT_EQ(item->GetCheck(), 0);
  // Delivered without running what it posts: the click closes the menu, and
  // the item goes with it.
  host->Window(menu_hwnd)->Client()->OnNativeMessage(WM_LBUTTONUP, 0,
                                                     LParamFromPoint(CPoint(50, 20)));
  // The toggle happens on the release, before the posted close runs.
  EXPECT_EQ(item->GetCheck(), 1);
  host->Pump();
  EXPECT_EQ(MWindow::FromHandle(menu_hwnd), nullptr);
  // After the pump, posted holds two messages.
  EXPECT_EQ(owner.posted.size(), 2u);
}

namespace {
// A font control that draws nothing, used only to reach SetImage and the frame queries.
struct Label : MControlFont {
  using MControlFont::MControlFont;
  void DrawControl(Canvas&, const CRect&) override {}
};
}  // namespace

// A 90 x 20 PNG of three 30-pixel frames is written under skins/theme1 of a temporary program
// folder. The folder is restored at the end.
TEST_F(ContainersTest, StateImagesAreCutIntoFramesFromTheSkinFolder) {
  TempDir dir;
  std::filesystem::create_directories(dir / "skins/theme1");
  Canvas strip(90, 20);  // three 30-pixel frames: red, green, blue
  strip.FillRect(CRect(0, 0, 30, 20), 0xFFFF0000);
  strip.FillRect(CRect(30, 0, 60, 20), 0xFF00FF00);
  strip.FillRect(CRect(60, 0, 90, 20), 0xFF0000FF);
  ASSERT_TRUE(strip.SavePng(dir / "skins/theme1/tab.png"));
  const std::string saved = Manager::GetProgramFolder();
  Manager::SetProgramFolder(dir.path());

  Label loose(nullptr, 1, CRect());
  // Without a paint manager, SetImage finds no skin and returns 0.
  EXPECT_EQ(loose.SetImage("tab.png", 3), 0);  // no manager yet

  TestDialog dlg;
  MTabCtrl* tabs = nullptr;
  dlg.build = [&](TestDialog& d) {
    tabs = static_cast<MTabCtrl*>(d.CreateControl("MTabCtrl", 40, CRect(0, 0, 200, 40)));
  };
  const HWND hwnd = Open(dlg);
  auto* label = static_cast<MControlFont*>(
      dlg.AddControl(std::make_unique<Label>(&dlg, 2, CRect(0, 100, 10, 110))));
  EXPECT_EQ(label->SetImage("missing.png", 4), 0);
  // Cutting into 3 frames gives 30 x 20 per frame, and frame 2 spans x 60..90.
  ASSERT_EQ(label->SetImage("tab.png", 3), 1);
  EXPECT_EQ(label->GetImageSize(), CSize(30, 20));
  EXPECT_EQ(label->GetFrameRect(2), CRect(60, 0, 90, 20));

  tabs->SetTabCtrlHeight(40);
  tabs->InsertItem(1, "", "tab.png", nullptr);
  tabs->InsertItem(2, "", "tab.png", nullptr);
  // With no item width, each tab is as wide as one image frame, so tab 1 starts at 30.
  EXPECT_EQ(tabs->GetItemInfo(1)->rect, CRect(30, 0, 60, 40));  // width from the frame
  tabs->SetSelectItem(0);
  host->MouseMove(hwnd, CPoint(45, 20));
  // Icons sit 10 pixels below the tab top: the hover tab shows the second frame.
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(45, 15), 0xFF00FF00));
  // Tab 0, selected and not under the pointer, shows the red first frame.
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(15, 15), 0xFFFF0000));
  Manager::SetProgramFolder(saved);
}

TEST_F(ContainersTest, ScrollThumbIsLighterThanItsTrackAndBothLightenUnderThePointer) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  dlg.build = [&](TestDialog& d) {
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
  };
  const HWND hwnd = Open(dlg);
  panel->SetVirtualHeight(800);
  panel->SetRect(CRect(0, 0, 300, 200));
  host->Pump();
  // The value is luma with weights 299/587/114, scaled by 1000. A margin of 20 * 1000 means about
  // 20 levels of brightness.
  auto light = [&](int y) {  // the bar's middle column at height y
    const ARGB c = Screen(hwnd).GetPixel(296, y);
    return ArgbRed(c) * 299 + ArgbGreen(c) * 587 + ArgbBlue(c) * 114;
  };
  const CRect thumb = panel->GetScrollVertical()->GetThumbRect();
  // The thumb is 200 * 200 / (200 + 800) = 40 pixels high, at the top while the position is 0.
  ASSERT_EQ(thumb, CRect(293, 0, 300, 40));
  const int thumb_normal = light(20), track_normal = light(120);
  EXPECT_GT(thumb_normal, track_normal + 20 * 1000);  // clearly lighter
  host->MouseMove(hwnd, CPoint(296, 120));            // over the track only
  const int track_hover = light(120);
  EXPECT_GT(track_hover, track_normal);
  EXPECT_LT(track_hover, thumb_normal);
  // Hovering the track leaves the thumb's colour unchanged.
  EXPECT_EQ(light(20), thumb_normal);
  host->MouseMove(hwnd, CPoint(296, 20));  // over the thumb
  EXPECT_GT(light(20), thumb_normal);
  // Moving the pointer off the bar returns both thumb and track to their normal colours.
  host->MouseMove(hwnd, CPoint(150, 100));
  EXPECT_EQ(light(20), thumb_normal);
  EXPECT_EQ(light(120), track_normal);
}

TEST_F(ContainersTest, DraggingAScrollThumbReportsPositions) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  dlg.build = [&](TestDialog& d) {
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
  };
  const HWND hwnd = Open(dlg);
  panel->SetVirtualHeight(800);
  panel->SetRect(CRect(0, 0, 300, 200));
  MScroll* bar = panel->GetScrollVertical();
  const CRect thumb = bar->GetThumbRect();
  EXPECT_EQ(thumb, CRect(293, 0, 300, 40));  // 200 * 200 / (200 + 800)
  host->MouseMove(hwnd, CPoint(296, 10));
  host->LButtonDown(hwnd, CPoint(296, 10));
  // Dragging 80 of the 160 free pixels (200 - 40) is half the range of 800, so the position is
  // 400.
  host->MouseMove(hwnd, CPoint(296, 90), MK_LBUTTON);  // 80 of 160 free pixels
  host->LButtonUp(hwnd, CPoint(296, 90));
  EXPECT_EQ(bar->GetPos(), 400);
  ASSERT_FALSE(dlg.notices.empty());
  // The notice comes under id 1, the bar's own id, with the new position.
  EXPECT_EQ(dlg.notices.back(), (Notice{1, kNotifyPositionChanged, 400, 0}));
  // The offset is 400 * (800 - 200) / 800 = 300.
  EXPECT_EQ(panel->GetScrollOffset(), CPoint(0, 300));
}
