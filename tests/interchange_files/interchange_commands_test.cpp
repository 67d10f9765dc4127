#include "interchange/interchange_commands.h"

#include "interchange/profile_file.h"
#include "interchange_files/interchange_fixture.h"
#include "state/language_id.h"
#include "support/recording_file_dialogs.h"

namespace {

// The notice and the two lists, recorded.
struct RecordingViews : NoticeView, ProfileListView, MacroListView {
  void ShowNotice(int text, int caption) override { notices.push_back({text, caption}); }
  void AddMacroToList(int macro_id, const std::string& name) override {
    macros.push_back({macro_id, name});
  }
  void AddProfileToList(int profile, const std::string& name) override {
    profiles.push_back({profile, name});
  }
  void ShowProfile(int profile) override { shown.push_back(profile); }

  std::vector<std::pair<int, int>> notices;
  std::vector<std::pair<int, std::string>> macros;
  std::vector<std::pair<int, std::string>> profiles;
  std::vector<int> shown;
};

class InterchangeCommandsTest : public InterchangeTest {
 protected:
  RecordingFileDialogs m_dialogs;
  RecordingViews m_view;
  InterchangeViews m_views{m_dialogs, m_view, m_view, m_view};
  InterchangeCommands m_commands{m_store, m_views, kLanguageEnglish};
};

TEST_F(InterchangeCommandsTest, ExportsNeedASelectionAndAChosenFile) {
  EXPECT_EQ(m_commands.ExportProfile(std::nullopt), ExportResult::kNothingSelected);
  EXPECT_EQ(m_commands.ExportMacro(std::nullopt), ExportResult::kNothingSelected);
  EXPECT_EQ(m_view.notices, (std::vector<std::pair<int, int>>{{640, 27}, {540, 541}}));
  EXPECT_TRUE(m_dialogs.filters.empty());

  const int profile = AddProfile(m_store, "P");
  const int macro = AddMacro(m_store, "M");
  EXPECT_EQ(m_commands.ExportProfile(SelectedProfile{profile, "P"}), ExportResult::kCancelled);
  m_dialogs.path = m_dir.File("out.xml");
  EXPECT_EQ(m_commands.ExportMacro(macro), ExportResult::kSaved);
  EXPECT_EQ(m_commands.ExportProfile(SelectedProfile{profile, "P"}), ExportResult::kSaved);
  EXPECT_NE(Read(m_dir.File("out.xml")).find("<profileinfo name=\"P\"/>"), std::string::npos);
  m_dialogs.path = m_dir.File("missing/out.xml");
  EXPECT_EQ(m_commands.ExportProfile(SelectedProfile{profile, "P"}), ExportResult::kWriteFailed);
  EXPECT_EQ(m_dialogs.filters, (std::vector<std::string>{"Profile (*.xml)", "Macro (*.xml)",
                                                         "Profile (*.xml)", "Profile (*.xml)"}));
}

TEST_F(InterchangeCommandsTest, ProfileImportFillsTheListsAndActivatesTheProfile) {
  const int profile = AddProfile(m_store, "P");
  const int macro = AddMacro(m_store, "M");
  m_store.SaveKeyAssignment(Key(profile, 4, 3, macro, "M"));
  ASSERT_TRUE(interchange::WriteProfileFile(m_store, profile, "P", m_dir.File("shared.xml")));

  // Into another installation: the macro is new there.
  ProfileStore other;
  OpenOther(other);
  InterchangeCommands commands(other, m_views, kLanguageEnglish);
  m_dialogs.path = m_dir.File("shared.xml");
  EXPECT_EQ(commands.ImportProfile().result, ImportResult::kImported);
  ASSERT_EQ(m_view.macros.size(), 1u);
  EXPECT_EQ(m_view.macros[0].second, "M");
  ASSERT_EQ(m_view.profiles.size(), 1u);
  const int imported = m_view.profiles[0].first;
  EXPECT_EQ(m_view.profiles[0].second, "shared");
  EXPECT_EQ(m_view.shown, std::vector<int>{imported});
  EXPECT_EQ(other.GetActiveProfile(), imported);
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
    if (c.result != ImportResult::kMissingFile) {
      EXPECT_EQ(outcome.path, c.path.value_or(""));
    }
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_EQ(outcome.unknown_keys, c.unknown_keys);
  }
  std::vector<ProfileRow> profiles;
  EXPECT_EQ(m_store.GetProfiles(profiles), 0) << "nothing was stored";
  m_dialogs.path = Write("wrong.xml", "<profile/>");
  EXPECT_EQ(m_commands.ImportMacro(), ImportResult::kUnreadable);
  EXPECT_TRUE(m_view.macros.empty());
  EXPECT_TRUE(m_view.profiles.empty());
  EXPECT_TRUE(m_view.shown.empty());
  EXPECT_TRUE(m_view.notices.empty());

  m_dialogs.path = Write("tap.xml", "<macro><macroinfo times=\"1\"/></macro>");
  EXPECT_EQ(m_commands.ImportMacro(), ImportResult::kImported);
  ASSERT_EQ(m_view.macros.size(), 1u);
  EXPECT_EQ(m_view.macros[0].second, "tap");
  EXPECT_EQ(m_dialogs.filters.back(), "Macros (*.xml)");
}

}  // namespace
