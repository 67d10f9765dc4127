// MComboBox: selection rules, the drop-down's geometry against the work
// area, picking from it, and closing it.
#include "QorUI/combo_box.h"

#include <algorithm>
#include <string>

#include "controls_fixture.h"

class ComboTest : public ControlsTest {
 protected:
  // The dialog sits at (100, 100); the combo at (100, 150) inside it.
  void OpenCombo(int items, CRect rect = CRect(100, 150, 300, 188)) {
    OpenWith(dlg, [&](TestDialog& d) {
      // Relative to the dialog at (100, 100) the default rect puts the combo at (200, 250)-(400,
      // 288) on screen.
      combo = Make<MComboBox>(d, "MComboBox", 246, rect);
      ASSERT_EQ(combo->SetImage("img_combobox.png", 4), 1);
      for (int i = 0; i < items; ++i)
        combo->AddItem(("item " + std::to_string(i)).c_str(), 1000 + i);
    });
  }
  // 0 while no drop-down exists.
  HWND PopupHwnd() const { return combo->GetDropDown() ? combo->GetDropDown()->GetSafeHwnd() : 0; }

  TestDialog dlg;
  MComboBox* combo = nullptr;
};

TEST_F(ComboTest, SelectionByIndexAndByData) {
  OpenCombo(3);
  EXPECT_EQ(combo->GetCurSel(), -1);
  // With no selection the current data reads 0.
  EXPECT_EQ(combo->GetCurData(), 0);
  EXPECT_EQ(combo->SelectData(1001), 1);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->SelectData(42), 0);
  EXPECT_EQ(combo->GetCurSel(), 1) << "unknown data keeps the selection";
  // Index 3 is past the three items and is refused (0); -1 clears the selection and succeeds (1).
  EXPECT_EQ(combo->SetCurSel(3), 0);
  EXPECT_EQ(combo->SetCurSel(-1), 1);
  EXPECT_EQ(combo->GetCurSel(), -1);
  combo->SetCurSel(2);
  // Inserting before the selected item moves the selection from 2 to 3.
  combo->InsertItem(0, "first", 7);
  EXPECT_EQ(combo->GetCurSel(), 3) << "the selection follows its item";
  // Deleting the selected item clears the selection.
  EXPECT_EQ(combo->DeleteItem(3), 1);
  EXPECT_EQ(combo->GetCurSel(), -1);
  // Data 1001 was item 1 and is now item 2 after the insert.
  EXPECT_EQ(combo->FindData(1001), 2);
}

TEST_F(ComboTest, DropDownIsFiveRowsAtMostAndOpensAboveAtTheWorkAreaEnd) {
  struct Case {
    int items;
    CRect work_area;
    CRect expected;  // screen coordinates; the combo is at (200, 250)-(400, 288)
  };
  // Rows are 30 high plus 12 of frame, capped at 5 rows (162). The popup spans x 204..394 and
  // starts 2 below the combo at 290; 290 + 162 = 452 passes a bottom of 400, so it ends 2 above
  // the combo at 248; 290 + 42 = 332 just fits.
  const Case cases[] = {
      {3, CRect(0, 0, 1920, 1040), CRect(204, 290, 394, 290 + 3 * 30 + 12)},
      {8, CRect(0, 0, 1920, 1040), CRect(204, 290, 394, 290 + 162)},
      {8, CRect(0, 0, 1920, 400), CRect(204, 248 - 162, 394, 248)},
      {1, CRect(0, 0, 1920, 332), CRect(204, 290, 394, 332)},
  };
  for (const Case& c : cases) {
    // The previous dialog is destroyed, so each case opens under its own work area.
    dlg.DestroyWindow();
    host->SetWorkArea(c.work_area);
    OpenCombo(c.items);
    EXPECT_EQ(combo->GetDropDownRect(), c.expected) << c.items << " items";
    // (150, 170) lies inside the combo in dialog coordinates.
    host->Click(hwnd, CPoint(150, 170));
    ASSERT_TRUE(combo->IsDropDownOpen());
    HeadlessWindow* popup = host->Window(PopupHwnd());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetWindowRect(), c.expected);
    EXPECT_EQ(popup->Params().kind, WindowKind::kPopup);
    EXPECT_EQ(combo->GetDropDown()->GetList()->GetRect().Height(), 30 * std::min(c.items, 5));
  }
}

TEST_F(ComboTest, PickingAnItemSelectsReportsAndCloses) {
  OpenCombo(8);
  host->Click(hwnd, CPoint(150, 170));
  const HWND popup = PopupHwnd();
  ASSERT_NE(popup, 0u);
  CComboBoxList* list = combo->GetDropDown()->GetList();
  // Two notches down scroll two rows.
  host->Wheel(popup, CPoint(50, 20), -WHEEL_DELTA * 2);
  EXPECT_EQ(list->GetTopIndex(), 2);
  // With 8 items and 5 rows the top index cannot pass 8 - 5 = 3.
  host->Wheel(popup, CPoint(50, 20), -WHEEL_DELTA * 5);
  EXPECT_EQ(list->GetTopIndex(), 3) << "stops at the last row";
  // With top index 3, y 46 falls 10 pixels into the second 30-pixel row below a 6-pixel offset,
  // which is item 4.
  host->Click(popup, CPoint(50, 6 + 30 + 10));  // second visible row: item 4
  EXPECT_EQ(combo->GetCurSel(), 4);
  EXPECT_EQ(dlg.notices, (std::vector<Notice>{{246, kNotifyClicked, 4, 0}}));
  EXPECT_EQ(host->Window(popup), nullptr) << "the popup closed";
  EXPECT_FALSE(combo->IsDropDownOpen());
}

TEST_F(ComboTest, LosingTheActivationClosesWithoutAChoice) {
  OpenCombo(3);
  combo->SetCurSel(0);
  host->Click(hwnd, CPoint(150, 170));
  const HWND popup = PopupHwnd();
  ASSERT_NE(host->Window(popup), nullptr);
  // The open popup holds the activation.
  EXPECT_EQ(host->Active(), host->Window(popup));
  host->ActivateWindow(0);  // another program's window
  // Host time is moved on 100 ms before the check that the popup is gone.
  host->AdvanceTime(100);
  EXPECT_EQ(host->Window(popup), nullptr);
  EXPECT_FALSE(combo->IsDropDownOpen());
  // The earlier selection is kept and nothing is reported.
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_TRUE(dlg.notices.empty());
  host->Click(hwnd, CPoint(150, 170));
  EXPECT_TRUE(combo->IsDropDownOpen()) << "opens again";
}

TEST_F(ComboTest, FaceShowsTheSelectedTextAndThePressedFrameWhileOpen) {
  OpenCombo(3);
  const CRect text(106, 156, 270, 182);
  // Counts bright text pixels, those with green above 0xC0, inside the face's text area.
  auto bright = [&] { return CountPixels(text, GreenAbove(0xC0)); };
  const int plain = bright();
  combo->SetCurSel(1);
  host->Pump();
  EXPECT_GT(bright(), plain + 10);
  // A point on the top edge of the face, where the pressed frame shows.
  const CPoint rim(200, 150);
  const ARGB closed = Pixel(rim);
  host->Click(hwnd, CPoint(150, 170));
  EXPECT_NE(Pixel(rim), closed) << "the pressed frame";
}

TEST_F(ComboTest, TheKeyboardOpensTheListMovesInItAndPicks) {
  OpenCombo(8);
  combo->SetCurSel(1);
  host->KeyDown(hwnd, VK_TAB);
  ASSERT_EQ(dlg.GetPaintManager().GetFocusControl(), combo);
  host->KeyDown(hwnd, VK_DOWN);  // closed: the next item at once
  EXPECT_EQ(combo->GetCurSel(), 2);
  const std::vector<Notice> moved = TakeNotices(dlg);
  // Exactly one click notice for item 2, whatever other notices the key sent.
  EXPECT_EQ(std::count(moved.begin(), moved.end(), Notice{246, kNotifyClicked, 2, 0}), 1);

  host->KeyDown(hwnd, VK_SPACE);
  ASSERT_TRUE(combo->IsDropDownOpen());
  CComboBoxList* list = combo->GetDropDown()->GetList();
  EXPECT_EQ(list->GetHoverIndex(), 2) << "the list starts at the selected item";
  // The keys reach the list although the window under them is the dialog.
  for (int i = 0; i < 4; ++i) host->KeyDown(hwnd, VK_DOWN);
  EXPECT_EQ(list->GetHoverIndex(), 6);
  // With five rows visible, marking item 6 scrolls the top to 2, showing rows 2..6.
  EXPECT_EQ(list->GetTopIndex(), 2) << "the marked row is scrolled into view";
  host->KeyDown(hwnd, VK_ESCAPE);
  EXPECT_FALSE(combo->IsDropDownOpen());
  EXPECT_EQ(combo->GetCurSel(), 2) << "Escape chooses nothing";
  // Notices from the Escape round are cleared before the Return round.
  TakeNotices(dlg);

  host->KeyDown(hwnd, VK_RETURN);
  ASSERT_TRUE(combo->IsDropDownOpen());
  // The list reopens at the selected item 2, so Up marks 1, and Return picks it.
  host->KeyDown(hwnd, VK_UP);
  host->KeyDown(hwnd, VK_RETURN);
  EXPECT_FALSE(combo->IsDropDownOpen());
  EXPECT_EQ(combo->GetCurSel(), 1);
  const std::vector<Notice> picked = TakeNotices(dlg);
  EXPECT_EQ(std::count(picked.begin(), picked.end(), Notice{246, kNotifyClicked, 1, 0}), 1);
}

TEST_F(ComboTest, OpeningASecondListClosesTheFirst) {
  MComboBox* other = nullptr;
  OpenWith(dlg, [&](TestDialog& d) {
    combo = Make<MComboBox>(d, "MComboBox", 246, CRect(100, 150, 300, 188));
    other = Make<MComboBox>(d, "MComboBox", 247, CRect(350, 150, 550, 188));
    for (MComboBox* box : {combo, other}) box->AddItem("only", 1);
  });
  host->Click(hwnd, CPoint(150, 170));
  ASSERT_TRUE(combo->IsDropDownOpen());
  other->ShowDropDown();  // as the keyboard opens it
  host->Pump();
  EXPECT_FALSE(combo->IsDropDownOpen());
  EXPECT_TRUE(other->IsDropDownOpen());
  host->Click(hwnd, CPoint(150, 170));  // a press outside the open list only closes it
  EXPECT_FALSE(other->IsDropDownOpen());
  EXPECT_FALSE(combo->IsDropDownOpen());
  // With both lists closed, the same click opens the first list again.
  host->Click(hwnd, CPoint(150, 170));
  EXPECT_TRUE(combo->IsDropDownOpen());
}
