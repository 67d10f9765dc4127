// The profile list: the defaults of a new database, adding, deleting,
// renaming and choosing profiles, and the names in both languages. After
// every step the list's selection, the current profile and the store's
// active profile name the same profile, and the key filter holds its keys.
#include "key_page_fixture.h"
#include "pages/keys/key_page_ids.h"
#include "pages/keys/profile_list_panel.h"
#include "state/job_code.h"

namespace {

// A fresh fixture database holds three rows named "Profile 1" to "Profile 3" in store order.
// ExpectProfileEverywhere checks that the list's selection, the session, the shared state and the
// store all name the first row, and the layer starts at 0.
TEST_F(KeyPageTest, ANewDatabaseHasThreeDefaultProfilesAndTheFirstIsActive) {
  const std::vector<ProfileRow> rows = Profiles();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].name, "Profile " + std::to_string(i + 1));
  ExpectProfileEverywhere(rows[0].profile);
  EXPECT_EQ(m_state.CurrentLayer(), 0);
  // A second load finds them and adds none.
  Session().Reload();
  // A second load must not make defaults again: the count stays at 3 and the key picture stays
  // enabled.
  EXPECT_EQ(Profiles().size(), 3u);
  EXPECT_TRUE(Picture().IsEnabled());
}

// A stored name made of a language's default prefix and a number is shown with the current
// language's prefix. So "配置方案 2" reads "Profile 2" in English. After the switch to Chinese and
// Relabel, both default rows show the Chinese prefix, while "Mine" is shown exactly as stored.
TEST_F(KeyPageTest, StoredNamesAreShownWithTheDefaultPrefixOfTheLanguage) {
  const int first = FirstProfile();
  // The second row gives up its shown name "Profile 2" first. Otherwise the first row's new name,
  // which is also shown as "Profile 2", would clash with it and be refused.
  ASSERT_EQ(Session().Rename(Profiles()[1].profile, "Mine"), ProfileSession::Result::kDone);
  ASSERT_EQ(Session().Rename(first, "配置方案 2"), ProfileSession::Result::kDone);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Profile 2", "Mine", "Profile 3"}));
  SetCurrentLanguage(kLanguageChinese);
  m_dlg->Relabel();
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"配置方案 2", "Mine", "配置方案 3"}));
  EXPECT_EQ(List().GetCurSel(), 0) << "relabelling keeps the selection";
}

// With rows shown as Profile 1, Profile 5 and Profile 3, the first add takes the lowest free
// number, 2, and the second add takes 4, since 3 and 5 are shown already. Each added row is
// appended at the end of the list.
TEST_F(KeyPageTest, AddingMakesTheNewProfileCurrentAndActive) {
  SaveAssignment(FirstProfile(), kKeyA, 1, 1);
  ClickRow(0);
  // With one key saved on the first profile, choosing that profile sends the key filter a table
  // holding one entry.
  EXPECT_EQ(m_rig.LastTable(), "table 4");
  ASSERT_EQ(Session().Rename(Profiles()[1].profile, "Profile 5"), ProfileSession::Result::kDone);
  ClickControl(kProfileAdd);
  ClickControl(kProfileAdd);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Profile 1", "Profile 5", "Profile 3",
                                                   "Profile 2", "Profile 4"}));
  const int added = Profiles().back().profile;
  EXPECT_EQ(Profiles().back().name, "Profile 4");
  ExpectProfileEverywhere(added);
  // A bare "table" holds no key entries, and the picture shows no marks.
  EXPECT_EQ(m_rig.LastTable(), "table") << "the new profile has no keys";
  EXPECT_TRUE(CheckedKeys().empty());
}

// The 40 rows are written straight to the store, and the session is reloaded, so the list starts
// at the top with more rows than it can show.
TEST_F(KeyPageTest, ANewProfileIsScrolledIntoViewAndARenameKeepsTheListWhereItWas) {
  while (Profiles().size() < 40) {
    ProfileRow row;
    row.name = "Extra";
    ASSERT_GT(Store().AddProfile(row), 0);
  }
  Session().Reload();
  ASSERT_EQ(List().GetTopOffset(), 0);
  const CRect view = List().GetRect();
  // Adding the 41st profile selects index 40 and scrolls until that row's whole rect lies inside
  // the list's rect.
  ClickControl(kProfileAdd);
  ASSERT_EQ(Profiles().size(), 41u);
  const CRect row = List().GetItemRect(List().GetCurSel());
  EXPECT_EQ(List().GetCurSel(), 40);
  EXPECT_TRUE(row.top >= view.top && row.bottom <= view.bottom) << "the new profile is shown";

  // Scrolled back a little, a profile chosen and renamed leaves the rows where they are.
  List().SetTopOffset(List().GetTopOffset() - 100);
  ClickRow(35);
  ASSERT_EQ(Session().Current(), Profiles()[35].profile);
  const int offset = List().GetTopOffset();
  ASSERT_EQ(Session().Rename(Profiles()[35].profile, "Mine"), ProfileSession::Result::kDone);
  EXPECT_EQ(List().GetItemText(35), "Mine");
  EXPECT_EQ(List().GetTopOffset(), offset);
  EXPECT_EQ(List().GetScrollVertical()->GetPos(), offset) << "the bar shows the same place";
}

// Once the store holds 200 rows, an add from the page shows one OK box and adds nothing, so 200 is
// the most the page allows.
TEST_F(KeyPageTest, TheTwoHundredthProfileIsTheLast) {
  while (Profiles().size() < 200) {
    ProfileRow row;
    row.name = "Extra";
    ASSERT_GT(Store().AddProfile(row), 0);
  }
  Session().Reload();
  ClickControl(kProfileAdd);
  EXPECT_EQ(Profiles().size(), 200u);
  EXPECT_EQ(m_boxes, std::vector{Box(295, 65, kMessageBoxOk)});
}

// The first delete is answered No, which leaves three rows and queues no job. The second delete
// repeats the same question and is accepted. It removes the third row and its assignments and
// makes the row before it current, and its key B is marked and sent as "table 5". The key map is
// sent once, behind one wait dialog.
TEST_F(KeyPageTest, DeletingAsksFirstAndTheEntryBeforeBecomesCurrent) {
  const std::vector<ProfileRow> rows = Profiles();
  SaveAssignment(rows[2].profile, kKeyA, 1, 1);
  SaveAssignment(rows[1].profile, kKeyB, 1, 1);

  ClickRow(2);
  m_answer = kMessageBoxResultNo;
  ClickControl(kProfileDelete);
  EXPECT_EQ(Profiles().size(), 3u) << "no deletes nothing";
  EXPECT_TRUE(m_program.jobs.empty());

  m_answer = kMessageBoxResultOk;
  ClickControl(kProfileDelete);
  EXPECT_EQ(m_boxes, std::vector(2, Box(290, 291, kMessageBoxYesNo)));
  EXPECT_EQ(Profiles().size(), 2u);
  EXPECT_TRUE(Assignments(rows[2].profile).empty()) << "its key assignments went with it";
  ExpectProfileEverywhere(rows[1].profile);
  EXPECT_EQ(m_rig.LastTable(), "table 5");
  EXPECT_EQ(CheckedKeys(), std::vector<int>{kKeyB});
  EXPECT_EQ(m_program.jobs, std::vector<JobCode>{JobCode::kSendKeyMap});
  EXPECT_EQ(m_wait_dialogs, 1);

  // The first entry deleted: the new first one is current.
  ClickRow(0);
  ClickControl(kProfileDelete);
  ExpectProfileEverywhere(rows[1].profile);
  EXPECT_EQ(List().GetCurSel(), 0);

  // The last profile stays.
  ClickControl(kProfileDelete);
  EXPECT_EQ(Profiles().size(), 1u);
  EXPECT_EQ(m_boxes.size(), 3u) << "no question for the last profile";
}

// Choosing a profile marks its keys in the picture (F1 listed before A) and sends their table to
// the filter. Choosing a profile with no keys clears both the marks and the table.
TEST_F(KeyPageTest, ChoosingAProfileShowsAndAppliesItsKeys) {
  const std::vector<ProfileRow> rows = Profiles();
  SaveAssignment(rows[1].profile, kKeyA, 1, 1);
  SaveAssignment(rows[1].profile, kKeyF1, 1, 1);
  ClickRow(1);
  ExpectProfileEverywhere(rows[1].profile);
  EXPECT_EQ(CheckedKeys(), (std::vector<int>{kKeyF1, kKeyA}));
  EXPECT_EQ(m_rig.LastTable(), "table 4 58");
  ClickRow(0);
  ExpectProfileEverywhere(rows[0].profile);
  EXPECT_TRUE(CheckedKeys().empty());
  EXPECT_EQ(m_rig.LastTable(), "table");
}

// Every case renames the first profile through the list's inline editor. The stored name therefore
// carries over from the case before whenever a name is refused. A refusal shows one OK box whose
// text id is the case's refusal and whose second value is 33.
TEST_F(KeyPageTest, RenamingStoresTheNameOrPutsTheStoredOneBack) {
  struct Case {
    std::string typed;
    std::string stored;  // afterwards
    int refusal;         // the text of the message box, 0 for none
  };
  const Case cases[] = {
      {"Gaming", "Gaming", 0},
      {"", "Gaming", 330},
      {"My Shit list", "Gaming", 621},
      {"MY SHIT LIST", "Gaming", 621},
      {"游戏 滚蛋", "Gaming", 621},
      {"游戏", "游戏", 0},
      {std::string(240, 'n'), "游戏", 672},
      {"tab\there", "游戏", 621},
  };
  const int first = FirstProfile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m_boxes.clear();
    ClickControl(kProfileRename);
    ASSERT_TRUE(List().IsEditing());
    // The inline editor is the window's newest text entry. SelectAll makes the typed text replace
    // the old name instead of adding to it.
    HeadlessTextEntry* entry = Window().TextEntries().back();
    entry->SelectAll();
    entry->Type(c.typed);
    entry->PressReturn();
    // Pump lets the return key's handling finish before the store and the list are read.
    m_host->Pump();
    std::string name;
    Store().GetProfileName(first, name);
    EXPECT_EQ(name, c.stored);
    EXPECT_EQ(List().GetItemText(0), c.stored);
    if (c.refusal) {
      EXPECT_EQ(m_boxes, std::vector{Box(c.refusal, 33, kMessageBoxOk)});
    } else {
      EXPECT_TRUE(m_boxes.empty());
    }
  }
}

// A right-click first selects the row under the cursor, so the menu's commands act on that
// profile. The five titles come from the text ids shown. Delete after a right-click on row 2
// removes that row and makes rows[1], the entry before it, current.
TEST_F(KeyPageTest, TheListMenuActsOnTheProfileClicked) {
  const std::vector<ProfileRow> rows = Profiles();
  m_host->RightClick(Hwnd(), List().GetItemRect(1).CenterPoint());
  ExpectProfileEverywhere(rows[1].profile);
  EXPECT_EQ(MenuTitles(),
            (std::vector<std::string>{Text(30), Text(29), Text(27), Text(26), Text(650)}));
  ChooseMenuItem(ProfileListPanel::kMenuRename);
  EXPECT_TRUE(List().IsEditing());
  EXPECT_EQ(List().GetEditRow(), 1);

  m_host->RightClick(Hwnd(), List().GetItemRect(2).CenterPoint());
  ChooseMenuItem(ProfileListPanel::kMenuDelete);
  EXPECT_EQ(Profiles().size(), 2u);
  ExpectProfileEverywhere(rows[1].profile);
}

}  // namespace
