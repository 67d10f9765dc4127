// CRecordList: rows, scrolling to the newest row, selection, and the
// in-place delay editor.
#include "QorUI/record_list.h"

#include <string>

#include "QorUI/panel.h"
#include "QorUI/scroll_bar.h"
#include "controls_fixture.h"

class RecordListTest : public ControlsTest {
 protected:
  // The list at (750, 180)-(1180, 385) inside a page: five rows of 41 pixels.
  void OpenList() {
    OpenWith(
        dlg,
        [&](TestDialog& d) {
          auto* page = static_cast<MPanel*>(
              d.AddControl(std::make_unique<MPanel>(&d, 53, CRect(0, 0, 1280, 720))));
          list = dynamic_cast<CRecordList*>(
              page->CreateControl("CRecordList", 238, CRect(750, 180, 1180, 385)));
          ASSERT_NE(list, nullptr);
        },
        CSize(1280, 720));
  }
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) list->AddString("A", i % 2 ? 3 : 2, 65, 100 + i);
  }
  // A point in row `visible_row` (counted from the top of the view) and column x.
  static CPoint At(int visible_row, int x) { return CPoint(750 + x, 180 + 41 * visible_row + 20); }
  HeadlessTextEntry* Entry() {
    auto& entries = host->Window(hwnd)->TextEntries();
    return entries.empty() ? nullptr : entries.front();
  }

  TestDialog dlg;
  CRecordList* list = nullptr;
};

TEST_F(RecordListTest, EmptyListHasNoLastDelay) {
  OpenList();
  EXPECT_FALSE(list->UpdateDelayTime(50));
  AddRows(2);
  EXPECT_TRUE(list->UpdateDelayTime(50));
  EXPECT_EQ(list->GetRecordItems()[1]->delay, 50);
  EXPECT_EQ(list->GetRecordItems()[0]->delay, 100);
}

TEST_F(RecordListTest, RowsBeyondTheViewShowTheBarAndTheNewestRow) {
  OpenList();
  AddRows(5);
  EXPECT_FALSE(list->GetScrollVertical()->IsVisible()) << "five rows fit";
  EXPECT_EQ(list->GetScrollShift(), 0);
  AddRows(3);
  CScrollVertical* bar = list->GetScrollVertical();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetRect(), CRect(1173, 180, 1180, 385));
  EXPECT_EQ(bar->GetRange(), 8 * 41 - 205) << "the rows' height beyond the list";
  EXPECT_EQ(list->GetScrollShift(), 8 * 41 - 205) << "scrolled to the end";
  host->Click(hwnd, At(4, 50));
  EXPECT_EQ(list->GetCurSel(), 7) << "the newest row is in view at the bottom";

  host->Wheel(hwnd, At(2, 50), WHEEL_DELTA);
  EXPECT_EQ(list->GetScrollShift(), 8 * 41 - 205 - 41) << "one notch, one row";
  host->Wheel(hwnd, At(2, 50), WHEEL_DELTA * 40);
  EXPECT_EQ(list->GetScrollShift(), 0);
  host->Click(hwnd, At(0, 50));
  EXPECT_EQ(list->GetCurSel(), 0);

  EXPECT_EQ(list->DeleteItem(8), 0);
  EXPECT_EQ(list->DeleteItem(0), 1);
  EXPECT_EQ(list->GetCurSel(), -1);
  list->DeleteAllItems();
  EXPECT_FALSE(bar->IsVisible());
}

TEST_F(RecordListTest, AWheelNotchScrollsOneRowAndTheHighlightStaysUnderThePointer) {
  OpenList();
  AddRows(12);
  host->Wheel(hwnd, At(2, 50), WHEEL_DELTA * 12);
  ASSERT_EQ(list->GetScrollShift(), 0);
  host->MouseMove(hwnd, At(1, 50));
  EXPECT_EQ(list->GetHoverRow(), 1);
  constexpr int kNotch = static_cast<int>(WHEEL_DELTA);
  struct Step {
    int delta;
    int shift;
    int hover;  // the row under the pointer, which the outline marks
  };
  for (const Step& s :
       {Step{-kNotch, 41, 2}, Step{-2 * kNotch, 3 * 41, 4}, Step{kNotch, 2 * 41, 3}}) {
    SCOPED_TRACE(s.delta);
    host->Wheel(hwnd, At(1, 50), s.delta);
    EXPECT_EQ(list->GetScrollShift(), s.shift);
    EXPECT_EQ(list->GetHoverRow(), s.hover);
  }
  // A notch over the bar moves it one row as well.
  host->Wheel(hwnd, CPoint(1176, 200), -WHEEL_DELTA);
  EXPECT_EQ(list->GetScrollShift(), 3 * 41);

  // A row out of view comes into it, at the nearer edge.
  list->EnsureVisible(11);
  EXPECT_EQ(list->GetScrollShift(), 12 * 41 - 205);
  list->EnsureVisible(9);
  EXPECT_EQ(list->GetScrollShift(), 12 * 41 - 205) << "in view already";
  list->EnsureVisible(1);
  EXPECT_EQ(list->GetScrollShift(), 41);
}

TEST_F(RecordListTest, SelectionAndItsNotifications) {
  OpenList();
  AddRows(3);
  host->Click(hwnd, At(1, 50));
  host->RightClick(hwnd, At(2, 50));
  host->Click(hwnd, At(4, 50));  // below the rows
  host->RightClick(hwnd, At(4, 50));
  const std::vector<Notice> expected{{238, kNotifyPressed, 1, 0},
                                     {238, kNotifyRightClick, 2, 0},
                                     {238, kNotifyPressed, static_cast<WPARAM>(-1), 0}};
  EXPECT_EQ(TakeNotices(dlg), expected);
  struct Case {
    int index, result, selection;
  };
  for (const Case& c :
       {Case{1, 1, 1}, Case{1, 1, 1}, Case{3, 0, 1}, Case{-2, 0, 1}, Case{-1, 1, -1}}) {
    EXPECT_EQ(list->SetCurSel(c.index), c.result) << c.index;
    EXPECT_EQ(list->GetCurSel(), c.selection) << c.index;
  }
  list->SwapItem(0, 2);
  EXPECT_EQ(list->GetRecordItems()[0]->delay, 102);
  list->SwapItem(0, 5);
  EXPECT_EQ(list->GetRecordItems()[0]->delay, 102);
}

TEST_F(RecordListTest, DelayEditorStoresWhatWasTyped) {
  OpenList();
  AddRows(3);
  struct Case {
    const char* typed;
    int delay;  // stored afterwards
    bool reported;
  };
  const Case cases[] = {
      {"250", 250, true}, {"", 10, true}, {"", 10, false}, {"12ab", 12, true}, {"xyz", 0, true},
  };
  for (const Case& c : cases) {
    host->Click(hwnd, At(1, 350));  // the delay column of row 1
    HeadlessTextEntry* entry = Entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->IsVisible());
    EXPECT_TRUE(entry->AllSelected());
    EXPECT_EQ(entry->Rect(), CRect(1050, 221, 1170, 262));
    EXPECT_EQ(entry->GetText(), std::to_string(list->GetRecordItems()[1]->delay));
    TakeNotices(dlg);
    entry->SetText("");
    entry->Type(c.typed);
    host->Click(hwnd, At(0, 50));  // another row closes the editor
    EXPECT_FALSE(entry->IsVisible()) << c.typed;
    EXPECT_EQ(list->GetRecordItems()[1]->delay, c.delay) << c.typed;
    const Notice edited{238, kNotifyEditEnded, 0, 1};
    EXPECT_EQ(std::count(dlg.notices.begin(), dlg.notices.end(), edited), c.reported ? 1 : 0)
        << c.typed;
  }
}

TEST_F(RecordListTest, EditorStaysOpenOnItsOwnRowAndClosesOnTheWheel) {
  OpenList();
  AddRows(8);
  host->Click(hwnd, At(1, 350));
  HeadlessTextEntry* entry = Entry();
  ASSERT_NE(entry, nullptr);
  entry->Type("5");
  host->Click(hwnd, At(1, 50));
  EXPECT_TRUE(entry->IsVisible()) << "the edited row is still selected";
  host->Click(hwnd, CPoint(100, 600));  // outside the list: the list loses the focus
  EXPECT_FALSE(entry->IsVisible());
  EXPECT_EQ(list->GetRecordItems()[list->GetCurSel()]->delay, 5);
  host->Click(hwnd, At(1, 350));
  entry->Type("6");
  host->Wheel(hwnd, At(1, 50), WHEEL_DELTA);
  EXPECT_FALSE(entry->IsVisible());
  EXPECT_EQ(list->GetRecordItems()[list->GetCurSel()]->delay, 6);
  list->EnableEdit(0);
  host->Click(hwnd, At(2, 350));
  EXPECT_FALSE(entry->IsVisible()) << "editing switched off";
}

TEST_F(RecordListTest, InsertedRowsKeepTheSelectionOnItsRow) {
  OpenList();
  AddRows(3);
  list->SetCurSel(1);
  struct Case {
    int index, placed, selection;
  };
  for (const Case& c : {Case{1, 1, 2}, Case{4, 4, 2}, Case{9, 5, 2}, Case{-1, 6, 2}}) {
    EXPECT_EQ(list->InsertString(c.index, "B", 3, 66, 7), c.placed) << c.index;
    EXPECT_EQ(list->GetCurSel(), c.selection) << c.index;
    EXPECT_EQ(list->GetRecordItems()[c.placed]->value, 66);
  }
  EXPECT_EQ(list->GetItemCount(), 7);
  EXPECT_TRUE(list->GetScrollVertical()->IsVisible());
  EXPECT_EQ(list->GetRecordItems()[2]->delay, 101) << "the selected row itself";
}

TEST_F(RecordListTest, EventWordsAreTheProgramsAndOtherTypesShowNone) {
  OpenList();
  list->AddString("A", 2, 65, 0);
  list->AddString("A", 0, 65, 0);
  host->Pump();
  const Canvas& screen = host->Window(hwnd)->Screen();
  const auto inked = [&](int row) {
    int count = 0;
    for (int y = 180 + 41 * row; y < 180 + 41 * (row + 1); ++y)
      for (int x = 750 + CRecordList::kEventLeft; x < 750 + CRecordList::kEventRight; ++x)
        count += screen.GetPixel(x, y) != screen.GetPixel(750 + CRecordList::kEventLeft, y);
    return count;
  };
  const int key_down = inked(0);
  EXPECT_GT(key_down, 0);
  EXPECT_EQ(inked(1), 0) << "type 0 shows nothing";
  list->SetEventWords("Down", "Up");
  host->Pump();
  EXPECT_NE(inked(0), key_down);
}
