// Key assignment on the key page: choosing a key, the function picker, the
// key menu, the custom key dialog, and the marks and tips of assigned keys.
// Every change is in the store and in the key filter's table at once.
#include "key_page_fixture.h"
#include "pages/keys/key_assign_panel.h"

namespace {

constexpr int kVolumeUp = 234;

// A left click selects the key and a press on a picker item assigns that item at once; the rows,
// the key's mark and tip, the filter's table and the picker's own check are all checked
// afterwards.
TEST_F(KeyPageTest, APickedFunctionIsStoredMarkedAndFilteredAtOnce) {
  ClickKey(kKeyA);
  PickFunction(kVolumeUp);
  const std::vector<KeyAssignmentRow> rows = Assignments(FirstProfile());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key_code, kKeyA);
  EXPECT_EQ(rows[0].macro_type, 2);
  EXPECT_EQ(rows[0].macro_value, kVolumeUp);
  EXPECT_EQ(rows[0].macro_desc, Text(234));
  EXPECT_EQ(CheckedKeys(), std::vector<int>{kKeyA});
  EXPECT_EQ(Key(kKeyA)->tip_title, Text(205));
  EXPECT_EQ(Key(kKeyA)->tip_text, Text(234));
  // LastTable lists the assigned key codes in decimal, so A (0x04) appears as "table 4".
  EXPECT_EQ(m_rig.LastTable(), "table 4");
  EXPECT_EQ(Picker().GetItem(Picker().GetCheckedIndex())->item_data, kVolumeUp);

  // A key of the keyboard rows: B on A.
  PickFunction(kKeyB);
  EXPECT_EQ(Assignments(FirstProfile())[0].macro_value, kKeyB);
  // Choosing another key and back marks the picker with its function.
  ClickKey(kKeyF1);
  // F1 has no assignment, so the picker shows no checked item (-1).
  EXPECT_EQ(Picker().GetCheckedIndex(), -1);
  ClickKey(kKeyA);
  EXPECT_EQ(Picker().GetItem(Picker().GetCheckedIndex())->item_data, kKeyB);
}

// Each pick made while no assignable key is selected only adds a message box; no row is written
// and the picker stays unchecked.
TEST_F(KeyPageTest, WithoutAnAssignableKeyThePickerAndTheMenuOnlySaySo) {
  PickFunction(kVolumeUp);
  EXPECT_TRUE(Assignments(FirstProfile()).empty());
  EXPECT_EQ(Picker().GetCheckedIndex(), -1);
  EXPECT_EQ(Picker().GetClickedIndex(), -1);
  // A click beside every key selects none.
  m_host->Click(Hwnd(), Picture().GetRect().TopLeft() + CPoint(2, 2));
  PickFunction(kVolumeUp);
  // A key that cannot be assigned.
  Picture().AddKeyItem("X", "X", 255, CRect(0, 0, 20, 20), "");
  RightClickKey(255);
  EXPECT_EQ(FindWindow<MenuWnd>(), nullptr) << "no menu for it";
  EXPECT_EQ(Picture().GetSelectItem(), -1);
  PickFunction(kVolumeUp);
  EXPECT_TRUE(Assignments(FirstProfile()).empty());
  // The same box is recorded once per refusal, four in all, in the order the refusals were shown.
  EXPECT_EQ(m_boxes, std::vector(4, Box(365, 366, kMessageBoxOk)));
}

TEST_F(KeyPageTest, TheKeyMenuDisablesAndRestoresKeys) {
  RightClickKey(kKeyA);
  const std::vector<std::string> titles = MenuTitles();
  // The assert guards the slice on the next line, which would read past the end with fewer than
  // four titles.
  ASSERT_GE(titles.size(), 4u);
  EXPECT_EQ(std::vector(titles.begin(), titles.begin() + 4),
            (std::vector<std::string>{Text(201), Text(206), Text(209), Text(202)}));
  // Disabling is stored as kind 1 with value 1 and the text Text(202), which serves as both the
  // description and the tip title; the tip text stays empty.
  ChooseMenuItem(KeyAssignPanel::kDisable);
  std::vector<KeyAssignmentRow> rows = Assignments(FirstProfile());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].macro_type, 1);
  EXPECT_EQ(rows[0].macro_value, 1);
  EXPECT_EQ(rows[0].macro_desc, Text(202));
  EXPECT_EQ(Key(kKeyA)->tip_title, Text(202));
  EXPECT_EQ(Key(kKeyA)->tip_text, "");
  EXPECT_EQ(m_rig.LastTable(), "table 4");

  RightClickKey(kKeyA);
  // Restoring deletes the row instead of storing a default. With no keys left, the table carries
  // no codes and the source stops filtering.
  ChooseMenuItem(KeyAssignPanel::kRestore);
  EXPECT_TRUE(Assignments(FirstProfile()).empty());
  EXPECT_TRUE(CheckedKeys().empty());
  EXPECT_EQ(Key(kKeyA)->tip_title, "");
  EXPECT_EQ(m_rig.LastTable(), "table");
  EXPECT_FALSE(m_rig.source->Filtering()) << "no keys, no grab";
  // The restored key stays the selected one.
  EXPECT_EQ(Picture().GetSelectItem(), Key(kKeyA)->index);
}

// The first macro has no records and the second has one. Applying the empty one is refused while
// the dialog stays open, and applying the second one stores it as kind 3.
TEST_F(KeyPageTest, TheMacroDialogRefusesAnEmptyMacroAndStoresTheChosenOne) {
  const int empty = Store().AddMacro("Macro 1");
  const int typing = Store().AddMacro("配置方案");  // shown as stored: no prefix rule applies
  // The store is asked to accept this record for the second macro only, so the first macro stays
  // empty.
  ASSERT_TRUE(Store().AddMacroRecords({{0, typing, 2, 0, 0x41, 0, "A"}}));
  RightClickKey(kKeyF1);
  WithCustomKeyDialog(
      [&] { ChooseMenuItem(KeyAssignPanel::kMacro); },
      [&](CustomKeyDlg& dlg) {
        auto* kinds = dynamic_cast<MComboBox*>(dlg.GetControl(CustomKeyDlg::kKindBox));
        auto* values = dynamic_cast<MComboBox*>(dlg.GetControl(CustomKeyDlg::kValueBox));
        ASSERT_EQ(kinds->GetCount(), 1);
        EXPECT_EQ(kinds->GetItemText(0), Text(206));
        // Both macros are listed in the order they were added, and the first one, which is empty,
        // is preselected.
        ASSERT_EQ(values->GetCount(), 2);
        EXPECT_EQ(values->GetItemData(0), empty);
        EXPECT_EQ(values->GetItemText(0), "Macro 1");
        EXPECT_EQ(values->GetCurSel(), 0);
        for (UINT hidden :
             {CustomKeyDlg::kTextField, CustomKeyDlg::kShiftBox, CustomKeyDlg::kOpenFileButton}) {
          EXPECT_FALSE(dlg.GetControl(hidden)->IsVisible()) << hidden;
        }
        m_host->Click(dlg.GetSafeHwnd(),
                      dlg.GetControl(CustomKeyDlg::kApplyButton)->GetRect().CenterPoint());
        // The refusal's caption is Text(206), the same text as the dialog's only kind.
        EXPECT_EQ(m_boxes, std::vector{Box(293, 206, kMessageBoxOk)});
        EXPECT_NE(dlg.GetSafeHwnd(), 0u) << "the dialog stays open";
        // Index 1 is the macro that holds a record, so the second Apply closes the dialog and
        // stores it.
        values->SetCurSel(1);
        m_host->Click(dlg.GetSafeHwnd(),
                      dlg.GetControl(CustomKeyDlg::kApplyButton)->GetRect().CenterPoint());
      });
  const std::vector<KeyAssignmentRow> rows = Assignments(FirstProfile());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key_code, kKeyF1);
  EXPECT_EQ(rows[0].macro_type, 3);
  EXPECT_EQ(rows[0].macro_value, typing);
  EXPECT_EQ(Key(kKeyF1)->tip_title, Text(206));
  // 0x3A is 58 in decimal.
  EXPECT_EQ(m_rig.LastTable(), "table 58");
}

TEST_F(KeyPageTest, TheShortcutDialogOffersTheFifteenShortcuts) {
  RightClickKey(kKeyA);
  WithCustomKeyDialog(
      [&] { ChooseMenuItem(KeyAssignPanel::kShortcut); },
      [&](CustomKeyDlg& dlg) {
        auto* values = dynamic_cast<MComboBox*>(dlg.GetControl(CustomKeyDlg::kValueBox));
        // Item i carries the data i+1 and the text Text(701+i), so the values run from 1 to 15.
        ASSERT_EQ(values->GetCount(), 15);
        for (int i = 0; i < 15; ++i) {
          EXPECT_EQ(values->GetItemData(i), i + 1);
          EXPECT_EQ(values->GetItemText(i), Text(701 + i));
        }
        EXPECT_EQ(dlg.GetClientRect().Size(), CSize(660, 360));
        // Index 3 selects data 4 with the text Text(704), which is what the row and the tip are
        // expected to hold below.
        values->SetCurSel(3);
        m_host->Click(dlg.GetSafeHwnd(),
                      dlg.GetControl(CustomKeyDlg::kApplyButton)->GetRect().CenterPoint());
      });
  const std::vector<KeyAssignmentRow> rows = Assignments(FirstProfile());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].macro_type, 7);
  EXPECT_EQ(rows[0].macro_value, 4);
  EXPECT_EQ(rows[0].macro_desc, Text(704));
  EXPECT_EQ(Key(kKeyA)->tip_text, Text(704));

  // Closed without applying: nothing changes.
  RightClickKey(kKeyB);
  WithCustomKeyDialog([&] { ChooseMenuItem(KeyAssignPanel::kShortcut); },
                      [&](CustomKeyDlg& dlg) {
                        m_host->Click(
                            dlg.GetSafeHwnd(),
                            dlg.GetControl(CustomKeyDlg::kCloseButton)->GetRect().CenterPoint());
                      });
  // A still holds its row and B has none, so the count stays at 1.
  EXPECT_EQ(Assignments(FirstProfile()).size(), 1u);

  // The keyboard goes while the dialog is open: it closes and nothing changes.
  RightClickKey(kKeyB);
  WithCustomKeyDialog([&] { ChooseMenuItem(KeyAssignPanel::kShortcut); },
                      [&](CustomKeyDlg&) { m_dlg->ShowNotConnected(); });
  EXPECT_EQ(FindWindow<CustomKeyDlg>(), nullptr);
  EXPECT_EQ(Assignments(FirstProfile()).size(), 1u);
}

TEST_F(KeyPageTest, WithoutMacrosTheMacroDialogCannotApply) {
  RightClickKey(kKeyA);
  // A is given a disabled assignment first, so the test can show that cancelling leaves it
  // untouched. No macro is added in this test.
  SaveAssignment(FirstProfile(), kKeyA, 1, 1);
  WithCustomKeyDialog([&] { ChooseMenuItem(KeyAssignPanel::kMacro); },
                      [&](CustomKeyDlg& dlg) {
                        EXPECT_FALSE(dlg.GetControl(CustomKeyDlg::kApplyButton)->IsEnabled());
                        // Apply is disabled, so the dialog can only be closed by cancelling.
                        dlg.DoCancel();
                      });
  EXPECT_EQ(Assignments(FirstProfile())[0].macro_type, 1) << "the key keeps its assignment";
}

TEST_F(KeyPageTest, EveryKindGetsItsMarkAndTip) {
  const int macro = Store().AddMacro("Macro 7");
  struct Case {
    int key;
    int kind;
    int value;
    const char* desc;
    int title;  // 0: no tip
    std::string text;
  };
  // The language is set before the table is built, so each Text() below yields the string for that
  // language.
  SetCurrentLanguage(kLanguageChinese);
  const Case cases[] = {
      {0x04, 1, 1, "", 202, ""},
      {0x05, 2, kVolumeUp, "stored name", 205, Text(234)},
      {0x06, 2, 0x28, "Enter", 205, "Enter"},
      {0x07, 3, macro, "Macro 7", 206, "宏 7"},
      {0x08, 5, 1, "", 207, Text(220)},
      {0x09, 5, 2, "", 207, Text(222)},
      {0x0A, 5, 3, "", 207, Text(223)},
      {0x0B, 5, 7, "", 207, Text(227)},
      {0x0C, 5, 8, "", 207, Text(228)},
      {0x0D, 5, 4, "wheel", 207, "wheel"},
      {0x0E, 6, 9, "reserved", 208, "reserved"},
      {0x0F, 7, 15, "", 209, Text(715)},
      {0x10, 8, 1, "editor", 210, "editor"},
      {0x11, 9, 2, "site", 211, "site"},
      {0x12, 10, 3, "hello", 212, "hello"},
      {0x13, 11, 4, "switch", 213, "switch"},  // no such action row: the stored name
      {0x14, 12, 600, "high", 205, "high"},
      {0x15, 4, 1, "odd", 0, ""},
  };
  for (const Case& c : cases) SaveAssignment(FirstProfile(), c.key, c.kind, c.value, c.desc);
  // Relabel runs after every row is saved and the language is set, so the marks and tips below are
  // rebuilt from both.
  m_dlg->Relabel();
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    // Every listed kind is marked, including kind 4, which gets no tip.
    EXPECT_EQ(Key(c.key)->check, 1);
    EXPECT_EQ(Key(c.key)->tip_title, c.title ? Text(c.title) : "");
    EXPECT_EQ(Key(c.key)->tip_text, c.text);
  }
  // A kind 12 key is not marked in the picker when chosen.
  ClickKey(0x14);
  EXPECT_EQ(Picker().GetCheckedIndex(), -1);
}

// Each dialog opens with the only macro preselected, and that macro has a record, so each of the
// twenty Apply clicks is accepted without a box.
TEST_F(KeyPageTest, TwentyMacroKeysAreAllStoredAndMarked) {
  const int macro = Store().AddMacro("M");
  ASSERT_TRUE(Store().AddMacroRecords({{0, macro, 2, 0, 0x41, 0, "A"}}));
  const std::vector<int> keys = {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
  for (int key : keys) {
    RightClickKey(key);
    WithCustomKeyDialog([&] { ChooseMenuItem(KeyAssignPanel::kMacro); },
                        [&](CustomKeyDlg& dlg) {
                          m_host->Click(
                              dlg.GetSafeHwnd(),
                              dlg.GetControl(CustomKeyDlg::kApplyButton)->GetRect().CenterPoint());
                        });
  }
  EXPECT_EQ(Assignments(FirstProfile()).size(), keys.size());
  std::vector<int> checked = CheckedKeys();
  // CheckedKeys follows the picture's item order, so it is sorted before being compared with the
  // ascending key list.
  std::sort(checked.begin(), checked.end());
  EXPECT_EQ(checked, keys);
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
