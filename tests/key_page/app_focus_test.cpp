// Profiles linked to applications: the profile follows the focused
// application without being stored as the active one, comes back to the
// user's choice, waits under dialogs, and the link dialog stores the links.
#include "key_page_fixture.h"
#include "keys/app_links.h"
#include "language/list_names.h"
#include "pages/keys/app_link_dlg.h"
#include "pages/keys/profile_list_panel.h"
#include "support/fake_focus_watcher.h"
#include "support/main_context_turns.h"

namespace {

// Each test starts with three profiles from KeyPageTest and a fake focus watcher handed to the
// dialog. The watcher holds two open windows, "game" and "editor".
class AppFocusTest : public KeyPageTest {
 protected:
  void SetUp() override {
    KeyPageTest::SetUp();
    m_rows = Profiles();
    // The tests address rows 0 to 2, so all three must exist.
    ASSERT_EQ(m_rows.size(), 3u);
    m_watcher.windows = {OpenWindow("game", "The Game"), OpenWindow("editor", "Text Editor")};
    m_dlg->SetFocusWatcher(&m_watcher);
  }

  // Each window gets a 2 by 2 ARGB icon of four pixels; the icon test later checks that these four
  // pixels stay.
  static AppWindow OpenWindow(const std::string& id, const std::string& title) {
    AppWindow window;
    window.app_id = id;
    window.title = title;
    window.icon_width = window.icon_height = 2;
    window.icon_argb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    return window;
  }
  // m_rows is the list as it stood at SetUp, so row numbers keep naming the same profiles after a
  // rename or delete reorders the list.
  int Id(int row) const { return m_rows[row].profile; }
  void Link(int row, const std::string& app) {
    // Replaces the profile's links with the parsed text; the tests separate several application
    // ids with a newline.
    ASSERT_EQ(Session().LinkApps(Id(row), ParseAppLinks(app)), ProfileSession::Result::kDone);
  }
  // Reads the links fresh from the store by profile id; a deleted profile gives "<no profile>".
  std::string Apps(int row) {
    for (const ProfileRow& profile : Profiles()) {
      if (profile.profile == Id(row)) return profile.app;
    }
    return "<no profile>";
  }
  void Focus(const std::string& app_id) {
    // The pump lets the work the follower posts run before the test checks anything.
    m_rig.follower.OnFocus(app_id);
    m_host->Pump();
  }
  // The profile shown everywhere the list's own switch shows it, and the
  // table the key filter was given.
  void ExpectShown(int profile, const std::string& table) {
    EXPECT_EQ(SelectedProfile(), profile) << "list selection";
    EXPECT_EQ(m_state.CurrentProfile(), profile) << "current profile";
    EXPECT_EQ(m_rig.LastTable(), table) << "key filter";
  }
  void OpenLinkDialog(int row, const std::function<void(AppLinkDlg&)>& use) {
    // The dialog opens from the row's context menu, so opening it also chooses that row (see the
    // check at the end of the OK test).
    WithDialog<AppLinkDlg>(
        [&] {
          m_host->RightClick(Hwnd(), List().GetItemRect(row).CenterPoint());
          ChooseMenuItem(ProfileListPanel::kMenuLink);
          m_host->Pump();
        },
        use);
  }
  void ClickAppRow(AppLinkDlg& dlg, int row) {
    // Clicks the centre of an application row, which toggles its mark.
    m_host->Click(dlg.GetSafeHwnd(), dlg.List()->GetItemRect(row).CenterPoint());
  }

  std::vector<ProfileRow> m_rows;
  FakeFocusWatcher m_watcher;
};

TEST_F(AppFocusTest, TheProfileFollowsTheLinkedApplicationAndTheUsersChoiceStaysStored) {
  // Only rows 1 and 2 get an assignment, so row 0's profile has no checked keys.
  SaveAssignment(Id(1), kKeyA, 2, kKeyB);
  SaveAssignment(Id(2), kKeyF1, 2, kKeyA);
  // "Game" matches the focused id "game", and "editor" matches "EDITOR": the match ignores case.
  Link(1, "Game");
  Link(2, "editor\nother-editor");
  struct Step {
    const char* focus;
    int row;
    const char* table;
  };
  const Step steps[] = {
      {"game", 1, "table 4"},  {"EDITOR", 2, "table 58"}, {"other-editor", 2, "table 58"},
      {"browser", 0, "table"}, {"game", 1, "table 4"},    {"", 0, "table"},
      {"tervane", 0, "table"},
  };
  // Row 0 is the user's choice. Every unlinked focus ("browser", the empty id, "tervane") shows it
  // again.
  ClickRow(0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focus);
    Focus(step.focus);
    ExpectShown(Id(step.row), step.table);
    EXPECT_EQ(CheckedKeys().size(), step.row == 0 ? 0u : 1u) << "key marks";
    // Following a linked application never rewrites the stored active profile.
    EXPECT_EQ(Store().GetActiveProfile(), Id(0)) << "the user's choice stays the stored one";
  }
}

TEST_F(AppFocusTest, AChoiceTheUserMakesWhileALinkedProfileIsShownBecomesTheirChoice) {
  Link(1, "game");
  struct Case {
    const char* how;
    std::function<void()> choose;
  };
  const Case cases[] = {
      {"a click in the list", [&] { ClickRow(2); }},
      {"a later start's --profile",
       [&] { ASSERT_EQ(Session().Choose(Id(2)), ProfileSession::Result::kDone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case starts from the user's choice of row 0, then lets "game" show the linked row 1.
    ClickRow(0);
    Focus("game");
    ASSERT_EQ(m_state.CurrentProfile(), Id(1));
    // After the choice, Id(2) is stored and shown. Focus on "game" still shows the linked profile,
    // and any other focus returns to Id(2), not Id(0).
    c.choose();
    ExpectProfileEverywhere(Id(2));
    Focus("browser");
    ExpectProfileEverywhere(Id(2));
    Focus("game");
    EXPECT_EQ(m_state.CurrentProfile(), Id(1));
    Focus("");
    ExpectProfileEverywhere(Id(2));
  }
}

TEST_F(AppFocusTest, ADeletedProfileTakesItsLinksAlong) {
  Link(1, "game");
  ClickRow(1);
  // Deletes row 1, the profile linked to "game".
  ClickControl(kProfileDelete);
  ASSERT_EQ(Profiles().size(), 2u);
  const int chosen = SelectedProfile();
  Focus("game");
  // With the link gone, focus on "game" leaves whichever profile the list chose after the delete.
  ExpectProfileEverywhere(chosen);
  for (const ProfileRow& row : Profiles()) EXPECT_EQ(row.app, "");
}

TEST_F(AppFocusTest, TheLinkDialogListsTheOpenWindowsAndTheLinkedApplicationsNotRunning) {
  Link(0, "Editor\nold-tool");
  // A 120-character name is shortened with an ellipsis until it fits the heading's width.
  const std::string long_name(120, 'W');
  ASSERT_EQ(Session().Rename(Id(1), long_name), ProfileSession::Result::kDone);
  OpenLinkDialog(1, [&](AppLinkDlg& dlg) {
    auto* heading = dynamic_cast<MText*>(dlg.GetControl(AppLinkDlg::kHeading));
    ASSERT_TRUE(heading);
    EXPECT_NE(heading->GetTitle().find("W…"), std::string::npos) << "the long name is shortened";
    EXPECT_LE(Canvas::MeasureText(heading->GetTitle(), heading->GetFontSpec()).cx,
              heading->GetRect().Width());
    const std::vector<AppLinkRow>& rows = dlg.List()->Rows();
    // For profile 1 the dialog offers two rows: the game window, unlinked, and the editor window,
    // linked to profile 0. "old-tool" belongs to profile 0 and is not running, so it is not
    // offered here.
    ASSERT_EQ(rows.size(), 2u) << "the other profile's application not running is not offered";
    EXPECT_EQ(rows[0].title, "The Game");
    EXPECT_FALSE(rows[0].linked);
    // An open window linked to another profile is still offered, with a note naming that profile.
    EXPECT_EQ(rows[1].note, FillText(Text(656), {DisplayName(m_rows[0].name, kProfileNamePrefix)}));
    ClickIn(dlg, AppLinkDlg::kCancelButton);
  });
  OpenLinkDialog(0, [&](AppLinkDlg& dlg) {
    const std::vector<AppLinkRow>& rows = dlg.List()->Rows();
    // For profile 0 the rows are game, editor and the not-running "old-tool", with the last two
    // marked and "old-tool" carrying its own note.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::vector<bool>({rows[0].linked, rows[1].linked, rows[2].linked}),
              std::vector<bool>({false, true, true}));
    EXPECT_EQ(rows[2].app_id, "old-tool");
    EXPECT_EQ(rows[2].note, Text(653));
    ClickIn(dlg, AppLinkDlg::kCloseButton);
  });
}

// An icon that comes as a file (from a desktop entry) is decoded on a thread of its own, so the
// dialog opens at once whatever the file holds, and shows the icon once it arrives.
TEST_F(AppFocusTest, TheLinkDialogShowsAnIconFileOnceItIsDecoded) {
  // A 64 by 64 red PNG serves as the editor's icon file.
  Canvas red(64, 64);
  red.FillRect(CRect(0, 0, 64, 64), 0xFFFF0000, BlendMode::kCopy);
  const std::string png = m_rig.dir.File("editor.png");
  ASSERT_TRUE(red.SavePng(png));
  m_watcher.windows[1] = OpenWindow("editor", "Text Editor");
  // Clearing the in-memory icon leaves the file as the row's only source.
  m_watcher.windows[1].icon_width = m_watcher.windows[1].icon_height = 0;
  m_watcher.windows[1].icon_argb.clear();
  m_watcher.windows[1].icon_file = png;
  OpenLinkDialog(0, [&](AppLinkDlg& dlg) {
    const std::vector<AppLinkRow>& rows = dlg.List()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Right after the dialog opens the row has no pixels yet, because the decoded icon is only
    // handed over on the main context.
    EXPECT_TRUE(rows[1].icon_argb.empty()) << "only the main context hands it over";
    TurnMainContextUntil([&] { return !rows[1].icon_argb.empty(); });
    EXPECT_EQ(rows[1].icon_width, AppWindowList::kIconSize);
    // The 64 by 64 picture arrives scaled to 32 by 32 pixels, all still opaque red.
    EXPECT_EQ(rows[1].icon_argb, std::vector<std::uint32_t>(32 * 32, 0xFFFF0000));
    EXPECT_EQ(rows[0].icon_argb.size(), 4u) << "the window's own icon stays";
    ClickIn(dlg, AppLinkDlg::kCancelButton);
  });
}

TEST_F(AppFocusTest, TheLinkDialogStoresWhatIsMarkedOnOkAndNothingOtherwise) {
  // Notes read as the first link plus a count of the others, so "editor\nold-tool" shows as
  // "editor +1".
  struct Case {
    const char* what;
    int profile_row;
    std::vector<int> clicks;
    UINT button;
    const char* first_apps;
    const char* second_apps;
    // What the profile list says of the two after the dialog.
    const char* first_note;
    const char* second_note;
  };
  const Case cases[] = {
      {"linking a running application",
       1,
       {0},
       AppLinkDlg::kOkButton,
       "editor\nold-tool",
       "game",
       "editor +1",
       "game"},
      {"moving one from another profile",
       1,
       {1, 0},
       AppLinkDlg::kOkButton,
       "old-tool",
       "game\neditor",
       "old-tool",
       "game +1"},
      {"unlinking one that is not running",
       0,
       {2},
       AppLinkDlg::kOkButton,
       "editor",
       "",
       "editor",
       ""},
      {"a click twice changes nothing",
       0,
       {0, 0},
       AppLinkDlg::kOkButton,
       "editor\nold-tool",
       "",
       "editor +1",
       ""},
      {"cancel", 1, {0, 1}, AppLinkDlg::kCancelButton, "editor\nold-tool", "", "editor +1", ""},
      {"the close button",
       0,
       {1, 2},
       AppLinkDlg::kCloseButton,
       "editor\nold-tool",
       "",
       "editor +1",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round resets both profiles' links, so the cases do not depend on one another.
    Link(0, "editor\nold-tool");
    Link(1, "");
    OpenLinkDialog(c.profile_row, [&](AppLinkDlg& dlg) {
      for (int row : c.clicks) ClickAppRow(dlg, row);
      ClickIn(dlg, c.button);
    });
    EXPECT_EQ(Apps(0), c.first_apps);
    EXPECT_EQ(Apps(1), c.second_apps);
    EXPECT_EQ(List().GetItemNote(0), c.first_note);
    EXPECT_EQ(List().GetItemNote(1), c.second_note);
    // Opening the dialog from a row's menu makes that row the stored choice, whichever button
    // closes it.
    EXPECT_EQ(Store().GetActiveProfile(), Id(c.profile_row)) << "the menu's row was chosen";
  }
}

TEST_F(AppFocusTest, ASwitchWaitsUnderADialogOrTheNameEditorAndFollowsOnceTheyAreGone) {
  Link(1, "game");
  ClickRow(0);
  OpenLinkDialog(0, [&](AppLinkDlg& dlg) {
    Focus("game");
    // Focus changes under the dialog are held back. Only the last one, "game", applies once the
    // dialog is gone.
    EXPECT_EQ(m_state.CurrentProfile(), Id(0)) << "no switch under the dialog";
    Focus("editor");
    Focus("game");
    ClickIn(dlg, AppLinkDlg::kCancelButton);
  });
  m_host->Pump();
  // Profile 1 has links but no assignments, so the key filter gets the plain table.
  ExpectShown(Id(1), "table");
  EXPECT_EQ(Store().GetActiveProfile(), Id(0));

  // Returns to the user's choice before the name editor opens.
  Focus("");
  ClickControl(kProfileRename);
  ASSERT_TRUE(List().IsEditing());
  Focus("game");
  EXPECT_EQ(m_state.CurrentProfile(), Id(0)) << "no switch under the name editor";
  HeadlessTextEntry* entry = Window().TextEntries().back();
  entry->SelectAll();
  entry->Type("Renamed");
  // Ending the edit with Return lets the held-back focus on "game" switch to the linked profile.
  entry->PressReturn();
  m_host->Pump();
  EXPECT_EQ(m_state.CurrentProfile(), Id(1));
}

TEST_F(AppFocusTest, WithoutAWatcherTheMenuItemSaysTheDesktopDoesNotTellTheFocus) {
  // Without a watcher the menu item shows an OK message box and opens no dialog.
  m_dlg->SetFocusWatcher(nullptr);
  m_host->RightClick(Hwnd(), List().GetItemRect(0).CenterPoint());
  ChooseMenuItem(ProfileListPanel::kMenuLink);
  m_host->Pump();
  EXPECT_EQ(m_boxes, std::vector{Box(654, 650, kMessageBoxOk)});
  EXPECT_FALSE(FindWindow<AppLinkDlg>());
}

TEST_F(AppFocusTest, WithNothingOpenAndNothingLinkedTheDialogSaysWhyItsListIsEmpty) {
  auto hint = [](AppLinkDlg& dlg) {
    auto* text = dynamic_cast<MText*>(dlg.GetControl(AppLinkDlg::kHint));
    return text ? text->GetTitle() : std::string("<no hint>");
  };
  // No open windows and no links leave the list empty, and the hint says so.
  m_watcher.windows.clear();
  OpenLinkDialog(0, [&](AppLinkDlg& dlg) {
    EXPECT_TRUE(dlg.List()->Rows().empty());
    EXPECT_EQ(hint(dlg), Text(988));
    ClickIn(dlg, AppLinkDlg::kCancelButton);
  });
  // A linked application that is not running is a row to unmark: the usual hint.
  Link(0, "editor");
  OpenLinkDialog(0, [&](AppLinkDlg& dlg) {
    EXPECT_EQ(dlg.List()->Rows().size(), 1u);
    EXPECT_EQ(hint(dlg), Text(652));
    ClickIn(dlg, AppLinkDlg::kCancelButton);
  });
}

}  // namespace
