// KeyboardCtrl: key lookups, clicks in every mode, the lighting preview's
// animation, the rubber band, tips, what each mode draws, and the cache of the
// still layers that streamed colours are drawn over.
#include "QorUI/keyboard_ctrl.h"

#include <functional>
#include <utility>
#include <vector>

#include "QorUI/headless_host.h"
#include "QorUI/static_controls.h"
#include "controls/keyboard_tips.h"
#include "controls_fixture.h"

// Sets up a KeyboardCtrl (id 70) with three keys on a dialog, and KeyboardCacheTest builds the
// same keyboard between a translucent area beneath it and one above, in music mode. The tests
// drive clicks, drags, timer ticks and hovering through the headless host. They check the dialog's
// notices, key state, the tip window and screen pixels. Take drains the notice list and drops
// key-down notices, so expectations list only clicks and right clicks. The cache tests open two
// dialogs and compare their screens pixel by pixel.
class KeyboardTest : public ControlsTest {
 protected:
  // The control at (50, 50)-(850, 350) with a 600 x 200 picture centred at
  // the top: picture origin (100, 0), so a key rect (x, y) lies at window
  // (150 + x, 50 + y).
  void OpenKeyboard(bool with_picture = true) {
    OpenWith(
        dlg,
        [&](TestDialog& d) {
          kb = Make<KeyboardCtrl>(d, "KeyboardCtrl", 70, CRect(50, 50, 850, 350));
          if (with_picture) kb->SetKeyboardImage("keyboard/tervane_k201.png");
          // The control is 800 wide, so a 600-wide picture leaves 200, and half of that gives the
          // picture's x of 100.
          kb->SetWidthAndHeight(600, 200);
          // Key rects are in picture coordinates: keys 0, 1 and 2 (codes 41, 4, 5) start at x 10,
          // 100 and 200.
          kb->AddKeyItem("Esc", "Escape", 41, CRect(10, 10, 60, 60), "");
          kb->AddKeyItem("A", "Key A", 4, CRect(100, 10, 150, 60), "");
          kb->AddKeyItem("B", "Key B", 5, CRect(200, 10, 250, 60), "");
        },
        CSize(900, 400));
  }
  // Key i's rect starts at window x 150 + 10 for key 0 and 150 + 100 * i for keys 1 and 2, so the
  // point is 5 or 15 pixels inside; key 1 gives (265, 65) in (250, 60)-(300, 110).
  static CPoint OnKey(int index) { return CPoint(150 + 10 + 100 * index + 5, 50 + 10 + 5); }
  std::vector<Notice> Take() {
    // Copies, then clears the dialog's list, so each call sees only notices sent since the
    // previous one.
    auto n = dlg.notices;
    dlg.notices.clear();
    std::erase_if(n, [](const Notice& x) { return x.code == kNotifyKeyDown; });
    return n;
  }

  TestDialog dlg;
  KeyboardCtrl* kb = nullptr;
};

TEST_F(KeyboardTest, PictureIsCentredAtTheTop) {
  OpenKeyboard();
  EXPECT_EQ(kb->GetPictureOrigin(), CPoint(100, 0));
  EXPECT_EQ(kb->GetKeyWindowRect(*kb->GetKeyItems()[1]), CRect(250, 60, 300, 110));
  // At 700 wide the margin is 100, so the picture's x becomes 50.
  kb->SetRect(CRect(0, 0, 700, 300));
  EXPECT_EQ(kb->GetPictureOrigin(), CPoint(50, 0));
  EXPECT_EQ(kb->GetScale(), 1.0);
  // A lowercase "c" in the class name creates nothing.
  EXPECT_EQ(dlg.CreateControl("Keyboardctrl", 71, CRect()), nullptr) << "names are exact";
}

TEST_F(KeyboardTest, LookupsActOnTheFirstKeyWithTheValue) {
  OpenKeyboard();
  // A second key with code 4 at index 3, to show that lookups by value reach only the first.
  kb->AddKeyItem("A again", "", 4, CRect(300, 10, 350, 60), "");
  kb->SetKeyColor(4, 0x123456);
  auto keys = kb->GetKeyItems();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[1]->color, 0x123456u);
  EXPECT_EQ(keys[3]->color, KEY_INFO::kDefaultColor);
  EXPECT_EQ(kb->GetKeyColor(4), 0x123456u);
  // An unknown code reads as colour 0.
  EXPECT_EQ(kb->GetKeyColor(99), 0u);
  kb->SetKeyDesc(5, "Bee");
  EXPECT_EQ(keys[2]->name, "Bee");
  EXPECT_EQ(keys[2]->text, "Bee");
  kb->SetKeyCheck(41, 1);
  // An unknown code is ignored, so only Esc is checked.
  kb->SetKeyCheck(99, 1);
  EXPECT_EQ(kb->GetCheckItemCount(), 1);
  kb->SetSelectItem(2);
  // Recolours the checked key 0 and the selected key 2 but not key 1.
  kb->SetAllSelectColor(0xABCDEF);
  EXPECT_EQ(keys[0]->color, 0xABCDEFu);
  EXPECT_EQ(keys[2]->color, 0xABCDEFu);
  EXPECT_EQ(keys[1]->color, 0x123456u);
  // Also clears the selection, as the next check shows.
  kb->ResetAllItemCheck();
  EXPECT_EQ(kb->GetCheckItemCount(), 0);
  EXPECT_EQ(kb->GetSelectItem(), -1);
  kb->ClearItem();
  EXPECT_EQ(kb->GetKeyCount(), 0);
  // AddKeyItem returns the new key's index, which starts at 0 again after ClearItem.
  EXPECT_EQ(kb->AddKeyItem("Z", "", 29, CRect(0, 0, 10, 10), ""), 0) << "indexes start again";
}

TEST_F(KeyboardTest, ClicksReportTheKeyAndTheCustomColourToggles) {
  OpenKeyboard();
  // (700, 300) is inside the control at (50, 50)-(850, 350) but on no key.
  host->Click(hwnd, CPoint(700, 300));  // inside, on no key
  host->Click(hwnd, OnKey(1));
  host->RightClick(hwnd, OnKey(2));
  host->RightClick(hwnd, CPoint(700, 300));
  // WPARAM carries the key index and LPARAM its code, with -1 and 0 when no key was hit.
  const std::vector<Notice> expected{{70, kNotifyClicked, static_cast<WPARAM>(-1), 0},
                                     {70, kNotifyClicked, 1, 4},
                                     {70, kNotifyRightClick, 2, 5},
                                     {70, kNotifyRightClick, static_cast<WPARAM>(-1), 0}};
  EXPECT_EQ(Take(), expected);
  EXPECT_EQ(kb->GetCurrentKeyValue(), 0u);

  kb->SetKeyboardCtrlMode(kModeCustomColor);
  kb->SetCustomColor(0x0000FF);
  // Starting at 0, the first click lights key A in the custom colour and the second click turns it
  // back to 0.
  kb->SetKeyColor(4, 0);
  host->Click(hwnd, OnKey(1));
  EXPECT_EQ(kb->GetKeyColor(4), 0x0000FFu);
  EXPECT_EQ(kb->GetCurrentKeyValue(), 4u);
  host->Click(hwnd, OnKey(1));
  EXPECT_EQ(kb->GetKeyColor(4), 0u);
  kb->SetKeyboardCtrlMode(kModeKeySelect);
  host->Click(hwnd, OnKey(1));
  EXPECT_EQ(kb->GetKeyColor(4), 0u) << "only mode 103 colours keys";
}

TEST_F(KeyboardTest, LightSpeedGivesTicksPerFrame) {
  OpenKeyboard();
  struct Case {
    int speed, ticks;
  };
  // Speeds 0 to 4 give 5 down to 1 ticks per frame, and out-of-range speeds such as 7 or -1 give
  // 1.
  for (const Case& c :
       {Case{0, 5}, Case{1, 4}, Case{2, 3}, Case{3, 2}, Case{4, 1}, Case{7, 1}, Case{-1, 1}}) {
    kb->SetLightSpeed(c.speed);
    EXPECT_EQ(kb->GetTicksPerFrame(), c.ticks) << c.speed;
  }
}

TEST_F(KeyboardTest, PreviewAnimatesOnTheTickOnlyWithDataAndTheRunFlag) {
  OpenKeyboard();
  const BYTE data[7] = {255, 0, 0, 0, 255, 0, 99};
  kb->SetKeyboardCtrlMode(kModeLightPreview);
  kb->SetLightModeData(data, 7);
  // Seven bytes yield two frames; the trailing byte is not enough for a third.
  EXPECT_EQ(kb->GetFrameCount(), 2) << "the seventh byte is no frame";
  kb->SetLightSpeed(0);
  // Ticks every 10 ms; at speed 0 a frame lasts five ticks, 50 ms.
  dlg.SetMTimer(10);
  host->AdvanceTime(100);
  EXPECT_EQ(kb->GetFrameIndex(), 0) << "without the run-timer flag the preview is still";

  kb->SetRunTimer(1);
  // Top edge midpoint of Esc: window rect (160, 60)-(210, 110) gives (185, 60).
  const CPoint esc_rim(150 + 10 + 25, 50 + 10);  // top edge of the first key's outline
  const ARGB lit = Pixel(esc_rim);
  host->AdvanceTime(40);
  EXPECT_EQ(kb->GetFrameIndex(), 0);
  host->AdvanceTime(10);
  EXPECT_EQ(kb->GetFrameIndex(), 1) << "five ticks of 10 ms";
  EXPECT_NE(Pixel(esc_rim), lit) << "key 0 is dark in frame 1";
  // Another 50 ms passes the last of the two frames, so the index returns to 0.
  host->AdvanceTime(50);
  EXPECT_EQ(kb->GetFrameIndex(), 0) << "wraps after the last frame";
  EXPECT_EQ(Pixel(esc_rim), lit);

  kb->SetLightModeData(nullptr, 0);
  host->AdvanceTime(100);
  EXPECT_EQ(kb->GetFrameIndex(), 0);
}

TEST_F(KeyboardTest, EachModeDrawsItsKeys) {
  OpenKeyboard();
  // Three pixels inside Esc's corner, clear of its label.
  const CPoint inside(150 + 10 + 3, 50 + 10 + 3);  // within the key, away from its label
  const CPoint rim(150 + 10 + 25, 50 + 10);
  EXPECT_TRUE(NearColor(Pixel(inside), KeyboardCtrl::kKeyFill, 0)) << "mode 100";

  kb->SetKeyColor(41, RGB(0xFF, 0x00, 0x80));
  kb->SetKeyboardCtrlMode(kModeCustomColor);
  host->Pump();
  // 0xFFFF0080 is RGB(0xFF, 0x00, 0x80) with full alpha.
  EXPECT_TRUE(NearColor(Pixel(rim), 0xFFFF0080, 40)) << "mode 103: the key colour, opaque";
  const ARGB picture = Pixel(inside);
  EXPECT_NE(picture, KeyboardCtrl::kKeyFill);

  kb->SetKeyboardCtrlMode(kModeKeySelect);
  host->Pump();
  const ARGB plain = Pixel(rim);
  EXPECT_FALSE(NearColor(plain, KeyboardCtrl::kSelectOutline, 40)) << "unmarked keys: no outline";
  kb->SetKeyCheck(41, 1);
  // The mode is set again after the check and before Pump.
  kb->SetKeyboardCtrlMode(kModeKeySelect);
  host->Pump();
  EXPECT_TRUE(NearColor(Pixel(rim), KeyboardCtrl::kSelectOutline, 40));
}

TEST_F(KeyboardTest, WithoutAPictureOnlyTheKeyMapDraws) {
  OpenKeyboard(false);
  const CPoint inside(150 + 10 + 3, 50 + 10 + 3);
  const ARGB background = Pixel(CPoint(700, 300));
  EXPECT_TRUE(NearColor(Pixel(inside), KeyboardCtrl::kKeyFill, 0));
  for (int mode : {kModeKeySelect, kModeLightPreview, kModeCustomColor, kModeMusic}) {
    kb->SetKeyboardCtrlMode(mode);
    host->Pump();
    // Background is sampled at (700, 300), which no key covers; in each of these modes both the
    // key's inside and its rim match it.
    EXPECT_EQ(Pixel(inside), background) << mode;
    EXPECT_EQ(Pixel(CPoint(150 + 10 + 25, 50 + 10)), background) << mode;
  }
}

TEST_F(KeyboardTest, NewDescriptionIsDrawnOnTheKeyMap) {
  OpenKeyboard();
  const CRect key(160, 60, 210, 110);
  // The fill has no red and the shadow little: red marks the white label.
  auto white = [&] { return CountPixels(key, [](ARGB p) { return ArgbRed(p) > 0x80; }); };
  const int esc = white();
  EXPECT_GT(esc, 5);
  kb->SetKeyDesc(41, "WWWW");
  // Switching back to the key map mode is followed by a repaint, which should show the wider new
  // text.
  kb->SetKeyboardCtrlMode(kModeKeyMap);
  host->Pump();
  EXPECT_GT(white(), esc);
}

TEST_F(KeyboardTest, BandChecksTheKeysItMeets) {
  OpenKeyboard();
  kb->EnableFrameSelect(1);
  kb->SetKeyboardCtrlMode(kModeKeySelect);
  // Five pixels inside the picture's corner, left of and above Esc at (160, 60).
  const CPoint start(150 + 5, 50 + 5);
  host->MouseMove(hwnd, start);
  host->LButtonDown(hwnd, start);
  host->MouseMove(hwnd, start + CPoint(15, 15), MK_LBUTTON);
  EXPECT_FALSE(kb->IsBandShown()) << "20 pixels or less is no band yet";
  // The band reaches (285, 85), covering Esc (160..210) and A (250..300) but not B, which starts
  // at 350.
  host->MouseMove(hwnd, start + CPoint(130, 30), MK_LBUTTON);
  ASSERT_TRUE(kb->IsBandShown());
  auto keys = kb->GetKeyItems();
  EXPECT_EQ(keys[0]->check, 1);
  EXPECT_EQ(keys[1]->check, 1);
  EXPECT_EQ(keys[2]->check, 0);
  EXPECT_TRUE(NearColor(Pixel(start + CPoint(0, 0)), KeyboardCtrl::kBandColor, 0));
  host->MouseMove(hwnd, start + CPoint(3, 130), MK_LBUTTON);
  // The count falls to 0 with the narrow band, so checks follow the current band on each move
  // rather than piling up.
  EXPECT_EQ(kb->GetCheckItemCount(), 0) << "a band narrower than 6 pixels checks nothing";
  host->LButtonUp(hwnd, start + CPoint(3, 130));
  EXPECT_FALSE(kb->IsBandShown());

  host->MouseMove(hwnd, start);
  // Right-button drags go through raw messages; the band still checks keys.
  host->Send(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, LParamFromPoint(start));
  host->MouseMove(hwnd, start + CPoint(130, 30), MK_RBUTTON);
  EXPECT_EQ(kb->GetCheckItemCount(), 2);
  Take();
  host->Send(hwnd, WM_RBUTTONUP, 0, LParamFromPoint(start + CPoint(130, 30)));
  // The right release sends kNotifySecondaryRightClick with 0 and 0 rather than a key.
  EXPECT_EQ(Take(), (std::vector<Notice>{{70, kNotifySecondaryRightClick, 0, 0}}));
  EXPECT_EQ(kb->GetCheckItemCount(), 2) << "the checks stay for the owner to read";
}

TEST_F(KeyboardTest, TipShowsOverTheHoveredKey) {
  OpenKeyboard();
  kb->SetTitle("Keyboard");
  host->MouseMove(hwnd, OnKey(1));
  host->MouseMove(hwnd, OnKey(1) + CPoint(1, 0));
  EXPECT_EQ(kb->GetTipsWindow(), nullptr) << "tips are off by default";
  kb->EnableKBTips(true);
  // Sets a title and text for code 4 only; key B below falls back to the control's title and its
  // own description.
  kb->SetTipKey(4, "Assigned", "Volume up");
  host->MouseMove(hwnd, OnKey(1) + CPoint(2, 0));
  CKeyboardTips* tips = kb->GetTipsWindow();
  ASSERT_NE(tips, nullptr);
  HeadlessWindow* w = host->Window(tips->GetSafeHwnd());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(w->Title(), "KeyboardTip Window");
  EXPECT_EQ(w->Params().kind, WindowKind::kTooltip);
  EXPECT_NE(host->Active(), w) << "shown without activation";
  // The key's top-centre is (275, 60) in the window at (100, 100).
  EXPECT_EQ(w->GetWindowRect(), CRect(375 - 95, 160 - 100, 375 + 95, 160));
  EXPECT_EQ(tips->GetKeyText(), "Key A");
  EXPECT_EQ(tips->GetTipTitle(), "Assigned");
  EXPECT_EQ(tips->GetTipText(), "Volume up");

  host->MouseMove(hwnd, OnKey(2));
  host->MouseMove(hwnd, OnKey(2) + CPoint(1, 0));
  EXPECT_EQ(tips->GetKeyText(), "Key B");
  EXPECT_EQ(tips->GetTipTitle(), "Keyboard") << "no tip strings: the control's title";
  EXPECT_EQ(tips->GetTipText(), "Key B");
  host->MouseMove(hwnd, CPoint(700, 300));
  // Leaving every key hides the tip.
  EXPECT_FALSE(w->IsVisible());
}

// The picture modes draw from a cache of what lies beneath with the picture on
// it; a streamed colour repaints its key alone, between a translucent area
// beneath and one above.
class KeyboardCacheTest : public ControlsTest {
 protected:
  // The keyboard of KeyboardTest over a gradient area that reaches beyond it.
  static KeyboardCtrl* Build(TestDialog& d) {
    // The area spans (20, 20)-(880, 380), so it reaches past the keyboard on every side.
    auto* area = dynamic_cast<CArea*>(d.CreateArea("CArea", 60, CRect(20, 20, 880, 380), ""));
    area->SetTransparent(40, 200, RGB(0x20, 0x60, 0xA0));
    auto* kb = Make<KeyboardCtrl>(d, "KeyboardCtrl", 70, CRect(50, 50, 850, 350));
    kb->SetKeyboardImage("keyboard/tervane_k201.png");
    kb->SetWidthAndHeight(600, 200);
    kb->AddKeyItem("Esc", "Escape", 41, CRect(10, 10, 60, 60), "");
    kb->AddKeyItem("A", "Key A", 4, CRect(100, 10, 150, 60), "");
    kb->AddKeyItem("B", "Key B", 5, CRect(200, 10, 250, 60), "");
    kb->SetKeyboardCtrlMode(kModeMusic);
    // Over key B: drawn after the keyboard, so over its cache too.
    auto* above = dynamic_cast<CArea*>(d.CreateControl("CArea", 61, CRect(360, 55, 420, 100), ""));
    above->SetTransparent(120, 120, RGB(0xF0, 0x40, 0x10));
    return kb;
  }
  // Compares pixel by pixel over a's size and expects b to be the same size.
  static int DifferentPixels(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++n;
    return n;
  }
  HeadlessWindow& Window(HWND h) { return *host->Window(h); }

  // streamed gets its colours through the cache; fresh sets the same colours before its first
  // paint.
  TestDialog streamed, fresh;
  KeyboardCtrl* kb = nullptr;
};

TEST_F(KeyboardCacheTest, StreamedColoursMatchTheSameColoursDrawnWithoutTheCache) {
  const HWND first = OpenWith(
      streamed, [&](TestDialog& d) { kb = Build(d); }, CSize(900, 400));
  ASSERT_TRUE(kb->GetUpdate()) << "the first whole paint keeps the still layers";
  const std::vector<std::pair<DWORD, COLORREF>> frames[] = {
      {{41, RGB(0xFF, 0, 0)}, {4, RGB(0, 0xFF, 0)}, {5, RGB(0, 0, 0xFF)}},
      {{41, RGB(0x10, 0x20, 0x30)}, {4, RGB(0, 0xFF, 0)}, {5, RGB(0xFF, 0xFF, 0)}},
      {{41, RGB(0x10, 0x20, 0x30)}, {4, RGB(0x80, 0x80, 0x80)}, {5, RGB(0xFF, 0xFF, 0)}},
  };
  for (const auto& frame : frames) {
    std::vector<KeyboardCtrl::KeyColorChange> changes;
    for (const auto& [key, colour] : frame) changes.push_back({key, colour});
    kb->ShowKeyColors(changes);
    host->Pump();
  }
  // Copied before the second dialog opens, so it stays as the cached path left it.
  const Canvas through_cache = Screen(first).Clone();

  KeyboardCtrl* other = nullptr;
  const HWND second = OpenWith(
      fresh,
      [&](TestDialog& d) {
        other = Build(d);
        // Only the last frame's colours are set here; the earlier frames have no trace if the
        // cache path is right.
        for (const auto& [key, colour] : frames[2]) other->SetKeyColor(key, colour);
      },
      CSize(900, 400));
  ASSERT_NE(first, second);
  EXPECT_EQ(DifferentPixels(through_cache, Screen(second)), 0);
  // (275, 60) is the top edge of key A's outline, which should show the third frame's grey.
  EXPECT_TRUE(NearColor(through_cache.GetPixel(150 + 100 + 25, 50 + 10), 0xFF808080, 40))
      << "the last colour of key A is shown on its outline";
}

TEST_F(KeyboardCacheTest, AFrameRepaintsOnlyTheKeysWhoseColourChanged) {
  const HWND h = OpenWith(
      streamed, [&](TestDialog& d) { kb = Build(d); }, CSize(900, 400));
  const auto keys = kb->GetKeyItems();
  CRect a = kb->GetKeyWindowRect(*keys[1]);
  // Key A's window rect grown by the outline's reach is the area one key's change should dirty.
  a.InflateRect(KeyboardCtrl::kOutlineReach, KeyboardCtrl::kOutlineReach);
  kb->ShowKeyColor(4, RGB(1, 2, 3));
  // Same colour as before adds nothing, so the dirty area stays key A's alone.
  kb->ShowKeyColor(41, keys[0]->color);  // unchanged: nothing to repaint
  EXPECT_EQ(Window(h).Dirty(), a);
  EXPECT_TRUE(kb->HidesBeneath(a)) << "the painter draws nothing beneath the key";
  host->Pump();
  EXPECT_TRUE(Window(h).Dirty().IsRectEmpty());
  kb->ShowKeyColor(4, RGB(1, 2, 3));
  EXPECT_TRUE(Window(h).Dirty().IsRectEmpty()) << "the same colour again repaints nothing";

  // A frame of several keys: the ones that change are repainted as one area,
  // the one each would have asked for alone (key B's reaches the area above it).
  kb->ShowKeyColor(5, RGB(7, 7, 7));
  // Recorded before Pump clears it; B's dirty area includes the overlapping area above.
  const CRect b = Window(h).Dirty();
  host->Pump();
  const KeyboardCtrl::KeyColorChange frame[] = {
      {4, RGB(9, 9, 9)}, {5, RGB(8, 8, 8)}, {41, keys[0]->color}};
  // Two keys change and Esc keeps its colour, so the dirty area is the union of A's and B's.
  kb->ShowKeyColors(frame);
  CRect both;
  both.UnionRect(a, b);
  EXPECT_EQ(Window(h).Dirty(), both);
  EXPECT_EQ(kb->GetKeyColor(5), RGB(8, 8, 8));
  host->Pump();
  kb->ShowKeyColors(frame);
  EXPECT_TRUE(Window(h).Dirty().IsRectEmpty()) << "a frame that changes nothing repaints nothing";
}

TEST_F(KeyboardCacheTest, StillLayersAreMadeAgainWhenWhatTheyShowChanges) {
  OpenWith(
      streamed, [&](TestDialog& d) { kb = Build(d); }, CSize(900, 400));
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"relabel", [&] { kb->SetKeyDesc(4, "Ay"); }},
      {"resize", [&] { kb->SetRect(CRect(40, 40, 860, 360)); }},
      {"layout", [&] { kb->AddKeyItem("C", "Key C", 6, CRect(300, 10, 350, 60), ""); }},
      {"layout cleared", [&] { kb->ClearItem(); }},
      {"skin", [&] { kb->SetKeyboardImage("keyboard/tervane_k101.png"); }},
      {"picture size", [&] { kb->SetWidthAndHeight(500, 180); }},
      {"mode", [&] { kb->SetKeyboardCtrlMode(kModeCustomColor); }},
  };
  // Each change must drop the cache (GetUpdate false, nothing hidden beneath), and a whole repaint
  // must rebuild it; cases run in order, so later ones act on a keyboard with no keys after
  // "layout cleared".
  for (const auto& c : cases) {
    ASSERT_TRUE(kb->GetUpdate()) << c.what;
    c.change();
    EXPECT_FALSE(kb->GetUpdate()) << c.what;
    EXPECT_FALSE(kb->HidesBeneath(kb->GetRect())) << c.what;
    kb->UpdateControl(0);
    host->Pump();
    EXPECT_TRUE(kb->GetUpdate()) << c.what << ": the next whole paint keeps them again";
  }
}

// Mode 103 paints by strokes: the key pressed decides (an unlit key takes the
// brush, a lit one goes dark) and every key the pointer crosses follows, even
// when one move jumps over several; the release reports once.
TEST_F(KeyboardTest, AStrokePaintsEveryKeyItCrossesAndReportsOnceOnRelease) {
  OpenKeyboard();
  kb->SetKeyboardCtrlMode(kModeCustomColor);
  kb->SetCustomColor(0x0000FF);
  // Every key starts unlit, so the first stroke takes the brush.
  kb->ResetAllItemsColor(0);
  Take();
  host->MouseMove(hwnd, OnKey(0));
  host->LButtonDown(hwnd, OnKey(0));
  EXPECT_EQ(kb->GetKeyColor(41), 0x0000FFu) << "the pressed key at once";
  // A single move from Esc to B also crosses A, which must be painted too.
  host->MouseMove(hwnd, OnKey(2), MK_LBUTTON);  // one jump from Esc over A to B
  EXPECT_EQ(kb->GetKeyColor(4), 0x0000FFu);
  EXPECT_EQ(kb->GetKeyColor(5), 0x0000FFu);
  EXPECT_TRUE(Take().empty()) << "nothing is reported before the release";
  host->LButtonUp(hwnd, OnKey(2));
  // Only the release reports, naming the key where the stroke began (index 0, code 41).
  EXPECT_EQ(Take(), (std::vector<Notice>{{70, kNotifyClicked, 0, 41}}));

  // A stroke from a lit key clears; it ends outside the control and still reports.
  host->MouseMove(hwnd, OnKey(1));
  host->LButtonDown(hwnd, OnKey(1));
  host->MouseMove(hwnd, OnKey(0), MK_LBUTTON);
  // (20, 20) is outside the control at (50, 50).
  host->MouseMove(hwnd, CPoint(20, 20), MK_LBUTTON);
  host->LButtonUp(hwnd, CPoint(20, 20));
  EXPECT_EQ(kb->GetKeyColor(4), 0u);
  EXPECT_EQ(kb->GetKeyColor(41), 0u);
  EXPECT_EQ(kb->GetKeyColor(5), 0x0000FFu) << "B was not crossed";
  // The report names A, where this stroke began, not Esc, where it passed.
  EXPECT_EQ(Take(), (std::vector<Notice>{{70, kNotifyClicked, 1, 4}}));

  kb->SetKeyboardCtrlMode(kModeLightPreview);
  host->MouseMove(hwnd, OnKey(0));
  host->LButtonDown(hwnd, OnKey(0));
  host->MouseMove(hwnd, OnKey(2), MK_LBUTTON);
  host->LButtonUp(hwnd, OnKey(2));
  EXPECT_EQ(kb->GetKeyColor(41), 0u) << "only mode 103 paints";
}

// The lighting preview draws each key in its colour, as bright as the frame lights it.
TEST_F(KeyboardTest, ThePreviewDrawsTheKeysInTheirColours) {
  OpenKeyboard();
  const CPoint rim(150 + 10 + 25, 50 + 10);
  kb->SetKeyboardCtrlMode(kModeLightPreview);
  kb->SetLightModeColor(0, RGB(0x00, 0xFF, 0x00));
  host->Pump();
  EXPECT_TRUE(NearColor(Pixel(rim), 0xFF00FF00, 40)) << "green";
  // The rim is expected to turn from green to white once index 1 is also set, and to go dark once
  // index 0 is reset to 0.
  kb->SetLightModeColor(1, RGB(0x00, 0xFF, 0x00));
  host->Pump();
  EXPECT_TRUE(NearColor(Pixel(rim), 0xFFFFFFFF, 40)) << "white";
  kb->SetLightModeColor(0, 0);
  host->Pump();
  const ARGB unlit = Pixel(rim);
  EXPECT_LT(ArgbRed(unlit) + ArgbGreen(unlit) + ArgbBlue(unlit), 3 * 0x50) << "unlit: dark";
}

TEST_F(KeyboardTest, KeyTipGoesAtAPressAndWithTheKeyboardAndStaysOnScreen) {
  OpenKeyboard();
  kb->EnableKBTips(true);
  host->MouseMove(hwnd, OnKey(1));
  host->MouseMove(hwnd, OnKey(1) + CPoint(1, 0));
  HeadlessWindow* w = host->Window(kb->GetTipsWindow()->GetSafeHwnd());
  ASSERT_TRUE(w && w->IsVisible());

  // The click closes the tip; a move that stays on the key does not bring it back.
  host->Click(hwnd, OnKey(1) + CPoint(1, 0));
  host->MouseMove(hwnd, OnKey(1) + CPoint(2, 0));
  EXPECT_FALSE(w->IsVisible()) << "a press closes it while the pointer stays on the key";
  host->MouseMove(hwnd, OnKey(2));
  host->MouseMove(hwnd, OnKey(2) + CPoint(1, 0));
  EXPECT_TRUE(w->IsVisible()) << "the next key has its tip";

  kb->SetVisible(0);
  EXPECT_FALSE(w->IsVisible()) << "hidden with its keyboard";
  kb->SetVisible(1);

  // No room above the key: the tip goes below it; and it keeps inside the screen's side.
  host->SetWorkArea(CRect(0, 100, 400, 800));
  host->MouseMove(hwnd, OnKey(0));
  host->MouseMove(hwnd, OnKey(0) + CPoint(1, 0));
  ASSERT_TRUE(w->IsVisible());
  // Key Esc: (260, 160)-(310, 210) on the screen.
  EXPECT_EQ(w->GetWindowRect().top, 210);
  host->MouseMove(hwnd, OnKey(2));
  host->MouseMove(hwnd, OnKey(2) + CPoint(1, 0));
  // Key B spans screen x 450..500, so a centred 190-wide tip would reach 570; it is held at the
  // work area's right edge, 400.
  EXPECT_EQ(w->GetWindowRect().right, 400);
}
