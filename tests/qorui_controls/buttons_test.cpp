// Buttons: the click rule, a look for each state, check and radio states and
// groups, the switch, and the update badge.
#include "QorUI/buttons.h"

#include <algorithm>

#include "QorUI/device_controls.h"
#include "QorUI/panel.h"
#include "QorUI/slider.h"
#include "controls_fixture.h"

using ButtonsTest = ControlsTest;

TEST_F(ButtonsTest, PressThenReleaseDecidesTheClick) {
  struct Case {
    const char* name;
    bool enabled;
    CPoint release;
    std::vector<UINT> codes;
    int state_after;
  };
  // A release inside gives pressed then clicked, with hover because the pointer stays over the
  // button; a release outside gives only pressed and the normal state; a disabled button reports
  // nothing.
  const Case cases[] = {
      {"inside", true, CPoint(50, 20), {kNotifyPressed, kNotifyClicked}, MButton::kHover},
      {"outside", true, CPoint(300, 300), {kNotifyPressed}, MButton::kNormal},
      {"disabled", false, CPoint(50, 20), {}, MButton::kDisabled},
  };
  for (const Case& c : cases) {
    // A fresh dialog per case keeps one case's notices and state out of the next.
    TestDialog dlg;
    MButton* b = nullptr;
    OpenWith(dlg, [&](TestDialog& d) {
      b = Make<MButton>(d, "MButton", 7, CRect(10, 10, 110, 40), "OK");
      b->SetEnabled(c.enabled);
    });
    // The pointer enters before the press, so the button has seen hover first.
    host->MouseMove(hwnd, CPoint(50, 20));
    host->LButtonDown(hwnd, CPoint(50, 20));
    // MK_LBUTTON marks the move as a drag with the button held.
    host->MouseMove(hwnd, c.release, MK_LBUTTON);
    host->LButtonUp(hwnd, c.release);
    EXPECT_EQ(dlg.Codes(7), c.codes) << c.name;
    EXPECT_EQ(b->GetState(), c.state_after) << c.name;
  }
}

TEST_F(ButtonsTest, HoverPressAndDisabledEachShowTheirOwnLook) {
  TestDialog dlg;
  MButton* b = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    b = Make<MButton>(d, "MButton", 7, CRect(10, 10, 110, 40), "");
    // The image supplies four state looks and SetImage returns 1 on success.
    ASSERT_EQ(b->SetImage("btn_apply.png", 4), 1);
  });
  const CPoint face(60, 25);
  // The same face pixel is sampled in each state; the normal, hover and pressed looks must differ
  // in turn.
  const ARGB normal = Pixel(face);
  host->MouseMove(hwnd, face);
  const ARGB hover = Pixel(face);
  host->LButtonDown(hwnd, face);
  const ARGB pressed = Pixel(face);
  EXPECT_NE(normal, hover);
  EXPECT_NE(hover, pressed);
  host->LButtonUp(hwnd, face);
  EXPECT_EQ(Pixel(face), hover) << "released, the pointer still over it";
  b->SetEnabled(0);
  // The change only reaches the pixels after the host pumps its paint.
  host->Pump();
  EXPECT_NE(Pixel(face), normal);
}

TEST_F(ButtonsTest, DisabledTitleIsGrey) {
  TestDialog dlg;
  MButton* b = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    // Wide bold 30-pixel capitals leave plenty of title pixels to sample.
    b = Make<MButton>(d, "MButton", 7, CRect(10, 10, 210, 60), "MMMMMMMM");
    b->SetFont(nullptr, 30, FontStyleBold);
  });
  // Finds the pixel with the highest green across the button's rect, which is the title's
  // brightest ink.
  auto brightest = [&] {
    ARGB best = 0;
    for (int y = 10; y < 60; ++y)
      for (int x = 10; x < 210; ++x) {
        const ARGB p = Pixel(CPoint(x, y));
        if (ArgbGreen(p) > ArgbGreen(best)) best = p;
      }
    return best;
  };
  EXPECT_TRUE(NearColor(brightest(), 0xFFFFFFFF, 8));
  b->SetEnabled(0);
  host->Pump();
  EXPECT_TRUE(NearColor(brightest(), MButton::kDisabledText, 8));
}

TEST_F(ButtonsTest, CheckButtonStatesFollowPointerAndClicks) {
  TestDialog dlg;
  CCheckButton* c = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    c = Make<CCheckButton>(d, "CCheckButton", 9, CRect(10, 10, 200, 40), "Autostart");
  });
  EXPECT_EQ(c->GetImagePath(), "btn_checkbox.png") << "the library's default image";
  host->MouseMove(hwnd, CPoint(20, 20));
  // The asserts give the numbering: 0 normal, 1 hover and 2 pressed while unchecked; 4 normal and
  // 5 hover while checked; 7 disabled while checked.
  EXPECT_EQ(c->GetState(), 1);
  host->LButtonDown(hwnd, CPoint(20, 20));
  EXPECT_EQ(c->GetState(), 2);
  host->MouseMove(hwnd, CPoint(300, 300), MK_LBUTTON);
  EXPECT_EQ(c->GetState(), 2) << "a held button keeps the pressed look";
  host->MouseMove(hwnd, CPoint(20, 20), MK_LBUTTON);
  host->LButtonUp(hwnd, CPoint(20, 20));
  EXPECT_EQ(c->GetCheck(), 1);
  EXPECT_EQ(c->GetState(), 5);
  EXPECT_EQ(dlg.Codes(9), std::vector<UINT>{kNotifyClicked});
  host->MouseMove(hwnd, CPoint(300, 300));
  EXPECT_EQ(c->GetState(), 4);

  c->SetEnabled(0);
  EXPECT_EQ(c->GetState(), 7);
  c->SetCheck(0);
  EXPECT_EQ(c->GetCheck(), 1) << "a disabled check button ignores SetCheck";
  c->SetEnabled(1);
  c->SetCheck(0);
  EXPECT_EQ(c->GetCheck(), 0);
  EXPECT_EQ(c->GetState(), 0);
}

TEST_F(ButtonsTest, SpaceTogglesTheFocusedCheckButton) {
  TestDialog dlg;
  CCheckButton* c = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    c = Make<CCheckButton>(d, "CCheckButton", 9, CRect(10, 10, 200, 40), "Autostart");
  });
  // Without the focus, Space leaves the check alone.
  host->KeyDown(hwnd, VK_SPACE);
  EXPECT_EQ(c->GetCheck(), 0) << "without the focus";
  dlg.SetFocusControl(c);
  host->KeyDown(hwnd, VK_SPACE);
  EXPECT_EQ(c->GetCheck(), 1);
  // Space with Shift held must not toggle; the modifier is cleared again right after.
  host->SetModifiers(MK_SHIFT);
  host->KeyDown(hwnd, VK_SPACE);
  host->SetModifiers(0);
  EXPECT_EQ(c->GetCheck(), 1) << "Shift+Space is not the toggle";
  const Notice toggled{9, kNotifyCheckChanged, 0, 1};
  // Each notice must appear exactly once, so the Shift+Space press sent neither.
  EXPECT_EQ(std::count(dlg.notices.begin(), dlg.notices.end(), toggled), 1);
  const Notice clicked{9, kNotifyClicked, 0, 0};
  EXPECT_EQ(std::count(dlg.notices.begin(), dlg.notices.end(), clicked), 1)
      << "the owner hears of it as of a click";
}

TEST_F(ButtonsTest, TheKeyboardUsesTheFocusedControlAsAPointerWould) {
  TestDialog dlg;
  MButton* button = nullptr;
  CSwitchButton* toggle = nullptr;
  MSlider* slider = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    button = Make<MButton>(d, "MButton", 1, CRect(10, 10, 110, 40), "Apply");
    toggle = Make<CSwitchButton>(d, "CSwitchButton", 2, CRect(10, 50, 70, 80));
    slider = Make<MSlider>(d, "MSlider", 3, CRect(10, 90, 210, 120));
  });
  // With a maximum of 4, End moves to 4 and Up at 4 has nowhere to go.
  slider->SetMaxProgress(4);
  struct Case {
    MControl* control;
    UINT key;
    std::vector<Notice> notices;
  };
  // Space and Return press and click the button; Space clicks the switch with its new state;
  // Right, End and Home move the slider to 1, 4 and 0.
  const Case cases[] = {
      {button, VK_SPACE, {{1, kNotifyPressed, 0, 0}, {1, kNotifyClicked, 0, 0}}},
      {button, VK_RETURN, {{1, kNotifyPressed, 0, 0}, {1, kNotifyClicked, 0, 0}}},
      {toggle, VK_SPACE, {{2, kNotifyClicked, 0, 1}}},
      {slider, VK_RIGHT, {{3, kNotifyClicked, 1, 0}}},
      {slider, VK_END, {{3, kNotifyClicked, 4, 0}}},
      {slider, VK_UP, {}},  // at the end already
      {slider, VK_HOME, {{3, kNotifyClicked, 0, 0}}},
  };
  for (const Case& c : cases) {
    // Each takes its turn in the tab order.
    while (dlg.GetPaintManager().GetFocusControl() != c.control) host->KeyDown(hwnd, VK_TAB);
    // Notices from tabbing are thrown away before the key under test.
    TakeNotices(dlg);
    host->KeyDown(hwnd, c.key);
    std::vector<Notice> seen = TakeNotices(dlg);
    // Key-down notices are dropped, so only the control's own reactions are compared.
    std::erase_if(seen, [](const Notice& n) { return n.code == kNotifyKeyDown; });
    EXPECT_EQ(seen, c.notices) << c.control->GetControlID() << " key " << c.key;
  }
  // After the cases the switch is on and the slider is back at 0 after Home.
  EXPECT_EQ(toggle->GetCheck(), 1);
  EXPECT_EQ(slider->GetProgress(), 0);
}

TEST_F(ButtonsTest, RadioGroupsAreKeptPerOwnerAndName) {
  TestDialog dlg;
  CRadioButton *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *inner = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    a1 = Make<CRadioButton>(d, "CRadioButton", 31, CRect(10, 10, 100, 40), "a1");
    a2 = Make<CRadioButton>(d, "CRadioButton", 32, CRect(10, 50, 100, 80), "a2");
    b1 = Make<CRadioButton>(d, "CRadioButton", 33, CRect(10, 90, 100, 120), "b1");
    // The panel is a second owner, so inner shares the group name without sharing the group.
    auto* panel = static_cast<MPanel*>(
        d.AddControl(std::make_unique<MPanel>(&d, 40, CRect(200, 0, 400, 200))));
    inner = dynamic_cast<CRadioButton*>(
        panel->CreateControl("CRadioButton", 41, CRect(210, 10, 300, 40), "inner"));
    ASSERT_NE(inner, nullptr);
    for (CRadioButton* r : {a1, a2, inner}) r->SetGroupName("exit_mode");
    b1->SetGroupName("other");
  });
  a1->SetCheck(1);
  b1->SetCheck(1);
  inner->SetCheck(1);
  // (20, 60) falls inside a2's rect of 10..100 by 50..80.
  host->Click(hwnd, CPoint(20, 60));  // a2
  EXPECT_EQ(a2->GetCheck(), 1);
  EXPECT_EQ(a1->GetCheck(), 0) << "same owner, same group";
  EXPECT_EQ(b1->GetCheck(), 1) << "another group";
  EXPECT_EQ(inner->GetCheck(), 1) << "same name under another owner";
  // The click reports only kNotifyClicked for a2.
  EXPECT_EQ(dlg.Codes(32), std::vector<UINT>{kNotifyClicked});
  a1->SetCheck(1);
  EXPECT_EQ(a2->GetCheck(), 0) << "SetCheck keeps the group to one";
}

TEST_F(ButtonsTest, SwitchTogglesOnClickAndReportsTheState) {
  TestDialog dlg;
  CSwitchButton* s = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    s = Make<CSwitchButton>(d, "CSwitchButton", 12, CRect(10, 10, 70, 40));
  });
  // The off look is sampled before the first click.
  const ARGB off = Pixel(CPoint(20, 25));
  host->Click(hwnd, CPoint(20, 25));
  // The pointer leaves first, so the hover look does not hide the on look.
  host->MouseMove(hwnd, CPoint(300, 300));
  EXPECT_EQ(s->GetCheck(), 1);
  EXPECT_NE(Pixel(CPoint(20, 25)), off);
  host->Click(hwnd, CPoint(20, 25));
  // The fourth field carries the new state: 1 after the first click, 0 after the second.
  const std::vector<Notice> expected{{12, kNotifyClicked, 0, 1}, {12, kNotifyClicked, 0, 0}};
  EXPECT_EQ(dlg.notices, expected);
}

TEST_F(ButtonsTest, UpgradeBadgeIsDrawnOnceAndRepaintsOnlyOnChange) {
  TestDialog dlg;
  UpgradeButton* u = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    auto* panel =
        static_cast<MPanel*>(d.AddControl(std::make_unique<MPanel>(&d, 40, CRect(0, 0, 400, 200))));
    u = dynamic_cast<UpgradeButton*>(
        panel->CreateControl("UpgradeButton", 250, CRect(100, 50, 300, 88), "Update"));
  });
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(dlg.CreateControl("UpgradeButton", 251, CRect()), nullptr) << "pages only";
  // A point 8 pixels in from the button's top-right corner (300, 50).
  const CPoint badge(300 - 8, 50 + 8);
  EXPECT_FALSE(NearColor(Pixel(badge), UpgradeButton::kBadgeColor, 40));
  u->SetUpgradeStatus(1);
  host->Pump();
  EXPECT_TRUE(NearColor(Pixel(CPoint(300 - 3, 50 + 8)), UpgradeButton::kBadgeColor, 40));
  u->SetUpgradeStatus(1);
  // Setting the same status leaves the dirty rect empty, so no repaint is queued.
  EXPECT_TRUE(host->Window(hwnd)->Dirty().IsRectEmpty()) << "an unchanged status does not repaint";
  u->SetUpgradeStatus(0);
  // A real change marks the window dirty before any pump.
  EXPECT_FALSE(host->Window(hwnd)->Dirty().IsRectEmpty());
  host->Pump();
  EXPECT_FALSE(NearColor(Pixel(CPoint(300 - 3, 50 + 8)), UpgradeButton::kBadgeColor, 40));
}
