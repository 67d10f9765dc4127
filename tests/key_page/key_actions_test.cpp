// What keys do once assigned: the software actions of kinds 8 to 11, run on
// the window thread when the key filter reports their key, and no key left
// pressed on the virtual keyboard when the assignments change under a key
// that is held down.
#include <sys/stat.h>

#include "key_page_fixture.h"
#include "language/list_names.h"
#include "pages/keys/key_assign_panel.h"
#include "pages/keys/profile_list_panel.h"
#include "vkeyboard/key_handler.h"

namespace {

// The program's side of the key handler: actions run on the UI thread.
struct ProgramActions final : SoftwareKeyActionSink {
  // Holds the fixture's unique_ptr by reference, not the actions object, because it is built as a
  // member before SetUp creates m_actions. Run is posted to the UI tasks, so it only happens when
  // the host pumps.
  ProgramActions(UiTasks& ui, std::unique_ptr<SoftwareKeyActions>& actions)
      : ui(ui), actions(actions) {}
  void RunSoftwareKeyAction(int id) override {
    ui.Post([this, id] { actions->Run(id); });
  }
  UiTasks& ui;
  std::unique_ptr<SoftwareKeyActions>& actions;
};

struct RecordingMacros final : MacroRunQueueSink {
  // Records macro ids instead of running them, so a test can count the queued macros.
  void EnqueueMacro(int macro_id) override { queued.push_back(macro_id); }
  std::vector<int> queued;
};

class KeyActionsTest : public KeyPageTest {
 protected:
  void SetUp() override {
    KeyPageTest::SetUp();
    // Built after the base SetUp because it needs the store, the session and the rig's program,
    // typing and dialog parts.
    m_actions = std::make_unique<SoftwareKeyActions>(Store(), Session(), m_program, m_rig.programs,
                                                     m_rig.typing, m_dlg->Dialogs());
    // Registering the handler as a proxy on the filter's monitor lets keys the filter reports
    // reach the handler.
    m_rig.filter.GetMonitor().RegisterProxy(&m_handler);
  }
  void TearDown() override {
    // Runs in the reverse order of SetUp: the filter is stopped and cleared, the handler
    // unregistered, and only then the base fixture torn down.
    m_rig.filter.StopAndClear();
    m_rig.filter.GetMonitor().UnregisterProxy(&m_handler);
    KeyPageTest::TearDown();
  }

  // A software action row and a key of `profile` assigned to it.
  int AssignAction(int profile, int key, int kind, const std::string& desc,
                   const std::string& param = "") {
    // The returned row id is both what the assignment points at and what Run takes.
    const int id = Store().AddKeyOtherData(desc, param, kind);
    SaveAssignment(profile, key, kind, id, desc);
    return id;
  }
  // The action as the window receives it.
  void Run(int id) {
    // Calls the sink as the key handler would, then pumps so the posted action actually runs.
    m_program_actions.RunSoftwareKeyAction(id);
    m_host->Pump();
  }
  // The key as the keyboard reports it through the filter; a filter without
  // keys has let the keyboard go, and the key reaches the desktop directly.
  void Press(int key, bool down = true) {
    if (!m_rig.source->Filtering()) return;
    m_rig.source->Push({{key, down}});
    // Waits until the source has delivered the key, so the pump sees its effects.
    m_rig.source->WaitIdle();
    m_host->Pump();
  }
  std::set<int> HeldKeys() const { return m_rig.keyboard.log.HeldKeys(); }

  std::unique_ptr<SoftwareKeyActions> m_actions;
  // Members initialise in declaration order. m_program_actions follows m_actions, and m_handler
  // comes last so it can take the address of m_program_actions.
  ProgramActions m_program_actions{m_rig.ui, m_actions};
  RecordingMacros m_macros;
  KeyHandler m_handler{m_rig.filter, m_rig.keyboard.vhidev, m_rig.keyboard.clock, m_macros,
                       &m_program_actions};
};

TEST_F(KeyActionsTest, LinksOpenAndTextsAreTyped) {
  struct Case {
    int kind;
    const char* desc;
    const char* opened;  // null: nothing opened
    const char* typed;   // null: nothing typed
  };
  const Case cases[] = {
      {9, "example.com", "http://www.example.com", nullptr},
      {9, "https://example.com/a?b=c", "https://example.com/a?b=c", nullptr},
      {9, "mailto:me@example.com", "mailto:me@example.com", nullptr},
      {9, "shop.www.example.com:8080", "http://shop.www.example.com:8080", nullptr},
      {9, "localhost:8080", "localhost:8080", nullptr},
      {9, "", nullptr, nullptr},
      {10, "hello 世界", nullptr, "hello 世界"},
      {10, "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    m_program.opened.clear();
    m_rig.typing.typed.clear();
    Run(AssignAction(FirstProfile(), kKeyA, c.kind, c.desc));
    EXPECT_EQ(m_program.opened,
              c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    EXPECT_EQ(m_rig.typing.typed,
              c.typed ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
  }
  // None of the cases, empty ones included, shows a message box.
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(KeyActionsTest, AProgramStartsOnlyAfterTheUsersYesForItsProfile) {
  const std::string program = m_rig.dir.Write("bin/tool", "#!/bin/sh\n");
  // Kind 8 with an executable file starts it as a program.
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string document = m_rig.dir.Write("my notes.txt", "notes");
  const std::vector<ProfileRow> rows = Profiles();
  const int start = AssignAction(rows[0].profile, kKeyA, 8, "Tool", program);
  const std::string question = FillText(Text(647), {program});

  // The first run is answered No and starts nothing. The next two are answered OK, and only the
  // first of those asks.
  m_answer = kMessageBoxResultNo;
  Run(start);
  EXPECT_TRUE(m_rig.programs.started.empty());
  m_answer = kMessageBoxResultOk;
  Run(start);
  Run(start);
  EXPECT_EQ(m_boxes, (std::vector(2, Box(question, 210, kMessageBoxYesNo))))
      << "asked until the yes, then not again";
  // Each start records the program with its own folder as the second value.
  EXPECT_EQ(m_rig.programs.started, (std::vector<std::pair<std::string, std::string>>(
                                        2, {program, m_rig.dir.File("bin")})));

  // Another profile asks again; a document opens with its handler.
  ClickRow(1);
  m_boxes.clear();
  // Profile 1 has no yes of its own, so it asks once. A file that is not executable opens as a
  // file URI with its space encoded as %20.
  Run(AssignAction(rows[1].profile, kKeyB, 8, "Notes", document));
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_program.opened,
            std::vector<std::string>{"file://" + m_rig.dir.path() + "/my%20notes.txt"});
}

TEST_F(KeyActionsTest, AKeyFromTheFilterSwitchesTheProfileAndItsKeysApplyAtOnce) {
  const std::vector<ProfileRow> rows = Profiles();
  // Kind 11 with param set to a profile id switches to that profile.
  AssignAction(rows[0].profile, kKeyF1, 11, "To two", std::to_string(rows[1].profile));
  SaveAssignment(rows[1].profile, kKeyB, 1, 1);
  ClickRow(0);
  EXPECT_EQ(m_rig.LastTable(), "table 58");

  Press(kKeyF1);
  Press(kKeyF1, false);
  ExpectProfileEverywhere(rows[1].profile);
  // Profile 1's assignment of B becomes the checked key, and the filter gets a new table without
  // another click.
  EXPECT_EQ(CheckedKeys(), std::vector<int>{kKeyB});
  EXPECT_EQ(m_rig.LastTable(), "table 5");
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(KeyActionsTest, AnActionThatCannotRunIsToldOnce) {
  // Kind 11 pointing at profile 9999, which the store does not hold.
  const int gone_profile = AssignAction(FirstProfile(), kKeyA, 11, "Gone", "9999");
  // An imported row points at an action this database does not hold.
  SaveAssignment(FirstProfile(), kKeyB, 8, 4242, "imported");
  for (int i = 0; i < 2; ++i) {
    Run(gone_profile);
    Run(4242);
  }
  // Each broken action runs twice but tells its message once, and neither starts a program or
  // changes the profile.
  EXPECT_EQ(m_boxes, (std::vector{Box(649, 366, kMessageBoxOk), Box(648, 366, kMessageBoxOk)}));
  EXPECT_TRUE(m_rig.programs.started.empty());
  ExpectProfileEverywhere(FirstProfile());
}

TEST_F(KeyActionsTest, NoKeyStaysDownWhenTheAssignmentsChangeUnderIt) {
  struct Case {
    const char* change;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"switching the profile", [&] { ClickRow(1); }},
      {"restoring the held key",
       [&] {
         RightClickKey(kKeyA);
         ChooseMenuItem(KeyAssignPanel::kRestore);
       }},
      {"deleting the profile", [&] { ClickControl(kProfileDelete); }},
      {"the focus moving to an application linked to another profile",
       [&] {
         // Links the profile at row 1 to "game", so the focus event switches away from the first
         // profile.
         ASSERT_EQ(Session().LinkApps(static_cast<int>(List().GetItemData(1)), {"game"}),
                   ProfileSession::Result::kDone);
         m_rig.follower.OnFocus("game");
         ASSERT_NE(m_state.CurrentProfile(), FirstProfile());
       }},
  };
  const int macro = Store().AddMacro("M");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ClickRow(0);
    // A is mapped to B with kind 2, and F1 to the macro with kind 3.
    SaveAssignment(FirstProfile(), kKeyA, 2, kKeyB);
    SaveAssignment(FirstProfile(), kKeyF1, 3, macro);
    ClickRow(0);
    Press(kKeyA);
    Press(kKeyF1);
    // Only B is held. The F1 macro is queued, not held.
    ASSERT_EQ(HeldKeys().size(), 1u) << "B is down while A is held";
    c.act();
    // Every change releases the B held for A, and the later releases of A and F1 press nothing
    // again.
    EXPECT_TRUE(HeldKeys().empty());
    Press(kKeyA, false);
    Press(kKeyF1, false);
    EXPECT_TRUE(HeldKeys().empty());
    // The next round starts from a profile of its own.
    ClickControl(kProfileAdd);
  }
  // The macro is queued once per round, once for each of the four cases.
  EXPECT_EQ(m_macros.queued, std::vector<int>(std::size(cases), macro));
}

}  // namespace

// The key menu gives a key a profile switch: to one of the other profiles,
// named in the menu, or to the next profile in the list.
TEST_F(KeyActionsTest, TheKeyMenuGivesAKeyAProfileSwitchThatIsStoredAndFilteredAtOnce) {
  const std::vector<ProfileRow> rows = Profiles();
  const std::string second = DisplayName(rows[1].name, kProfileNamePrefix);
  RightClickKey(kKeyF1);
  const std::vector<std::string> titles = MenuTitles();
  // The first four menu items are not checked. The rest are the next-profile switch and a switch
  // to each other profile by name.
  EXPECT_EQ(std::vector(titles.begin() + 4, titles.end()),
            (std::vector<std::string>{
                Text(214), FillText(Text(215), {second}),
                FillText(Text(215), {DisplayName(rows[2].name, kProfileNamePrefix)})}))
      << "the current profile is not offered";
  // A menu id is the switch base plus the target profile id.
  ChooseMenuItem(KeyAssignPanel::kSwitchProfileBase + rows[1].profile);

  const std::vector<KeyAssignmentRow> stored = Assignments(rows[0].profile);
  ASSERT_EQ(stored.size(), 1u);
  // The switch is stored as kind 11. Its description is the profile's display name, its param the
  // profile id, and its tooltip text the name.
  EXPECT_EQ(stored[0].macro_type, 11);
  EXPECT_EQ(stored[0].macro_desc, second);
  std::string desc, param;
  int type = 0;
  ASSERT_TRUE(Store().GetKeyOtherData(stored[0].macro_value, desc, param, type));
  EXPECT_EQ(param, std::to_string(rows[1].profile));
  EXPECT_EQ(type, 11);
  EXPECT_EQ(Key(kKeyF1)->tip_title, Text(213));
  EXPECT_EQ(Key(kKeyF1)->tip_text, second);
  EXPECT_EQ(m_rig.LastTable(), "table 58");

  Press(kKeyF1);
  Press(kKeyF1, false);
  ExpectProfileEverywhere(rows[1].profile);
  EXPECT_TRUE(HeldKeys().empty());
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(KeyActionsTest, NextProfileWrapsAroundTheListAndAMissingTargetIsToldOnce) {
  const std::vector<ProfileRow> rows = Profiles();
  // Every row gets F1 set to "next profile", which is stored with param "-1".
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    ClickRow(i);
    RightClickKey(kKeyF1);
    ChooseMenuItem(KeyAssignPanel::kNextProfileCommand);
    const std::vector<KeyAssignmentRow> stored = Assignments(rows[i].profile);
    ASSERT_EQ(stored.size(), 1u);
    std::string desc, param;
    int type = 0;
    ASSERT_TRUE(Store().GetKeyOtherData(stored[0].macro_value, desc, param, type));
    EXPECT_EQ(param, "-1");
    EXPECT_EQ(Key(kKeyF1)->tip_text, Text(214));
  }
  ClickRow(0);
  for (int i = 1; i <= static_cast<int>(rows.size()); ++i) {
    Press(kKeyF1);
    Press(kKeyF1, false);
    // Starting from row 0, the presses visit rows 1, 2 and then 0, since i % size wraps the third
    // press back to row 0.
    ExpectProfileEverywhere(rows[i % rows.size()].profile);
    EXPECT_EQ(m_rig.LastTable(), "table 58");
  }
  EXPECT_TRUE(HeldKeys().empty());

  // A switch to a profile deleted since is told once.
  RightClickKey(kKeyB);
  ChooseMenuItem(KeyAssignPanel::kSwitchProfileBase + rows[2].profile);
  // F1's switch is profile 0's first stored row, so the B switch just added is at index 1.
  const int gone = Assignments(rows[0].profile)[1].macro_value;
  ASSERT_TRUE(Store().DeleteProfile(rows[2].profile));
  Session().Reload();
  Run(gone);
  Run(gone);
  // Two runs of the switch to the deleted profile tell one message and leave profile 0 shown.
  EXPECT_EQ(m_boxes, std::vector{Box(649, 366, kMessageBoxOk)});
  ExpectProfileEverywhere(rows[0].profile);
}

namespace {

// The profile ids in the list's order.
std::vector<int> ListedProfiles(const DListBox& list) {
  // Reads the profile ids from the rows' item data, in list order.
  std::vector<int> ids;
  for (int row = 0; row < list.GetItemCount(); ++row)
    ids.push_back(static_cast<int>(list.GetItemData(row)));
  return ids;
}

// The profiles the open key menu names, in its order.
std::vector<int> OfferedProfiles(const MenuWnd& menu) {
  std::vector<int> ids;
  for (const MenuItem* item : menu.GetItems()) {
    const int id = static_cast<int>(item->GetControlID());
    // Only ids above the switch base name a profile; subtracting the base gives the profile id.
    if (id > KeyAssignPanel::kSwitchProfileBase)
      ids.push_back(id - KeyAssignPanel::kSwitchProfileBase);
  }
  return ids;
}

}  // namespace

// The menu names the other profiles in the order "next profile" visits them: from the one below
// the current one in the list, around to the one above it.
TEST_F(KeyActionsTest, TheKeyMenuNamesTheProfilesInTheOrderNextProfileVisitsThem) {
  // Adds a fourth profile. Each row also gets F1 set to "next profile", so presses from row 2 can
  // be checked against the menu's order.
  ClickControl(kProfileAdd);
  const std::vector<int> listed = ListedProfiles(List());
  ASSERT_EQ(listed.size(), 4u);
  std::vector<std::vector<int>> offered;
  for (int row = 0; row < 4; ++row) {
    ClickRow(row);
    RightClickKey(kKeyF1);
    offered.push_back(OfferedProfiles(*FindWindow<MenuWnd>()));
    ChooseMenuItem(KeyAssignPanel::kNextProfileCommand);
  }
  // From row 2 of four, the order is rows 3, 0 and 1.
  EXPECT_EQ(offered[2], (std::vector{listed[3], listed[0], listed[1]}));
  ClickRow(2);
  for (int visited : offered[2]) {
    Press(kKeyF1);
    Press(kKeyF1, false);
    ExpectProfileEverywhere(visited);
  }
  EXPECT_TRUE(HeldKeys().empty());
}

// Two hundred profiles: the menu names a few and stays on the screen; its last item opens the
// chooser, which offers every profile switch.
TEST_F(KeyActionsTest, WithManyProfilesTheKeyMenuFitsTheScreenAndTheChooserReachesEveryProfile) {
  // Fills the list up to the session's maximum number of profiles.
  for (int n = 4; n <= ProfileSession::kMaxProfiles; ++n) {
    ProfileRow row;
    row.name = "Profile " + std::to_string(n);
    ASSERT_GT(Store().AddProfile(row), 0);
  }
  Session().Reload();
  m_host->Pump();
  const std::vector<int> listed = ListedProfiles(List());
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(ProfileSession::kMaxProfiles));
  // The menu's rectangle must survive intersection with a 1280 by 720 work area unchanged, that
  // is, lie wholly inside it.
  const CRect work(0, 0, 1280, 720);
  m_host->SetWorkArea(work);
  RightClickKey(kKeyF1);
  const MenuWnd* menu = FindWindow<MenuWnd>();
  ASSERT_NE(menu, nullptr);
  CRect within;
  within.IntersectRect(menu->GetWindowRect(), work);
  EXPECT_EQ(within, menu->GetWindowRect()) << "the menu is on the screen";
  const std::vector<int> others(listed.begin() + 1, listed.end());
  // The menu names only the first kMenuProfiles profiles after the current one.
  EXPECT_EQ(OfferedProfiles(*menu),
            std::vector(others.begin(), others.begin() + KeyAssignPanel::kMenuProfiles));
  ASSERT_EQ(menu->GetItems().back()->GetControlID(), KeyAssignPanel::kChooseProfileCommand);
  EXPECT_EQ(menu->GetItems().back()->GetTitle(), Text(216));

  WithCustomKeyDialog(
      [&] { ChooseMenuItem(KeyAssignPanel::kChooseProfileCommand); },
      [&](CustomKeyDlg& dlg) {
        auto* kinds = dynamic_cast<MComboBox*>(dlg.GetControl(CustomKeyDlg::kKindBox));
        auto* values = dynamic_cast<MComboBox*>(dlg.GetControl(CustomKeyDlg::kValueBox));
        EXPECT_EQ(kinds->GetItemText(0), Text(213));
        // The chooser offers "next profile" at index 0, then every other profile in list order.
        ASSERT_EQ(values->GetCount(), static_cast<int>(others.size()) + 1);
        EXPECT_EQ(values->GetItemData(0), kNextProfile);
        EXPECT_EQ(values->GetItemText(0), Text(214));
        for (std::size_t i = 0; i < others.size(); ++i)
          EXPECT_EQ(values->GetItemData(static_cast<int>(i) + 1), others[i]);
        // Choosing the last value stores a switch to the last listed profile, named "Profile 200".
        values->SetCurSel(values->GetCount() - 1);
        m_host->Click(dlg.GetSafeHwnd(),
                      dlg.GetControl(CustomKeyDlg::kApplyButton)->GetRect().CenterPoint());
      });
  const std::vector<KeyAssignmentRow> stored = Assignments(listed[0]);
  ASSERT_EQ(stored.size(), 1u);
  std::string desc, param;
  int type = 0;
  ASSERT_TRUE(Store().GetKeyOtherData(stored[0].macro_value, desc, param, type));
  EXPECT_EQ(param, std::to_string(listed.back()));
  EXPECT_EQ(desc, "Profile 200");
  Press(kKeyF1);
  Press(kKeyF1, false);
  ExpectProfileEverywhere(listed.back());
}
