// Every way of changing a session's value (the page, the command line, a profile hotkey, the
// focus, an import, the settings page, the worker's reload) ends in one stored value, one notice
// to the views, and the same value on every control that shows it. The sessions are the only
// writers of their values, so nothing can show one value while another is stored.
#include "key_page_fixture.h"
#include "keys/app_links.h"
#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/software_key_actions.h"
#include "pages/lighting/light_control_ids.h"
#include "shell/exit_sequence.h"
#include "shell/instance_commands.h"
#include "shell/main_window/frame_ids.h"

namespace {

// Counts the notices of each session.
struct Notices final : ProfileSession::Listener, LightingSession::Listener, MacroLibrary::Listener {
  // Each override appends the change bits of one notice, so a test counts notices by the vector's
  // size. The macro id passed to OnMacrosChanged is ignored.
  void OnProfilesChanged(unsigned changes) override { profiles.push_back(changes); }
  void OnLightingChanged(unsigned changes) override { lighting.push_back(changes); }
  void OnMacrosChanged(unsigned changes, int) override { macros.push_back(changes); }
  std::vector<unsigned> profiles;
  std::vector<unsigned> lighting;
  std::vector<unsigned> macros;
};

// Builds the software key actions and a command interpreter on the page's session and registers
// one Notices listener with all three sessions. TearDown removes it from each session before the
// base teardown runs.
class SessionWritersTest : public KeyPageTest {
 protected:
  void SetUp() override {
    KeyPageTest::SetUp();
    m_actions = std::make_unique<SoftwareKeyActions>(Store(), Session(), m_program, m_rig.programs,
                                                     m_rig.typing, m_dlg->Dialogs());
    m_commands = std::make_unique<InstanceCommands>(Session(), m_rig.lighting, m_state, *m_dlg,
                                                    m_exit, m_config.models);
    m_rig.profiles.AddListener(m_notices);
    m_rig.lighting.AddListener(m_notices);
    m_rig.macros.AddListener(m_notices);
  }
  void TearDown() override {
    m_rig.profiles.RemoveListener(m_notices);
    m_rig.lighting.RemoveListener(m_notices);
    m_rig.macros.RemoveListener(m_notices);
    KeyPageTest::TearDown();
  }

  // A hotkey of the first profile that switches to `target`; its action's id.
  int Hotkey(int target) {
    // Stores a switch action whose data is the target's id. It then binds F1 on the first profile
    // to that action, so the hotkey works while the first profile is current.
    const int action = Store().AddKeyOtherData("switch", std::to_string(target),
                                               static_cast<int>(AssignmentKind::kSwitchProfile));
    SaveAssignment(FirstProfile(), kKeyF1, static_cast<int>(AssignmentKind::kSwitchProfile), action,
                   "switch");
    return action;
  }

  ExitSequence m_exit{[](int) {}};
  std::unique_ptr<SoftwareKeyActions> m_actions;
  std::unique_ptr<InstanceCommands> m_commands;
  Notices m_notices;
};

// Each case starts from row 0 and a focus reset, so its change is a real switch and only its own
// notice is counted. In the focus case, "game" puts rows[2], which it is linked to, in effect,
// while the store keeps rows[0] as the user's choice. A 0 in the table stands for the row the
// import appends.
TEST_F(SessionWritersTest, EveryWayOfChangingTheProfileStoresItOnceAndShowsItEverywhere) {
  const std::vector<ProfileRow> rows = Profiles();
  SaveAssignment(rows[1].profile, kKeyA, 1, 1);
  SaveAssignment(rows[2].profile, kKeyB, 1, 1);
  ASSERT_EQ(Session().LinkApps(rows[2].profile, {"game"}), ProfileSession::Result::kDone);
  const int hotkey = Hotkey(rows[1].profile);
  // The export writes shared.xml, which the import case reads later through the same path.
  m_rig.files.path = m_rig.dir.File("shared.xml");
  ClickControl(kProfileExport);
  ASSERT_TRUE(m_rig.files.path);
  struct Case {
    const char* way;
    std::function<void()> change;
    // What is in effect and what the store keeps as the user's choice afterwards; 0 for "the
    // profile the change added".
    int current;
    int stored;
  };
  const Case cases[] = {
      {"a click in the list", [&] { ClickRow(1); }, rows[1].profile, rows[1].profile},
      {"the command line",
       [&] { EXPECT_EQ(m_commands->Answer("profile " + rows[2].name).line, "ok"); },
       rows[2].profile, rows[2].profile},
      {"a profile hotkey", [&] { m_actions->Run(hotkey); }, rows[1].profile, rows[1].profile},
      {"the focus", [&] { m_rig.follower.OnFocus("game"); }, rows[2].profile, rows[0].profile},
      {"an import", [&] { ClickControl(kProfileImport); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ClickRow(0);
    // An empty focus id is sent before the notices are cleared, so any notice it causes is not
    // counted.
    m_rig.follower.OnFocus("");
    m_notices.profiles.clear();
    c.change();
    m_host->Pump();
    // Profiles().back() is read after the change; only the import case uses it.
    const int added = Profiles().back().profile;
    const int current = c.current ? c.current : added;
    const int stored = c.stored ? c.stored : added;
    EXPECT_EQ(Store().GetActiveProfile(), stored) << "stored";
    EXPECT_EQ(m_notices.profiles.size(), 1u) << "one notice";
    EXPECT_EQ(Session().Current(), current);
    EXPECT_EQ(m_state.CurrentProfile(), current) << "what the worker and --status read";
    EXPECT_EQ(SelectedProfile(), current) << "the list";
    std::vector<KeyAssignmentRow> keys;
    // The number of layer 0 assignments of the profile in effect must equal the number of marks in
    // the picture.
    Store().GetKeyAssignments(current, 0, keys);
    EXPECT_EQ(CheckedKeys().size(), keys.size()) << "the picture's marks";
  }
}

// The state is set connected and attached before the reload. Each way must then leave mode N
// stored for light 1, one lighting notice, N in the session and in the list's data, and the
// state's mask equal to the session row's config_func.
TEST_F(SessionWritersTest, EveryWayOfChangingTheLightModeStoresItOnceAndShowsItOnTheList) {
  m_state.SetConnected(true);
  m_state.SetAttached(true);
  m_rig.lighting.Reload();
  auto* list = ControlAs<DListBox>(kLightModeList);
  ASSERT_NE(list, nullptr);
  struct Case {
    const char* way;
    std::function<void()> change;
    int mode;
  };
  const Case cases[] = {
      {"the page's list",
       [&] {
         // The list is clicked only after the lighting tab is selected and pumped. FindItemData
         // locates the row whose data is mode 5.
         m_dlg->SelectTab(kTabIndexLighting);
         m_host->Pump();
         m_host->Click(Hwnd(), list->GetItemRect(list->FindItemData(5)).CenterPoint());
       },
       5},
      {"the command line", [&] { EXPECT_EQ(m_commands->Answer("light-mode 6").line, "ok"); }, 6},
      {"the worker's reload after a connection",
       [&] {
         // Writing the store directly makes no notice; the reload that follows must send exactly
         // one.
         ASSERT_TRUE(Store().SetActiveLight(1, 2));
         m_rig.lighting.Reload();
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    m_notices.lighting.clear();
    c.change();
    m_host->Pump();
    EXPECT_EQ(Store().GetActiveLightMode(1), c.mode) << "stored";
    EXPECT_EQ(m_notices.lighting.size(), 1u) << "one notice";
    EXPECT_EQ(m_rig.lighting.CurrentMode(), c.mode);
    EXPECT_EQ(list->GetCurData(), c.mode) << "the list";
    EXPECT_EQ(m_state.LightModeMask(), m_rig.lighting.Row().config_func)
        << "what the worker's stream reads";
  }
}

// Deleting a macro sends one macros notice, and one profiles notice carrying only kAssignments for
// the key bound to it. rfind with position 0 tests for the "table" prefix. Exactly one table is
// sent after the delete, and it is empty.
TEST_F(SessionWritersTest, AMacroDeletedTellsTheKeysOnceAndTheKeyFilterTakesThemOnce) {
  const int macro = Store().AddMacro("Jump");
  m_rig.macros.Reload();
  SaveAssignment(FirstProfile(), kKeyA, static_cast<int>(AssignmentKind::kMacro), macro, "Jump");
  ASSERT_EQ(m_rig.LastTable(), "table 4");
  const std::size_t before = m_rig.source->calls.size();
  m_notices.profiles.clear();
  m_notices.macros.clear();
  ASSERT_EQ(m_rig.macros.Delete(macro), MacroLibrary::Result::kDone);
  EXPECT_EQ(m_notices.macros.size(), 1u);
  EXPECT_EQ(m_notices.profiles, std::vector<unsigned>{ProfileSession::kAssignments});
  EXPECT_TRUE(CheckedKeys().empty()) << "the key's mark goes at once";
  std::vector<std::string> tables;
  for (std::size_t i = before; i < m_rig.source->calls.size(); ++i) {
    if (m_rig.source->calls[i].rfind("table", 0) == 0) tables.push_back(m_rig.source->calls[i]);
  }
  EXPECT_EQ(tables, std::vector<std::string>{"table"}) << "the filter takes the keys once";
}

}  // namespace
