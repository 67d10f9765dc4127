/*
 * Checks how the paint manager routes input, repaints and times the controls of a dialog. Presses
 * are hit-tested to the topmost, deepest control, which holds capture and focus until release;
 * keys, wheel steps and timer ticks are dispatched over the tree; repaint requests mark the
 * control and later overlapping siblings and grow the window's dirty rectangle, applied on the UI
 * thread even when asked from others. Progress and message overlays fade over time. Three small
 * controls probe edge cases: one that keeps working after its notification, one that paints
 * outside its rectangle, and one that stops animating after a count.
 */
#include "QorUI/paint_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "QorUI/manager.h"
#include "QorUI/panel.h"
#include "QorUI/render.h"
#include "framework/overlay_box.h"
#include "probe.h"
#include "test_support.h"

namespace {
constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Kept outside the control so the check itself never reads a freed object.
bool g_notifier_destroyed = false;
// Set right after the click notification returns: true only if the destructor had not yet run.
bool g_notifier_alive_after_notify = false;

// Notifies, then goes on using itself, as controls that send 30 then 1 do.
class Notifier : public Probe {
 public:
  using Probe::Probe;
  ~Notifier() override { g_notifier_destroyed = true; }
  // The notification may close the dialog; after SendMessageW returns, the control records whether
  // it still exists, then writes its log and asks for a repaint, which would reach freed memory
  // had it been deleted during the send.
  int OnControlLButtonUp(UINT, CPoint) override {
    SendMessageW(kNotifyClicked);
    g_notifier_alive_after_notify = !g_notifier_destroyed;
    log.push_back("after");
    UpdateControl(1);
    return 1;
  }
};
}  // namespace

using PaintManagerTest = HeadlessTest;

TEST_F(PaintManagerTest, ClickGoesToTheTopmostSiblingAndCapturesUntilRelease) {
  TestDialog dlg;
  Probe *below = nullptr, *above = nullptr;
  dlg.build = [&](TestDialog& d) {
    below = d.AddProbe(10, CRect(10, 10, 110, 60), kRed);
    above = d.AddProbe(11, CRect(60, 20, 160, 80), kGreen);
  };
  const HWND hwnd = Open(dlg);
  host->MouseMove(hwnd, CPoint(80, 40));
  // (80, 40) lies in both probes; above was added later, so it is on top and takes the press.
  host->LButtonDown(hwnd, CPoint(80, 40));
  EXPECT_TRUE(host->Window(hwnd)->IsCaptured());
  host->LButtonUp(hwnd, CPoint(80, 40));
  EXPECT_FALSE(host->Window(hwnd)->IsCaptured());
  EXPECT_EQ(dlg.Codes(11), (std::vector<UINT>{kNotifyPressed, kNotifyClicked}));
  EXPECT_TRUE(dlg.Codes(10).empty());
  EXPECT_TRUE(below->log.empty());
  EXPECT_EQ(dlg.GetPaintManager().GetFocusControl(), above);
  // A release outside the pressed control is delivered but is no click.
  host->LButtonDown(hwnd, CPoint(20, 20));
  host->LButtonUp(hwnd, CPoint(300, 250));
  EXPECT_EQ(below->log, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(dlg.Codes(10), std::vector<UINT>{kNotifyPressed});
}

// A window disabled mid-press (a job starts, a modal dialog opens) gets no release: the press
// ends there without a click, and the next click after it is enabled again is a click.
TEST_F(PaintManagerTest, DisablingTheWindowEndsAPressWithoutAClick) {
  TestDialog dlg;
  Probe* button = nullptr;
  dlg.build = [&](TestDialog& d) { button = d.AddProbe(10, CRect(10, 10, 110, 60), kRed); };
  const HWND hwnd = Open(dlg);
  host->MouseMove(hwnd, CPoint(40, 40));
  host->LButtonDown(hwnd, CPoint(40, 40));
  // Disabling mid-press drops capture at once and hands the release to the button, with no
  // kNotifyClicked.
  dlg.EnableWindow(0);
  EXPECT_FALSE(host->Window(hwnd)->IsCaptured());
  EXPECT_EQ(button->log, (std::vector<std::string>{"down", "up"}));
  dlg.EnableWindow(1);
  host->Click(hwnd, CPoint(40, 40));
  // The first kNotifyPressed is the press that was cut off; the click after enabling gives a full
  // pressed and clicked pair.
  EXPECT_EQ(dlg.Codes(10), (std::vector<UINT>{kNotifyPressed, kNotifyPressed, kNotifyClicked}));
}

TEST_F(PaintManagerTest, ChildrenRouteByTopmostAndPressedChildKeepsTheMoves) {
  TestDialog dlg;
  Probe *parent = nullptr, *a = nullptr, *b = nullptr;
  dlg.build = [&](TestDialog& d) {
    parent = d.AddProbe(20, CRect(0, 0, 300, 200), kBlue);
    a = static_cast<Probe*>(
        parent->AddChild(std::make_unique<Probe>(parent, 21, CRect(10, 10, 100, 100), kRed)));
    b = static_cast<Probe*>(
        parent->AddChild(std::make_unique<Probe>(parent, 22, CRect(50, 50, 150, 150), kGreen)));
  };
  const HWND hwnd = Open(dlg);
  // Notifications of nested controls travel up with their own ids.
  host->Click(hwnd, CPoint(60, 60));
  EXPECT_EQ(b->log, (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(a->log.empty());
  EXPECT_TRUE(parent->log.empty());
  // Press inside a, then drag far outside it: a keeps getting the moves.
  host->MouseMove(hwnd, CPoint(20, 20));
  host->LButtonDown(hwnd, CPoint(20, 20));
  a->moves.clear();
  host->MouseMove(hwnd, CPoint(250, 180), MK_LBUTTON);
  ASSERT_FALSE(a->moves.empty());
  // (250, 180) is far outside a's (10, 10)-(100, 100), yet a still gets the move while it holds
  // the press.
  EXPECT_EQ(a->moves.back(), CPoint(250, 180));
  host->LButtonUp(hwnd, CPoint(250, 180));
  // Empty parts of the parent go to the parent itself.
  host->Click(hwnd, CPoint(250, 20));
  EXPECT_EQ(parent->log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PaintManagerTest, PressHandsTheFocusStraightToTheControlHit) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  Probe *leaf = nullptr, *other = nullptr, *top = nullptr;
  std::vector<std::string> log;
  dlg.build = [&](TestDialog& d) {
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 30, CRect(0, 0, 300, 200))));
    leaf = static_cast<Probe*>(
        panel->AddChild(std::make_unique<Probe>(panel, 31, CRect(10, 10, 100, 100), kRed)));
    other = static_cast<Probe*>(
        panel->AddChild(std::make_unique<Probe>(panel, 32, CRect(150, 10, 250, 100), kGreen)));
    top = d.AddProbe(40, CRect(310, 0, 390, 80), kBlue);
  };
  const HWND hwnd = Open(dlg);
  for (Probe* p : {leaf, other, top}) p->focus_log = &log;
  struct Step {
    CPoint at;
    bool right;
    MControl* focus;
    std::vector<std::string> changes;
  };
  // Each step gives the point, the button, the expected focus and the focus_log entries, where 31+
  // means id 31 gained focus and 31- that it lost it. Only the probes log, so a move to the panel
  // shows just 32-; a right press on the focused leaf changes nothing, and a press on the window's
  // background leaves no focus.
  const Step steps[] = {
      {{20, 20}, false, leaf, {"31+"}},
      {{30, 30}, false, leaf, {}},  // a second press keeps the focus where it is
      {{40, 40}, true, leaf, {}},
      {{160, 20}, false, other, {"31-", "32+"}},
      {{200, 150}, false, panel, {"32-"}},  // the panel's own empty part
      {{320, 20}, false, top, {"40+"}},
      {{395, 250}, false, nullptr, {"40-"}},  // the window's background
  };
  for (const Step& s : steps) {
    log.clear();
    if (s.right)
      host->RightClick(hwnd, s.at);
    else
      host->Click(hwnd, s.at);
    EXPECT_EQ(dlg.GetPaintManager().GetFocusControl(), s.focus) << s.at.x << "," << s.at.y;
    EXPECT_EQ(log, s.changes) << s.at.x << "," << s.at.y;
  }
}

TEST_F(PaintManagerTest, PressOnEmptyBackgroundDragsTheWindowUnlessDisabled) {
  struct Case {
    int drag;
    int expected;
  };
  // Row {1, 1} expects one drag from the background press, {0, 0} none; the press on the probe at
  // (10, 10) starts none in either case.
  for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
    TestDialog dlg;
    dlg.build = [&](TestDialog& d) { d.AddProbe(1, CRect(0, 0, 50, 50), kRed); };
    const HWND hwnd = Open(dlg);
    dlg.EnableWndDrag(c.drag);
    host->LButtonDown(hwnd, CPoint(200, 200));
    host->LButtonUp(hwnd, CPoint(200, 200));
    host->Click(hwnd, CPoint(10, 10));  // a control takes its press: no drag
    EXPECT_EQ(host->Window(hwnd)->MoveDrags(), c.expected) << c.drag;
  }
}

TEST_F(PaintManagerTest, RepaintRequestMarksLaterOverlappingControlsOnly) {
  TestDialog dlg;
  Probe *earlier = nullptr, *self = nullptr, *later = nullptr, *apart = nullptr;
  dlg.build = [&](TestDialog& d) {
    earlier = d.AddProbe(1, CRect(0, 0, 100, 100), kRed);
    self = d.AddProbe(2, CRect(50, 50, 150, 150), kGreen);
    later = d.AddProbe(3, CRect(120, 120, 200, 200), kBlue);
    apart = d.AddProbe(4, CRect(300, 0, 350, 50), kRed);
  };
  const HWND hwnd = Open(dlg);
  // Each probe was drawn once by Open.
  for (Probe* p : {earlier, self, later, apart}) ASSERT_EQ(p->renders, 1);
  // self (50, 50)-(150, 150) overlaps earlier and later, but only controls after it in order are
  // marked: GetUpdate reads 0 for self and later, which are redrawn, and 1 for earlier and apart,
  // which are left alone, as the render counts after the pump confirm.
  self->UpdateControl(1);
  EXPECT_EQ(earlier->GetUpdate(), 1);
  EXPECT_EQ(self->GetUpdate(), 0);
  EXPECT_EQ(later->GetUpdate(), 0);
  EXPECT_EQ(apart->GetUpdate(), 1);
  // The repainted area grows by the later control's rectangle.
  EXPECT_EQ(host->Window(hwnd)->Dirty(), CRect(50, 50, 200, 200));
  host->Pump();
  EXPECT_EQ(earlier->renders, 1);
  EXPECT_EQ(self->renders, 2);
  EXPECT_EQ(later->renders, 2);
  EXPECT_EQ(apart->renders, 1);
}

TEST_F(PaintManagerTest, HoverChangeSelectsACachedFrameWithoutRendering) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(20, 20, 120, 60), kRed); };
  const HWND hwnd = Open(dlg);
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(30, 30), kRed));
  // Hovering turns the probe white and leaving makes it red again while renders stays 1: the hover
  // state picks an already drawn frame.
  host->MouseMove(hwnd, CPoint(30, 30));
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(30, 30), 0xFFFFFFFF));
  host->MouseLeave(hwnd);
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(30, 30), kRed));
  EXPECT_EQ(p->renders, 1);
}

TEST_F(PaintManagerTest, HidingAndMovingRepaintTheOldPlace) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(20, 20, 60, 60), kRed); };
  const HWND hwnd = Open(dlg);
  const ARGB background = Screen(hwnd).GetPixel(200, 200);
  p->SetRect(CRect(100, 100, 140, 140));
  EXPECT_EQ(host->Window(hwnd)->Dirty(), CRect(20, 20, 140, 140));  // one request for both
  host->Pump();
  // The old place shows the background again, the new one the probe's red.
  EXPECT_EQ(Screen(hwnd).GetPixel(30, 30), background);
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(110, 110), kRed));
  p->SetVisible(0);
  host->Pump();
  // Hiding repaints the last place too.
  EXPECT_EQ(Screen(hwnd).GetPixel(110, 110), background);
}

// Paints far beyond its own rectangle, as a control with a wrong layout might.
class Sprawl : public MControl {
 public:
  Sprawl(MObject* parent, UINT id, CRect rect, ARGB color)
      : MControl(parent, id, rect), m_color(color) {}
  void DrawControl(Canvas& dc, const CRect&) override {
    // Fills far past its own rectangle, so anything seen outside it shows whether clipping held.
    dc.FillRect(CRect(0, 0, 1000, 1000), m_color);
  }
  ARGB m_color;
};

TEST_F(PaintManagerTest, NoControlPaintsOutsideItsRectangle) {
  TestDialog dlg;
  Probe* inner = nullptr;
  dlg.build = [&](TestDialog& d) {
    d.AddProbe(1, CRect(10, 10, 50, 50), kRed);
    d.AddControl(std::make_unique<Sprawl>(&d, 2, CRect(50, 10, 90, 50), kBlue));
    // A child spilling out of its parent stays inside the parent too.
    Probe* parent = d.AddProbe(3, CRect(100, 10, 140, 50), kGreen);
    inner = static_cast<Probe*>(
        parent->AddChild(std::make_unique<Probe>(parent, 4, CRect(120, 30, 140, 50), kRed)));
    // Added after inner, it draws over the parent's top-left part (100, 10)-(120, 30) but never
    // reaches inner at (130, 40).
    parent->AddChild(std::make_unique<Sprawl>(parent, 5, CRect(100, 10, 120, 30), kBlue));
  };
  const HWND hwnd = Open(dlg);
  const ARGB background = Screen(hwnd).GetPixel(200, 200);
  const Canvas& s = Screen(hwnd);
  EXPECT_TRUE(NearColor(s.GetPixel(30, 30), kRed));     // the earlier neighbour
  EXPECT_TRUE(NearColor(s.GetPixel(70, 30), kBlue));    // its own rectangle
  EXPECT_EQ(s.GetPixel(70, 60), background);            // below it
  EXPECT_TRUE(NearColor(s.GetPixel(130, 40), kRed));    // the sibling inside the parent
  EXPECT_TRUE(NearColor(s.GetPixel(130, 20), kGreen));  // the parent beside the child
  EXPECT_TRUE(NearColor(s.GetPixel(110, 20), kBlue));
  EXPECT_EQ(s.GetPixel(200, 20), background);
  // A repaint of the sprawling control alone leaves its neighbour as it was.
  inner->UpdateControl(1);
  dlg.GetControl(2)->UpdateControl(1);
  host->Pump();
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(30, 30), kRed));
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(130, 40), kRed));
}

TEST_F(PaintManagerTest, BackgroundIsBorderAndBackColourOrTheImage) {
  TestDialog dlg;
  const HWND hwnd = Open(dlg, CSize(50, 40));
  // In a 50x40 window the outermost pixels, (0, 0) and (49, 39), take one colour and those one
  // step in, (1, 1) and (48, 38), another, so the border is one pixel wide.
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(0, 0), ArgbFromColorref(0x555028, 0xFE)));
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(49, 39), ArgbFromColorref(0x555028, 0xFE)));
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(1, 1), ArgbFromColorref(0x130D09, 0xFE)));
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(48, 38), ArgbFromColorref(0x130D09, 0xFE)));

  TempDir dir;
  Canvas image(12, 12);
  image.FillRect(image.Bounds(), kGreen);
  // A 12x12 green picture with a red 4x4 block at its top-left.
  image.FillRect(CRect(0, 0, 4, 4), kRed);
  std::filesystem::create_directories(dir / "skins/theme1");
  ASSERT_TRUE(image.SavePng(dir / "skins/theme1/bk.png"));
  const std::string saved = Manager::GetProgramFolder();
  // LoadBKImage finds "bk.png" under skins/theme1 of the program folder, so the folder points at
  // the temporary tree until it is restored below.
  Manager::SetProgramFolder(dir.path());
  // (1, 1) shows the red corner in both modes; (30, 30), beyond the picture's 12 pixels, reads 0
  // in normal mode but the picture's green in frame mode with 4.
  for (auto [mode, far_pixel] : {std::pair{BACK_MODE_NORMAL, 0u}, {BACK_MODE_FRAME, kGreen}}) {
    ASSERT_EQ(dlg.LoadBKImage("bk.png"), 1);
    dlg.SetBackMode(mode, 4);
    dlg.GetPaintManager().Invalidate();
    host->Pump();
    EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(1, 1), kRed));
    EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(30, 30), far_pixel)) << mode;
  }
  // A missing file gives 0.
  EXPECT_EQ(dlg.LoadBKImage("missing.png"), 0);
  Manager::SetProgramFolder(saved);
}

TEST_F(PaintManagerTest, TabMovesFocusOverVisibleEnabledTabStops) {
  TestDialog dlg;
  std::vector<Probe*> p;
  dlg.build = [&](TestDialog& d) {
    for (UINT i = 0; i < 4; ++i)
      p.push_back(d.AddProbe(i + 1, CRect(i * 50, 0, i * 50 + 40, 40), kRed));
  };
  const HWND hwnd = Open(dlg);
  for (Probe* c : p) c->SetTabStop(1);
  // p[1] is hidden and p[2] disabled, so Tab goes p[0], then p[3], then wraps to p[0]; Shift+Tab
  // from p[0] wraps backwards to p[3].
  p[1]->SetVisible(0);
  p[2]->SetEnabled(0);
  PaintManager& pm = dlg.GetPaintManager();
  host->KeyDown(hwnd, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), p[0]);
  host->KeyDown(hwnd, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), p[3]);
  EXPECT_EQ(p[3]->IsFocused(), 1);
  EXPECT_EQ(p[0]->IsFocused(), 0);
  host->KeyDown(hwnd, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), p[0]);
  host->SetModifiers(MK_SHIFT);
  host->KeyDown(hwnd, VK_TAB);
  EXPECT_EQ(pm.GetFocusControl(), p[3]);
  host->SetModifiers(MK_CONTROL);
  host->KeyDown(hwnd, VK_TAB);  // Ctrl+Tab is not navigation
  EXPECT_EQ(pm.GetFocusControl(), p[3]);
}

TEST_F(PaintManagerTest, TabWalksTheTreeAndShowsAFocusMarkUntilAPress) {
  TestDialog dlg;
  Probe *first = nullptr, *inside = nullptr, *in_hidden = nullptr, *last = nullptr;
  MPanel *page = nullptr, *hidden_page = nullptr;
  dlg.build = [&](TestDialog& d) {
    first = d.AddProbe(1, CRect(10, 10, 50, 50), kRed);
    page = static_cast<MPanel*>(
        d.AddControl(std::make_unique<MPanel>(&d, 20, CRect(60, 0, 300, 200))));
    inside = static_cast<Probe*>(
        page->AddChild(std::make_unique<Probe>(page, 21, CRect(100, 100, 160, 140), kRed)));
    // Made with a fourth argument of 0; its child in_hidden never gets a turn, as the expected
    // order shows.
    hidden_page = static_cast<MPanel*>(
        d.AddControl(std::make_unique<MPanel>(&d, 30, CRect(60, 0, 300, 200), 0)));
    in_hidden = static_cast<Probe*>(hidden_page->AddChild(
        std::make_unique<Probe>(hidden_page, 31, CRect(100, 10, 160, 50), kRed)));
    last = d.AddProbe(4, CRect(320, 10, 360, 50), kRed);
  };
  const HWND hwnd = Open(dlg);
  for (Probe* c : {first, inside, in_hidden, last}) c->SetTabStop(1);
  PaintManager& pm = dlg.GetPaintManager();
  std::vector<MControl*> visited;
  for (int i = 0; i < 4; ++i) {
    host->KeyDown(hwnd, VK_TAB);
    visited.push_back(pm.GetFocusControl());
  }
  EXPECT_EQ(visited, (std::vector<MControl*>{first, inside, last, first}))
      << "a control inside a container takes its turn; one in a hidden container none";

  host->KeyDown(hwnd, VK_TAB);
  ASSERT_EQ(pm.GetFocusControl(), inside);
  // inside's (100, 100)-(160, 140) widened by 3 on each side.
  const CRect mark(97, 97, 163, 143);
  EXPECT_EQ(pm.FocusMarkRect(), mark);
  auto accent_pixels = [&] {
    int n = 0;
    for (int x = mark.left; x < mark.right; ++x)
      for (int y : {mark.top, mark.top + 1, mark.bottom - 2, mark.bottom - 1})
        if (NearColor(Screen(hwnd).GetPixel(x, y), 0xFF36CFC6, 40)) ++n;
    return n;
  };
  // accent_pixels counts matching pixels in the top two and bottom two rows of the mark; the mark
  // is 66 wide, so the bound is 2 * (66 - 12) = 108.
  EXPECT_GT(accent_pixels(), 2 * (mark.Width() - 12)) << "a ring in the accent colour";
  // (350, 250) is empty background, which also clears the focus, so two Tabs reach inside again.
  host->Click(hwnd, CPoint(350, 250));
  EXPECT_FALSE(pm.IsFocusMarkShown()) << "a press hides the mark";
  EXPECT_EQ(accent_pixels(), 0);
  host->KeyDown(hwnd, VK_TAB);
  host->KeyDown(hwnd, VK_TAB);
  ASSERT_EQ(pm.GetFocusControl(), inside);
  EXPECT_TRUE(pm.IsFocusMarkShown());
  page->SetVisible(0);
  EXPECT_FALSE(pm.IsFocusMarkShown()) << "no mark on a control that is not shown";
}

TEST_F(PaintManagerTest, KeyDownAlwaysNotifiesAndStopsAtTheHandler) {
  TestDialog dlg;
  Probe *a = nullptr, *b = nullptr;
  dlg.build = [&](TestDialog& d) {
    a = d.AddProbe(1, CRect(0, 0, 40, 40), kRed);
    b = d.AddProbe(2, CRect(50, 0, 90, 40), kRed);
  };
  const HWND hwnd = Open(dlg);
  a->handled_key = 'A';
  host->KeyDown(hwnd, 'A');
  // a handles 'A', so only its notice is sent and b gets no key; the last field is 0 with no
  // modifier held.
  EXPECT_EQ(dlg.notices, (std::vector<Notice>{{1, kNotifyKeyDown, 'A', 0}}));
  EXPECT_TRUE(b->keys.empty());
  dlg.notices.clear();
  host->SetModifiers(MK_CONTROL);
  host->KeyDown(hwnd, 'Q');  // nobody handles it: each control reports it
  // The notices carry 17 as their last field while Ctrl is held, where the plain 'A' carried 0.
  EXPECT_EQ(dlg.notices,
            (std::vector<Notice>{{1, kNotifyKeyDown, 'Q', 17}, {2, kNotifyKeyDown, 'Q', 17}}));
}

TEST_F(PaintManagerTest, KeysReachAFocusedControlTwoContainersDeep) {
  TestDialog dlg;
  Probe* leaf = nullptr;
  dlg.build = [&](TestDialog& d) {
    auto* outer =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 30, CRect(0, 0, 300, 200))));
    auto* inner = static_cast<MPanel*>(
        outer->AddChild(std::make_unique<MPanel>(outer, 31, CRect(10, 10, 200, 150))));
    leaf = static_cast<Probe*>(
        inner->AddChild(std::make_unique<Probe>(inner, 32, CRect(20, 20, 100, 60), kRed)));
  };
  const HWND hwnd = Open(dlg);
  leaf->handled_key = 'K';
  // The click at (50, 40) lands in leaf's (20, 20)-(100, 60) through both panels and focuses it,
  // so the key goes there.
  host->Click(hwnd, CPoint(50, 40));
  dlg.notices.clear();
  host->KeyDown(hwnd, 'K');
  EXPECT_EQ(leaf->keys, std::vector<UINT>{'K'});
  EXPECT_EQ(dlg.notices, (std::vector<Notice>{{32, kNotifyKeyDown, 'K', 0}}));
}

TEST_F(PaintManagerTest, WheelDeltaBecomesWholeStepsWithADirection) {
  struct Case {
    int delta;
    std::vector<std::pair<int, int>> steps;
  };
  // The delta counts in steps of 120: 119 or -119 gives none, 120 one, -240 two and 360 three.
  // Each step is a pair whose first value is 1 and whose second is 0 for a positive delta and 1
  // for a negative one.
  const Case cases[] = {{119, {}},
                        {-119, {}},
                        {120, {{1, 0}}},
                        {-240, {{1, 1}, {1, 1}}},
                        {360, {{1, 0}, {1, 0}, {1, 0}}}};
  for (const Case& c : cases) {
    TestDialog dlg;
    Probe* p = nullptr;
    dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 100, 100), kRed); };
    const HWND hwnd = Open(dlg);
    host->MouseMove(hwnd, CPoint(10, 10));
    host->Wheel(hwnd, CPoint(10, 10), c.delta);
    EXPECT_EQ(p->scrolls, c.steps) << c.delta;
  }
}

TEST_F(PaintManagerTest, WindowTimerIdsFollowTheWrappingRule) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 10, 10), kRed); };
  Open(dlg);
  PaintManager& pm = dlg.GetPaintManager();
  std::vector<std::unique_ptr<Probe>> owners;
  std::vector<UINT> ids;
  for (int i = 0; i < 230; ++i) {
    owners.push_back(std::make_unique<Probe>(&dlg, 100 + i, CRect(), kRed));
    // All 230 registrations of timer 7 succeed, more than the ids can hold before they wrap.
    ASSERT_EQ(pm.SetTimer(owners.back().get(), 7, 1000), 1);
  }
  // Ids are observed through the WM_TIMER each entry answers to.
  for (UINT id : {17u, 33u, 239u, 0u}) {
    // Ids count up from 17, one per registration, and wrap after 239: the 224th would be 16 + 224
    // = 240 and answers to 0. The second owner, id 18, gets no message.
    dlg.SendMessageW(WM_TIMER, id, 0);
  }
  EXPECT_EQ(owners[0]->ticks, 1);    // first: 17
  EXPECT_EQ(owners[16]->ticks, 1);   // seventeenth: 33
  EXPECT_EQ(owners[222]->ticks, 1);  // 223rd: 239
  EXPECT_EQ(owners[223]->ticks, 1);  // 224th wraps to 0
  EXPECT_EQ(owners[1]->ticks, 0);

  EXPECT_EQ(pm.SetTimer(p, 1, 50), 1);
  EXPECT_EQ(pm.SetTimer(p, 1, 50), 0);  // already running
  host->AdvanceTime(120);
  // A 50 ms timer over 120 ms ticks at 50 and 100: two ticks.
  EXPECT_EQ(p->ticks, 2);
  EXPECT_EQ(pm.KillTimer(p, 1), 1);
  host->AdvanceTime(200);
  EXPECT_EQ(p->ticks, 2);
  EXPECT_EQ(pm.SetTimer(p, 1, 50), 1);  // a killed entry restarts
  host->AdvanceTime(60);
  // 60 ms after the restart gives one more tick.
  EXPECT_EQ(p->ticks, 3);
  // The dialog's own hook sees every WM_TIMER first.
  EXPECT_FALSE(dlg.own_timers.empty());
}

TEST_F(PaintManagerTest, AnimationTickReachesVisibleRunTimerControlsOnly) {
  TestDialog dlg;
  Probe *shown = nullptr, *hidden = nullptr, *inner = nullptr, *off = nullptr;
  dlg.build = [&](TestDialog& d) {
    shown = d.AddProbe(1, CRect(0, 0, 10, 10), kRed);
    hidden = d.AddProbe(2, CRect(0, 0, 10, 10), kRed);
    off = d.AddProbe(3, CRect(0, 0, 10, 10), kRed);
    inner = static_cast<Probe*>(
        hidden->AddChild(std::make_unique<Probe>(hidden, 4, CRect(0, 0, 5, 5), kRed)));
  };
  Open(dlg);
  for (Probe* p : {shown, hidden, inner}) {
    p->SetRunTimer(1);
    p->AddMTimer();
  }
  // off has the timer entry but no run flag, so it never ticks.
  off->AddMTimer();
  hidden->SetVisible(0);
  ASSERT_NE(dlg.SetMTimer(10), 0u);
  host->AdvanceTime(100);
  // A 10 ms animation tick over 100 ms gives 10 ticks; hidden and its child get none.
  EXPECT_EQ(shown->ticks, 10);
  EXPECT_EQ(hidden->ticks, 0);
  EXPECT_EQ(inner->ticks, 0);  // its parent is hidden
  EXPECT_EQ(off->ticks, 0);
  // The tick's id maps back to this paint manager.
  EXPECT_EQ(BrelTimer::GetZynTimer(dlg.GetPaintManager().GetMTimerID()), &dlg.GetPaintManager());
}

// Animates for `left` more ticks, then stands still.
class Countdown : public Probe {
 public:
  using Probe::Probe;
  int OnControlTimer() override {
    ++ticks;
    // Every tick is counted, but 1 is answered only while left is positive, spending one each
    // time; 0 means nothing is left to animate.
    if (left <= 0) return 0;
    --left;
    return 1;
  }
  int left = 0;
};

TEST_F(PaintManagerTest, AnimationTickPausesWhileNothingAnimates) {
  TestDialog dlg;
  Countdown* anim = nullptr;
  dlg.build = [&](TestDialog& d) {
    anim = static_cast<Countdown*>(
        d.AddControl(std::make_unique<Countdown>(&d, 1, CRect(0, 0, 10, 10), kRed)));
  };
  Open(dlg);
  PaintManager& pm = dlg.GetPaintManager();
  anim->SetRunTimer(1);
  anim->AddMTimer();
  // With left at 3, ticks 1 to 3 answer 1 and tick 4 answers 0, after which the timer stops.
  anim->left = 3;
  const UINT id = dlg.SetMTimer(10);
  ASSERT_NE(id, 0u);
  host->AdvanceTime(100);
  EXPECT_EQ(anim->ticks, 4) << "three animated ticks, then one that found nothing to do";
  EXPECT_FALSE(pm.IsMTimerTicking());
  host->AdvanceTime(1000);
  EXPECT_EQ(anim->ticks, 4) << "no tick while idle";

  // A repaint request (what starting an animation makes) resumes the same timer.
  anim->left = 2;
  // With left at 2, ticks 5 and 6 animate and 7 finds nothing, leaving 7 ticks and a stopped timer
  // that keeps its id.
  anim->UpdateControl(0);
  EXPECT_TRUE(pm.IsMTimerTicking());
  host->AdvanceTime(100);
  EXPECT_EQ(anim->ticks, 7);
  EXPECT_FALSE(pm.IsMTimerTicking());
  EXPECT_EQ(pm.GetMTimerID(), id);
  EXPECT_EQ(BrelTimer::GetZynTimer(id), &pm);

  // So does switching a control's run flag on.
  anim->SetRunTimer(0);
  anim->SetRunTimer(1);
  host->AdvanceTime(100);
  // Turning the run flag back on resumes the timer; with left at 0 its one tick answers 0.
  EXPECT_EQ(anim->ticks, 8);
}

TEST_F(PaintManagerTest, RepaintRequestsFromOtherThreadsAreAppliedOnTheUiThread) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 40, 40), kRed); };
  const HWND hwnd = Open(dlg);
  std::thread worker([&] {
    // Called off the UI thread; the request is only queued, so the probe is still unmarked after
    // join.
    p->UpdateControl(1);
    PostMessage(hwnd, WM_USER + 5, 1, 2);
  });
  worker.join();
  EXPECT_EQ(p->GetUpdate(), 1);  // nothing touched off the UI thread
  host->Pump();
  // The pump applies the request and the probe redraws.
  EXPECT_EQ(p->renders, 2);
  host->Pump();
}

TEST_F(PaintManagerTest, RepaintRequestsForNestedControlsWalkTheTreeOnTheUiThread) {
  TestDialog dlg;
  MPanel* panel = nullptr;
  Probe *nested = nullptr, *above = nullptr;
  dlg.build = [&](TestDialog& d) {
    panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 50, CRect(0, 0, 300, 200))));
    nested = static_cast<Probe*>(
        panel->AddChild(std::make_unique<Probe>(panel, 51, CRect(10, 10, 60, 60), kRed)));
    above = static_cast<Probe*>(
        panel->AddChild(std::make_unique<Probe>(panel, 52, CRect(40, 40, 90, 90), kGreen)));
  };
  Open(dlg);
  std::thread([&] { nested->UpdateControl(1); }).join();
  // Neither the control nor the later sibling it overlaps was marked off the UI thread.
  EXPECT_EQ(nested->GetUpdate(), 1);
  // The later sibling overlaps nested, and its marking also waits for the UI thread; both redraw
  // after the pump.
  EXPECT_EQ(above->GetUpdate(), 1);
  host->Pump();
  EXPECT_EQ(nested->renders, 2);
  EXPECT_EQ(above->renders, 2);

  // Requests keep coming while the UI thread changes the panel's children.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    // 2000 requests alternate their first argument while the UI thread keeps adding and removing
    // an overlapping child and pumping, so requests are applied against a tree that changes
    // between them.
    for (int i = 0; i < 2000; ++i) nested->UpdateControl(i % 2, 0);
    done = true;
  });
  while (!done) {
    MControl* extra =
        panel->AddChild(std::make_unique<Probe>(panel, 53, CRect(0, 0, 20, 20), kBlue));
    host->Pump();
    panel->RemoveControl(extra);
  }
  worker.join();
  host->Pump();
  EXPECT_GT(nested->renders, 2);
  // Once the final pump has run, no request is left pending.
  EXPECT_EQ(nested->GetUpdate(), 1);
}

TEST_F(PaintManagerTest, ImageCacheKeepsTheFirstRecordOfAName) {
  TempDir dir;
  std::filesystem::create_directories(dir / "skins/theme1/icon");
  Canvas strip(40, 10);
  ASSERT_TRUE(strip.SavePng(dir / "skins/theme1/icon/strip.png"));
  const std::string saved = Manager::GetProgramFolder();
  Manager::SetProgramFolder(dir.path());
  PaintManager pm;
  // A 40x10 strip split into 4 frames gives frames 10 wide.
  ImgResInfo* first = pm.AddImgResInfo("icon\\strip.png", 4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->frame_width, 10);
  // A second request for the same name returns the first record and keeps its frame width,
  // ignoring the 2.
  EXPECT_EQ(pm.AddImgResInfo("icon\\strip.png", 2), first);
  EXPECT_EQ(first->frame_width, 10);
  // A missing file gives null.
  EXPECT_EQ(pm.AddImgResInfo("icon/none.png", 1), nullptr);
  // kResScrollVertical resolves although no such file was written to the temporary folder.
  EXPECT_NE(pm.AddImgResInfo(kResScrollVertical, 3), nullptr);
  Manager::SetProgramFolder(saved);
}

TEST_F(PaintManagerTest, ProgressJumpsWhenCloseAndFadesAfterCompletion) {
  TestDialog dlg;
  const HWND hwnd = Open(dlg);
  PaintManager& pm = dlg.GetPaintManager();
  pm.SetProgress(50, "Updating", CRect());
  EXPECT_EQ(pm.GetOverlay().Rect(), CRect(0, 240, 400, 298));
  host->AdvanceTime(100);  // rises by 2 every 10 ms
  // The shown value rises by 2 every 10 ms: 100 ms gives 20, and 200 ms more would reach 60 but
  // stops at the target 50.
  EXPECT_EQ(pm.GetOverlay().Shown(), 20);
  host->AdvanceTime(200);
  EXPECT_EQ(pm.GetOverlay().Shown(), 50);
  EXPECT_GT(InkCount(Screen(hwnd), CRect(10, 280, 200, 288)), 100);  // the bar
  pm.SetProgress(96, "Updating", CRect());
  host->AdvanceTime(500);
  ASSERT_EQ(pm.GetOverlay().Shown(), 96);
  pm.SetProgress(100, "Done", CRect());
  // From 96, the target 100 is close enough that the shown value is set at once.
  EXPECT_EQ(pm.GetOverlay().Shown(), 100);  // jumped
  host->AdvanceTime(2000);
  // After completion the overlay fades out within 2 s.
  EXPECT_EQ(pm.GetOverlay().Alpha(), 0);  // faded out
}

TEST_F(PaintManagerTest, MessageHoldsThreeSecondsThenFades) {
  TestDialog dlg;
  const HWND hwnd = Open(dlg);
  PaintManager& pm = dlg.GetPaintManager();
  pm.SetMessage("Saved", CRect(10, 10, 210, 70), MSG_LEVEL_INFO);
  host->Pump();
  // A pixel inside the message box is drawn near white.
  EXPECT_TRUE(NearColor(Screen(hwnd).GetPixel(100, 62), 0xFFFEFEFE));
  host->AdvanceTime(2900);
  // Fully opaque at 2900 ms, fading by 3100 ms, gone by 5100 ms.
  EXPECT_EQ(pm.GetOverlay().Alpha(), 255);
  host->AdvanceTime(200);
  EXPECT_LT(pm.GetOverlay().Alpha(), 255);
  host->AdvanceTime(2000);
  EXPECT_EQ(pm.GetOverlay().Alpha(), 0);
  EXPECT_NE(Screen(hwnd).GetPixel(100, 62), 0xFFFEFEFEu);
}

TEST_F(PaintManagerTest, ControlRemovedByItsOwnNotificationIsFreedSafely) {
  TestDialog dlg;
  Probe* p = nullptr;
  dlg.build = [&](TestDialog& d) { p = d.AddProbe(1, CRect(0, 0, 40, 40), kRed); };
  const HWND hwnd = Open(dlg);
  dlg.on_message = [&](UINT id, UINT code) {
    // Removes the pressed control from within its own press notice, before the release arrives.
    if (id == 1 && code == kNotifyPressed) dlg.GetPaintManager().RemoveControl(p);
  };
  host->Click(hwnd, CPoint(10, 10));
  EXPECT_EQ(dlg.GetControl(1), nullptr);
  EXPECT_EQ(dlg.GetPaintManager().GetHoverControl(), nullptr);
  // Neither hover nor focus is left pointing at the removed control.
  EXPECT_EQ(dlg.GetPaintManager().GetFocusControl(), nullptr);
}

TEST_F(PaintManagerTest, ControlOutlivesTheWindowItsNotificationCloses) {
  const std::vector<std::function<void(TestDialog&)>> closes = {
      [](TestDialog& d) { d.DestroyWindow(); },
      [](TestDialog& d) { d.SendMessageW(WM_CLOSE); },
  };
  for (std::size_t i = 0; i < closes.size(); ++i) {
    SCOPED_TRACE(i);
    // Reset for each way of closing, since Notifier writes both.
    g_notifier_destroyed = g_notifier_alive_after_notify = false;
    TestDialog dlg;
    dlg.build = [&](TestDialog& d) {
      d.AddControl(std::make_unique<Notifier>(&d, 1, CRect(0, 0, 40, 40), kRed));
    };
    const HWND hwnd = Open(dlg);
    dlg.on_message = [&](UINT id, UINT code) {
      if (id == 1 && code == kNotifyClicked) closes[i](dlg);
    };
    host->Click(hwnd, CPoint(10, 10));
    // The window is gone, yet the notifier outlived its notification and was freed only once the
    // click had been handled.
    EXPECT_EQ(MWindow::FromHandle(hwnd), nullptr);
    EXPECT_TRUE(g_notifier_alive_after_notify);
    EXPECT_TRUE(g_notifier_destroyed);  // freed once the click was handled
  }
}
