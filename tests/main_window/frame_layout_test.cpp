// Where the frame, the home page and the settings page put their controls,
// at the window's own size and after a resize, and the settings tab item
// pinned to the bottom of the strip.
#include "main_window_fixture.h"

#include "QorUI/tab_ctrl.h"
#include "shell/main_window/frame_ids.h"

namespace {

struct Placement {
  UINT id;
  CRect rect;
};

// The positions a client area of w × h gives each placed control.
std::vector<Placement> ExpectedPlacements(int w, int h) {
  const int x = (w - 360) / 2;
  return {
      {30, {0, 0, w, h}},
      {31, {0, 0, 1, h}},
      {33, {w - 1, 0, w, h}},
      {32, {0, 0, w, 1}},
      {34, {0, h - 1, w, h}},
      {36, {1, 1, w - 1, 50}},
      {38, {w / 2 - 150, 10, w / 2 + 150, 40}},
      {41, {w - 50, 20, w - 20, 50}},
      {42, {w - 100, 20, w - 70, 50}},
      {44, {w - 150, 20, w - 120, 50}},
      {50, {80, 50, w - 1, h - 1}},
      {51, {80, 50, w - 1, h - 1}},
      {52, {80, 50, w - 1, h - 1}},
      {53, {80, 50, w - 1, h - 1}},
      {54, {80, 50, w - 1, h - 1}},
      {48, {1, 50, 76, h - 1}},
      {49, {1, 60, 79, h - 10}},
      {55, {x, 280, x + 372, 318}},
      {56, {x, 318, x + 372, 580}},
      {58, {90, h - 40, 250, h - 5}},
      {57, {w / 2 - 350, h - 40, w / 2 + 350, h - 5}},
      {244, {80, 50, 320, h - 1}},
      {245, {105, 120, 260, 150}},
      {246, {100, 150, 300, 188}},
      {247, {100, 200, 300, 238}},
      {248, {100, 305, 300, 343}},  // given a place: users look for it there
      {249, {100, 360, 300, 398}},
      {250, {100, 415, 300, 453}},
      {251, {100, 470, 300, 508}},
      {252, {}},
  };
}

class FrameLayout : public MainWindowTest {
 protected:
  void ExpectPlacedFor(int w, int h) {
    for (const Placement& p : ExpectedPlacements(w, h)) {
      SCOPED_TRACE("control " + std::to_string(p.id) + " at " + std::to_string(w) + " x " +
                   std::to_string(h));
      ASSERT_NE(Control(p.id), nullptr);
      EXPECT_EQ(Control(p.id)->GetRect(), p.rect);
    }
  }

  // The settings item sits 106 to 36 pixels above the strip's bottom.
  void ExpectSettingsItemPinned() {
    auto* strip = ControlAs<MTabCtrl>(kCtrlTabStrip);
    ASSERT_NE(strip, nullptr);
    const TabItemInfo* settings = strip->GetItemInfo(kTabIndexSettings);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->rect.top, strip->GetRect().bottom - 106);
    EXPECT_EQ(settings->rect.bottom, strip->GetRect().bottom - 36);
  }
};

TEST_F(FrameLayout, ControlsSitAtTheirRectanglesBeforeAndAfterAResize) {
  Open();
  EXPECT_EQ(m_dlg->GetClientRect(), CRect(0, 0, 1280, 720));
  ExpectPlacedFor(1280, 720);
  m_dlg->MoveWindow(0, 0, 1400, 800);
  m_host->Pump();
  ExpectPlacedFor(1400, 800);
}

TEST_F(FrameLayout, SettingsItemStaysAtTheBottomOfTheStrip) {
  Open();
  Connect();
  ExpectSettingsItemPinned();
  auto* strip = ControlAs<MTabCtrl>(kCtrlTabStrip);
  EXPECT_EQ(strip->GetItemInfo(kTabIndexHome)->rect, CRect(1, 60, 79, 140));
  EXPECT_EQ(strip->GetItemInfo(kTabIndexKeys)->rect, CRect(1, 141, 79, 221));

  m_dlg->MoveWindow(0, 0, 1280, 900);
  m_host->Pump();
  ExpectSettingsItemPinned();

  // Hiding an item closes its gap; the settings item keeps its place.
  m_dlg->SetTabItemVisible(TabItem::kMacros, false);
  EXPECT_TRUE(strip->GetItemInfo(kTabIndexMacros)->rect.IsRectEmpty());
  EXPECT_EQ(strip->GetItemInfo(kTabIndexLighting)->rect, CRect(1, 222, 79, 302));
  ExpectSettingsItemPinned();

  // The device family's tabs come back, and the pin holds again.
  m_dlg->ShowDeviceTabs();
  EXPECT_EQ(strip->GetItemInfo(kTabIndexMacros)->rect, CRect(1, 222, 79, 302));
  ExpectSettingsItemPinned();

  // The pinned item is where a click selects it.
  const CRect settings = strip->GetItemInfo(kTabIndexSettings)->rect;
  m_host->Click(Hwnd(), settings.CenterPoint());
  EXPECT_EQ(m_dlg->GetCurrentTab(), kTabIndexSettings);
}

// The controls the frame places itself share the caption band with the
// caption text and the window buttons, overlapping none of them.
TEST_F(FrameLayout, CaptionBandControlsKeepClearOfEachOther) {
  Open();
  for (const CSize size : {CSize(1280, 720), CSize(1024, 640)}) {
    m_dlg->MoveWindow(0, 0, size.cx, size.cy);
    m_host->Pump();
    const CRect band = Control(kCtrlCaptionBand)->GetRect();
    const UINT ids[] = {kCtrlLogo,   kCtrlPageIcon, kCtrlPageTitle, kCtrlBattery,
                        kCtrlConnectionIcon, kCtrlCaptionText, kCtrlWebSite, kCtrlMinimise,
                        kCtrlClose};
    for (UINT a : ids) {
      const CRect ra = Control(a)->GetRect();
      SCOPED_TRACE("control " + std::to_string(a) + " at width " + std::to_string(size.cx));
      CRect inside;
      EXPECT_FALSE(ra.IsRectEmpty());
      EXPECT_TRUE(inside.IntersectRect(ra, band) && inside == ra);
      for (UINT b : ids) {
        CRect overlap;
        if (a == b) continue;
        EXPECT_FALSE(overlap.IntersectRect(ra, Control(b)->GetRect())) << "and " << b;
      }
    }
  }
}

}  // namespace
