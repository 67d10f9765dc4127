/*
 * Tests InterchangeCommands, which puts file dialogs in front of profile and macro export and
 * import. RecordingFileDialogs stands in for the dialogs: its optional path is what the next
 * dialog returns, with no value acting as a cancel, and its filters list grows by one entry for
 * each dialog opened. The tests check the result codes each command returns, which filter each
 * dialog shows, and that imports which fail or are cancelled store nothing.
 */
#include "interchange/interchange_commands.h"

#include "interchange/profile_file.h"
#include "interchange_files/interchange_fixture.h"
#include "state/language_id.h"
#include "support/recording_file_dialogs.h"

namespace {

class InterchangeCommandsTest : public InterchangeTest {
 protected:
  RecordingFileDialogs m_dialogs;
  // Members are built in declaration order, so m_dialogs must stay above m_commands, which holds
  // it from construction on.
  InterchangeCommands m_commands{m_store, m_dialogs};
};

// A missing selection is refused before any dialog opens, which is why the filter list is still
// empty after the first two calls.
TEST_F(InterchangeCommandsTest, ExportsNeedASelectionAndAChosenFile) {
  EXPECT_EQ(m_commands.ExportProfile(std::nullopt), ExportResult::kNothingSelected);
  EXPECT_EQ(m_commands.ExportMacro(std::nullopt), ExportResult::kNothingSelected);
  EXPECT_TRUE(m_dialogs.filters.empty());

  const int profile = AddProfile(m_store, "P");
  const int macro = AddMacro(m_store, "M");
  // No path has been set yet, so the dialog returns nothing and the export counts as cancelled.
  EXPECT_EQ(m_commands.ExportProfile(SelectedProfile{profile, "P"}), ExportResult::kCancelled);
  m_dialogs.path = m_dir.File("out.xml");
  EXPECT_EQ(m_commands.ExportMacro(macro), ExportResult::kSaved);
  EXPECT_EQ(m_commands.ExportProfile(SelectedProfile{profile, "P"}), ExportResult::kSaved);
  // The profileinfo name comes from the SelectedProfile name, not from the name of the file.
  EXPECT_NE(Read(m_dir.File("out.xml")).find("<profileinfo name=\"P\"/>"), std::string::npos);
  // The folder does not exist, so the dialog succeeds but the write fails.
  m_dialogs.path = m_dir.File("missing/out.xml");
  EXPECT_EQ(m_commands.ExportProfile(SelectedProfile{profile, "P"}), ExportResult::kWriteFailed);
  // One entry for each export that reached a dialog, in call order: the cancelled profile export,
  // the macro export, and the two later profile exports.
  EXPECT_EQ(m_dialogs.filters, (std::vector<std::string>{"Profile (*.xml)", "Macro (*.xml)",
                                                         "Profile (*.xml)", "Profile (*.xml)"}));
}

// A profile exported from one database is imported into a second one opened in the same folder
// under another device name. That second database has no macro "M", so the import adds it and
// reports it. The profile takes its name "shared" from the file name.
TEST_F(InterchangeCommandsTest, ProfileImportStoresAndNamesWhatItAdded) {
  const int profile = AddProfile(m_store, "P");
  const int macro = AddMacro(m_store, "M");
  EXPECT_GT(m_store.SaveKeyAssignment(Key(profile, 4, 3, macro, "M")), 0);
  ASSERT_TRUE(interchange::WriteProfileFile(m_store, profile, "P", m_dir.File("shared.xml")));

  // Into another installation: the macro is new there.
  ProfileStore other;
  OpenOther(other);
  InterchangeCommands commands(other, m_dialogs);
  m_dialogs.path = m_dir.File("shared.xml");
  const ProfileImportOutcome outcome = commands.ImportProfile();
  EXPECT_EQ(outcome.result, ImportResult::kImported);
  ASSERT_EQ(outcome.macros.size(), 1u);
  MacroRow added;
  ASSERT_TRUE(other.GetMacro(outcome.macros[0], added));
  EXPECT_EQ(added.name, "M");
  std::string name;
  ASSERT_TRUE(other.GetProfileName(outcome.profile, name));
  EXPECT_EQ(name, "shared");
  // Importing does not make the new profile the active one.
  EXPECT_NE(other.GetActiveProfile(), outcome.profile) << "the profile session chooses it";
  EXPECT_EQ(m_dialogs.filters.back(), "Custom Key (*.xml)");
}

TEST_F(InterchangeCommandsTest, ImportsOfNothingChangeNothing) {
  using Problem = interchange::ProfileFileProblem;
  struct Case {
    std::optional<std::string> path;
    ImportResult result;
    Problem problem;
    std::vector<int> unknown_keys;
  };
  // Each case fails before anything is stored: a cancelled dialog, a missing file, a macro root, a
  // cut-off file, and a file naming keys outside the list {4, 5} passed to ImportProfile. Unknown
  // keys are reported once each, in the order they first appear (200 comes before 6). Key 300 is
  // not reported, because its macro_value 0 assigns nothing.
  const Case cases[] = {
      {std::nullopt, ImportResult::kCancelled, Problem::kNone, {}},
      {m_dir.File("missing.xml"), ImportResult::kMissingFile, Problem::kNone, {}},
      {Write("wrong.xml", "<macro/>"), ImportResult::kUnreadable, Problem::kNotAProfile, {}},
      {Write("cut.xml", "<profile><keyitems><item key_code=\"4\" macro_type=\"2\""),
       ImportResult::kUnreadable,
       Problem::kDamaged,
       {}},
      // Keys 200 and 6 are not on the keyboard; key 300 assigns nothing.
      {Write("far.xml",
             "<profile><keyitems>"
             "<item key_code=\"4\" macro_type=\"3\" macro_value=\"9\"/>"
             "<item key_code=\"200\" macro_type=\"2\" macro_value=\"5\"/>"
             "<item key_code=\"6\" macro_type=\"1\" macro_value=\"1\"/>"
             "<item key_code=\"200\" macro_type=\"1\" macro_value=\"1\"/>"
             "<item key_code=\"300\" macro_type=\"2\" macro_value=\"0\"/>"
             "</keyitems><macroinfo name=\"M\" macro_id=\"9\"/></profile>"),
       ImportResult::kUnknownKeys,
       Problem::kNone,
       {200, 6}},
  };
  for (const Case& c : cases) {
    m_dialogs.path = c.path;
    const ProfileImportOutcome outcome = m_commands.ImportProfile({4, 5});
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.profile, 0);
    EXPECT_TRUE(outcome.macros.empty());
    // The path is not checked for a missing file. In every other case it is the chosen path, or ""
    // when the dialog was cancelled.
    if (c.result != ImportResult::kMissingFile) {
      EXPECT_EQ(outcome.path, c.path.value_or(""));
    }
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_EQ(outcome.unknown_keys, c.unknown_keys);
  }
  std::vector<ProfileRow> profiles;
  EXPECT_EQ(m_store.GetProfiles(profiles), 0) << "nothing was stored";
  // A profile root given to a macro import makes the file unreadable.
  m_dialogs.path = Write("wrong.xml", "<profile/>");
  MacroImportOutcome imported = m_commands.ImportMacro();
  EXPECT_EQ(imported.result, ImportResult::kUnreadable);
  EXPECT_EQ(imported.macro_id, 0);

  // The macro is named after the file, so a 201-character file name fails the rename length rule
  // and nothing is imported.
  m_dialogs.path = Write(std::string(201, 'm') + ".xml", "<macro/>");
  imported = m_commands.ImportMacro();
  EXPECT_EQ(imported.result, ImportResult::kUnusableName);
  EXPECT_EQ(imported.name_problem, NameProblem::kTooLong);
  std::vector<MacroRow> macros;
  EXPECT_EQ(m_store.GetMacros(macros), 0) << "a name a rename would refuse imports nothing";

  // A macro file with only a macroinfo imports as a macro with no records. It is named "tap" after
  // the file.
  m_dialogs.path = Write("tap.xml", "<macro><macroinfo times=\"1\"/></macro>");
  imported = m_commands.ImportMacro();
  EXPECT_EQ(imported.result, ImportResult::kImported);
  MacroRow macro;
  ASSERT_TRUE(m_store.GetMacro(imported.macro_id, macro));
  EXPECT_EQ(macro.name, "tap");
  EXPECT_EQ(m_dialogs.filters.back(), "Macros (*.xml)");
}

}  // namespace
