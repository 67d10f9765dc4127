// KeyFuncControl: the built-in table, picking, the current-assignment mark,
// tooltips of function items, the swallowed wheel, and the keycap legends
// shared with the keyboard pictures.
#include "QorUI/key_func_control.h"

#include <cstdlib>
#include <set>

#include "QorUI/image.h"
#include "QorUI/manager.h"
#include "QorUI/panel.h"
#include "controls/control_helpers.h"
#include "controls/key_legends.h"
#include "controls_fixture.h"

// Opens a test dialog whose page panel (id 51) holds a KeyFuncControl (id 80) at (20, 20), sized
// 920 x 260, then loads its skin image and builds its item table with InitItemInfo. Each test
// calls OpenPicker first, and page and picker stay null until then. Find maps a key code
// (item_data) to an item index, and Inside turns an item's picker-relative rect into a window
// point. The tests then drive the picker with the headless host's pointer events. They read back
// items, dialog notices and screen pixels.
class KeyFuncTest : public ControlsTest {
 protected:
  // The picker at (20, 20) inside a page.
  void OpenPicker() {
    OpenWith(
        dlg,
        [&](TestDialog& d) {
          page = static_cast<MPanel*>(
              d.AddControl(std::make_unique<MPanel>(&d, 51, CRect(0, 0, 1000, 400))));
          // The picker is built by class name through the page, and dynamic_cast gives null if
          // that name yields some other control, which the ASSERT reports.
          picker = dynamic_cast<KeyFuncControl*>(
              page->CreateControl("KeyFuncControl", 80, CRect(20, 20, 940, 280)));
          ASSERT_NE(picker, nullptr);
          ASSERT_EQ(picker->SetImage("img_customkey.png", 4), 1);
          // Runs after SetImage, so the items are built with the skin already set.
          picker->InitItemInfo();
        },
        CSize(1000, 400));
  }
  // Linear search that returns the first item carrying the code, or -1 if none does; callers that
  // pass the result straight to GetItem rely on the code being in the table.
  int Find(int item_data) const {
    for (int i = 0; i < picker->GetItemCount(); ++i)
      if (picker->GetItem(i)->item_data == item_data) return i;
    return -1;
  }
  // Item rects are relative to the picker, whose corner is at (20, 20) in a page at the window
  // origin; an item at (0, 0) gives (23, 23), three pixels inside it.
  static CPoint Inside(const KeyFuncItem& item) {
    return CPoint(20 + item.rect.left + 3, 20 + item.rect.top + 3);
  }

  TestDialog dlg;
  MPanel* page = nullptr;
  KeyFuncControl* picker = nullptr;
};

TEST_F(KeyFuncTest, BuiltInTableHoldsTheFunctionRowAndTheKeys) {
  OpenPicker();
  // Created on the dialog itself rather than on a page, the control is refused.
  EXPECT_EQ(dlg.CreateControl("KeyFuncControl", 81, CRect()), nullptr) << "pages only";
  // The first 18 items are the function row and the other 104 are keys.
  ASSERT_EQ(picker->GetItemCount(), 18 + 104);
  for (int i = 0; i < 18; ++i) {
    const KeyFuncItem& f = *picker->GetItem(i);
    // Function items are 43 x 28 and 50 pixels apart, so item 17 spans x 850..893.
    EXPECT_EQ(f.rect, CRect(50 * i, 0, 50 * i + 43, 28)) << i;
    EXPECT_NE(f.icon, nullptr) << i;
    EXPECT_TRUE(f.name.empty());
  }
  EXPECT_EQ(picker->GetItem(0)->item_data, 249);
  EXPECT_EQ(picker->GetItem(17)->item_data, 247);
  struct Case {
    int item_data;
    const char* label;
    CRect rect;
  };
  // The main Enter (40) and the keypad Enter (88) share a label but not a code; the keypad + and
  // Enter caps are 61 pixels tall, spanning two rows.
  const Case keys[] = {
      {41, "Esc", CRect(0, 38, 36, 66)},        {4, "A", CRect(88, 142, 124, 170)},
      {40, "Enter", CRect(517, 142, 595, 170)}, {88, "Enter", CRect(867, 175, 903, 236)},
      {87, "+", CRect(867, 109, 903, 170)},     {224, "Ctrl", CRect(0, 208, 50, 236)},
      {228, "Ctrl", CRect(545, 208, 595, 236)}, {101, "App", CRect(492, 208, 542, 236)},
      {98, "0", CRect(750, 208, 786, 236)},     {99, ".", CRect(789, 208, 864, 236)},
      {49, "\\", CRect(546, 109, 595, 137)},    {71, "Scroll Lock", CRect(655, 38, 691, 66)},
  };
  for (const Case& c : keys) {
    const int i = Find(c.item_data);
    // Checks that the code exists (Find gives -1 otherwise) and that it belongs to a key item
    // rather than to the function row.
    ASSERT_GE(i, 18) << c.item_data;
    EXPECT_EQ(picker->GetItem(i)->name, c.label) << c.item_data;
    EXPECT_EQ(picker->GetItem(i)->rect, c.rect) << c.item_data;
  }
  std::set<int> codes;
  for (int i = 0; i < picker->GetItemCount(); ++i) codes.insert(picker->GetItem(i)->item_data);
  // 122 distinct codes equals 18 + 104, so no code repeats; a repeat would make Find reach only
  // its first item.
  EXPECT_EQ(codes.size(), 122u) << "every item has its own code";
}

TEST_F(KeyFuncTest, PressPicksTheItemUnderThePointer) {
  OpenPicker();
  const KeyFuncItem& a = *picker->GetItem(Find(4));
  host->MouseMove(hwnd, Inside(a));
  host->LButtonDown(hwnd, Inside(a));
  host->LButtonUp(hwnd, Inside(a));
  // first is preset to 77 to show that GetCurItemData leaves it untouched, while key and key2 come
  // back as 0 for a plain key.
  int first = 77, data = 0, key = -1, key2 = -1;
  std::string name;
  ASSERT_TRUE(picker->GetCurItemData(first, data, key, key2, name));
  EXPECT_EQ(first, 77) << "left as it was";
  EXPECT_EQ(data, 4);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(key2, 0);
  EXPECT_EQ(name, "A");

  // Function item 0 ends at x 43 and item 1 starts at 50, so control x 45 at y 10 hits no item.
  const CPoint gap(20 + 45, 20 + 10);  // between the first two function items
  host->MouseMove(hwnd, gap);
  host->LButtonDown(hwnd, gap);
  // A press on no item clears the current pick, so GetCurItemData then fails.
  EXPECT_FALSE(picker->GetCurItemData(first, data, key, key2, name));
  // Each press sends kNotifyPressed with the picked index in WPARAM, and -1 when the press hit no
  // item.
  const std::vector<Notice> expected{{80, kNotifyPressed, static_cast<WPARAM>(Find(4)), 0},
                                     {80, kNotifyPressed, static_cast<WPARAM>(-1), 0}};
  EXPECT_EQ(dlg.notices, expected);
}

TEST_F(KeyFuncTest, MarkShowsTheCurrentAssignment) {
  OpenPicker();
  const int enter = Find(40);
  const CPoint on_enter = Inside(*picker->GetItem(enter));
  // Sampled before any mark, to compare against once the checked frame is drawn and again once it
  // is gone.
  const ARGB plain = Pixel(on_enter);
  picker->SetItemCheckByItemData(40, 0, 0);
  host->Pump();
  EXPECT_EQ(picker->GetCheckedIndex(), enter);
  EXPECT_NE(Pixel(on_enter), plain) << "the checked frame";
  // Same code but key 1 no longer matches, so the mark is dropped rather than kept.
  picker->SetItemCheckByItemData(40, 1, 0);
  EXPECT_EQ(picker->GetCheckedIndex(), -1) << "key and key2 must match too";

  host->Click(hwnd, Inside(*picker->GetItem(Find(4))));
  // Code 0 matches no item, so both the mark and the earlier clicked pick on A are cleared.
  picker->SetItemCheckByItemData(0, 0, 0);
  int first, data, key, key2;
  std::string name;
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  EXPECT_FALSE(picker->GetCurItemData(first, data, key, key2, name)) << "the click is cleared too";
  host->Pump();
  EXPECT_EQ(Pixel(on_enter), plain);
}

TEST_F(KeyFuncTest, NamedFunctionItemsShowATooltip) {
  OpenPicker();
  // 249 is the first function item's code, so this names the item under pc.
  picker->SetItemDesc(249, "My Computer");
  picker->SetItemDesc(4, "Letter A");
  const CPoint pc = Inside(*picker->GetItem(0));
  host->MouseMove(hwnd, pc);
  // The second move, still on the same item, is the one after which a tooltip for control 80 and
  // the hand cursor are expected.
  host->MouseMove(hwnd, pc + CPoint(1, 1));
  EXPECT_EQ(dlg.GetTooltipCtrlID(), 80u);
  EXPECT_EQ(host->Window(hwnd)->Cursor(), CursorKind::kHand);

  const KeyFuncItem& a = *picker->GetItem(Find(4));
  EXPECT_EQ(a.name, "Letter A");
  // SetItemDesc on a key replaces its legend along with its name.
  EXPECT_EQ(a.legend, "Letter A") << "a key named anew shows its new name";
  host->MouseMove(hwnd, Inside(a));
  host->MouseMove(hwnd, Inside(a) + CPoint(1, 1));
  EXPECT_EQ(dlg.GetTooltipCtrlID(), 0u) << "key items have no tooltip";
}

TEST_F(KeyFuncTest, WheelOverThePickerScrollsNothingBehindIt) {
  OpenPicker();
  // A virtual height of 800 in a 400-pixel-tall page leaves room to scroll; SetRect is called
  // again afterwards with the same rect.
  page->SetVirtualHeight(800);
  page->SetRect(CRect(0, 0, 1000, 400));
  // y 300 lies below the picker's bottom at 280, so this wheel reaches the page.
  host->MouseMove(hwnd, CPoint(500, 300));
  host->Wheel(hwnd, CPoint(500, 300), -WHEEL_DELTA);
  const int scrolled = page->GetScrollOffset().y;
  ASSERT_GT(scrolled, 0) << "the page itself scrolls";
  // Content row 150 is inside the picker; subtracting the scroll turns it into a window y.
  const CPoint over(100, 150 - scrolled);  // the picker spans content rows 20..280
  host->MouseMove(hwnd, over);             // the pointer alone makes the picker first in line
  host->Wheel(hwnd, over, -WHEEL_DELTA);
  // The offset is unchanged, so the picker took the wheel and the page did not scroll.
  EXPECT_EQ(page->GetScrollOffset().y, scrolled);
}

// The picker's keys carry the keyboard pictures' legends (glyphs for the
// arrows) while their names stay those of the built-in table.
TEST_F(KeyFuncTest, KeysShowThePicturesLegends) {
  OpenPicker();
  struct Case {
    int item_data;
    const char* name;
    const char* legend;
    bool glyph;
  };
  const Case cases[] = {
      {71, "Scroll Lock", "ScrLk", false},
      {83, "NumLock", "Num", false},
      {70, "Print", "PrtSc", false},
      {72, "Pause", "Pause", false},
      {101, "App", "Menu", false},
      {4, "A", "A", false},
      {82, "Up", "Up", true},
      {80, "Left", "Left", true},
      {81, "Down", "Down", true},
      {79, "Right", "Right", true},
  };
  for (const Case& c : cases) {
    const KeyFuncItem& item = *picker->GetItem(Find(c.item_data));
    EXPECT_EQ(item.name, c.name) << c.item_data;
    EXPECT_EQ(item.legend, c.legend) << c.item_data;
    EXPECT_EQ(item.glyph != nullptr, c.glyph) << c.item_data;
    // FindKeyLegend returns null for codes the shared table lacks; for those only the picker's own
    // values are checked.
    if (const controls::KeyLegend* shared = controls::FindKeyLegend(c.item_data)) {
      EXPECT_STREQ(shared->text, c.legend) << "one table for picker and picture";
    }
  }
  picker->SetItemDesc(82, "Arrow up");
  // After a new name the arrow key draws text, not its glyph.
  EXPECT_EQ(picker->GetItem(Find(82))->glyph, nullptr) << "a new name replaces the glyph";
}

// Every key legend fits its cap, at the control's font size or smaller but
// never below the smallest legend size, measured with the text engine that
// draws it; so no legend is cut ("roll Lo") or touches the cap's edges.
TEST_F(KeyFuncTest, EveryKeyLegendFitsItsCapAtNinePixelsOrMore) {
  OpenPicker();
  ASSERT_GE(controls::LegendMinPx(), 9);
  auto check_legends = [&](int font_px) {
    for (int i = 0; i < picker->GetItemCount(); ++i) {
      const KeyFuncItem& item = *picker->GetItem(i);
      // Items drawn with an icon or a glyph have no text legend to measure.
      if (item.icon || item.glyph) continue;
      SCOPED_TRACE(item.legend + " at font size " + std::to_string(font_px));
      ASSERT_FALSE(item.legend.empty());
      EXPECT_GE(item.legend_px, controls::LegendMinPx());
      // The ceiling is max(font, minimum), so at a font below the minimum a legend may still be
      // drawn at the minimum.
      EXPECT_LE(item.legend_px, std::max(font_px, controls::LegendMinPx()));
      const CSize extent = Canvas::MeasureText(
          item.legend, FontSpec{Manager::GetFontName(), item.legend_px, picker->GetFontStyle()});
      // LegendBox is the area inside the cap that the measured text must fit in.
      const CRect box = controls::LegendBox(item.rect);
      EXPECT_LE(extent.cx, box.Width());
      EXPECT_LE(extent.cy, box.Height());
    }
  };
  // Going 14, 12, then 18 checks that legends shrink and grow again; UpdateControl(1) and Pump
  // relay the items out before measuring.
  for (const int font_px : {14, 12, 18}) {
    picker->SetFontWidth(font_px);
    picker->UpdateControl(1);
    host->Pump();
    check_legends(font_px);
  }
  // Rebuilding the table while the font is 18 must keep legends within the same bounds.
  picker->InitItemInfo();
  host->Pump();
  check_legends(18);
  // TERVANE_LOOK_DIR=<folder> keeps the picker and the full-size keyboard
  // picture in one PNG, to be looked at side by side.
  if (const char* dir = std::getenv("TERVANE_LOOK_DIR")) {
    picker->SetFontWidth(12);
    picker->SetItemCheckByItemData(40, 0, 0);
    host->Pump();
    const std::unique_ptr<Image> picture = controls::LoadSkinImage("keyboard/tervane_k201.png");
    ASSERT_NE(picture, nullptr);
    const CRect shown(20, 20, 940, 260);
    // Width is the wider of the two images plus 20 on each side; height adds 20 above, 20 between
    // and 20 below, matching the picture's y of shown height + 40.
    Canvas sheet(std::max(shown.Width(), picture->Width()) + 40,
                 shown.Height() + picture->Height() + 60);
    sheet.FillSolidRect(sheet.Bounds(), 0x130D09);
    sheet.DrawCanvas(Screen(hwnd), shown, CPoint(20, 20));
    const CRect src(0, 0, picture->Width(), picture->Height());
    sheet.DrawImage(*picture, CRect(CPoint(20, shown.Height() + 40), src.Size()), src);
    EXPECT_TRUE(sheet.SavePng(std::string(dir) + "/picker_and_picture.png"));
  }
}
