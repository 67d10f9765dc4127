// Profile files from the key page: export, and import back as a new current
// profile; files that cannot be imported are named to the user with the
// reason and change nothing stored.
#include "interchange/interchange_commands.h"
#include "key_page_fixture.h"
#include "pages/keys/profile_list_panel.h"

namespace {

// The size cap is 1 << 20, that is 1,048,576 bytes. If the read fails the test records a failure
// and still returns whatever bytes were read.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(path, 1 << 20, bytes), FileReadStatus::kOk) << path;
  return bytes;
}

// The profile goes through export, delete and import from the same path, and the result is
// compared field by field and byte by byte with a second export.
TEST_F(KeyPageTest, AProfileExportedDeletedAndImportedIsTheSameAndExportsTheSameFile) {
  const int first = FirstProfile();
  const int macro = Store().AddMacro("Macro 1");
  ASSERT_TRUE(Store().AddMacroRecords({{0, macro, 2, 0, 0x41, 0, "A"}}));
  SaveAssignment(first, kKeyA, 1, 1, "Disabled");
  SaveAssignment(first, kKeyB, 3, macro, "Macro 1");
  SaveAssignment(first, kKeyF1, 2, 234, "Volume up");
  // The export takes the renamed profile, and the import names its profile from the file name, so
  // both sides should be "gaming".
  ASSERT_EQ(Session().Rename(first, "gaming"), ProfileSession::Result::kDone);
  const std::vector<KeyAssignmentRow> exported = Assignments(first);

  // Setting the path answers the next file dialog with this path.
  m_rig.files.path = m_rig.dir.File("gaming.xml");
  ClickControl(kProfileExport);
  const std::string file = ReadFile(*m_rig.files.path);
  // Deleting asks a yes/no question, which AnswerDialogs accepts because m_answer keeps its Ok
  // default. That takes the profiles from three down to two.
  ClickControl(kProfileDelete);
  ASSERT_EQ(Profiles().size(), 2u);
  ClickControl(kProfileImport);

  const std::vector<ProfileRow> rows = Profiles();
  ASSERT_EQ(rows.size(), 3u);
  const int imported = rows.back().profile;
  EXPECT_EQ(rows.back().name, "gaming");
  EXPECT_EQ(ListTexts().back(), "gaming");
  ExpectProfileEverywhere(imported);
  // The imported rows get a new key_id and profile id, so both are copied over before comparing.
  // This assumes the store returns the rows of both profiles in the same order.
  std::vector<KeyAssignmentRow> copy = Assignments(imported);
  ASSERT_EQ(copy.size(), exported.size());
  for (std::size_t i = 0; i < copy.size(); ++i) {
    copy[i].key_id = exported[i].key_id;
    copy[i].profile = first;
    EXPECT_EQ(copy[i], exported[i]);
  }
  // The codes of A, B and F1 are 0x04, 0x05 and 0x3A, which are 4, 5 and 58 in decimal.
  EXPECT_EQ(m_rig.LastTable(), "table 4 5 58");
  EXPECT_EQ(CheckedKeys().size(), 3u);
  std::vector<MacroRow> macros;
  EXPECT_EQ(Store().GetMacros(macros), 1) << "the same database reuses its macro";

  m_rig.files.path = m_rig.dir.File("again.xml");
  ClickControl(kProfileExport);
  // The second export has to match the first byte for byte, so the round trip loses nothing that
  // export writes.
  EXPECT_EQ(ReadFile(*m_rig.files.path), file);
  // One filter is recorded per file dialog, in the order export, import, export, and the import's
  // dialog offers the extra filter.
  EXPECT_EQ(m_rig.files.filters,
            (std::vector<std::string>{"Profile (*.xml)", "Custom Key (*.xml)", "Profile (*.xml)"}));
  EXPECT_EQ(m_boxes, std::vector{Box(290, 291, kMessageBoxYesNo)}) << "only the delete question";
}

// Every rejected file shows exactly one box with caption Text(26) and changes nothing: there are
// still three profiles, and the first one stays selected everywhere.
TEST_F(KeyPageTest, FilesThatImportNothingAreNamedWithTheirReason) {
  struct Case {
    const char* file;
    std::string bytes;
    std::string message;
  };
  // The file sets key codes 104 and 240. The message expects 104 to be named F13 and 240 to be
  // given in hex as 0xF0.
  std::string foreign =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<keyitems>\r\n"
      "<item fn_layer=\"0\" key_code=\"104\" macro_type=\"1\" macro_value=\"1\"/>\r\n"
      "<item fn_layer=\"0\" key_code=\"240\" macro_type=\"1\" macro_value=\"1\"/>\r\n"
      "</keyitems>\r\n<macroinfo name=\"New\" macro_id=\"77\"/>\r\n</profile>\r\n";
  // The "cut" case keeps only the first half of this file's bytes. The PNG-like case passes its
  // length explicitly so that the bytes after the embedded NULs are kept.
  const Case cases[] = {
      {"macro.xml", "<macro><macroinfo name=\"m\"/></macro>",
       "macro.xml is not a profile file. Nothing was imported."},
      {"cut.xml", foreign.substr(0, foreign.size() / 2),
       "cut.xml is damaged or incomplete. Nothing was imported."},
      // Files of another kind altogether, which no XML reader takes.
      {"notes.xml", "Shopping: milk, bread <3",
       "notes.xml is not a profile file. Nothing was imported."},
      {"picture.xml", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       "picture.xml is not a profile file. Nothing was imported."},
      {"page.xml", "<html><body><p>Profile<br></body></html>",
       "page.xml is not a profile file. Nothing was imported."},
      // Not one key of it fits, so there is nothing to offer.
      {"foreign.xml", foreign,
       "foreign.xml assigns keys this keyboard does not have (F13, 0xF0). Nothing was imported."},
      {".xml", "<profile/>",
       ".xml cannot name the profile: The name cannot be empty. Rename the file (its name up to "
       "the first dot names the profile) and import it again. Nothing was imported."},
      {"bell\a.xml", "<profile/>",
       "bell\a.xml cannot name the profile: The name contains characters that are not allowed. "
       "Rename the file (its name up to the first dot names the profile) and import it again. "
       "Nothing was imported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The boxes are cleared on each pass so that each case checks only its own message.
    m_boxes.clear();
    m_rig.files.path = m_rig.dir.Write(c.file, c.bytes);
    ClickControl(kProfileImport);
    EXPECT_EQ(m_boxes, std::vector{Box(c.message, 26, kMessageBoxOk)});
    EXPECT_EQ(Profiles().size(), 3u);
    EXPECT_EQ(ListTexts().size(), 3u);
    ExpectProfileEverywhere(FirstProfile());
  }
  std::vector<MacroRow> macros;
  // The foreign file's macroinfo is not stored either, because a rejected import stores nothing,
  // macros included.
  EXPECT_EQ(Store().GetMacros(macros), 0);
  // Without a file chosen nothing is said.
  m_boxes.clear();
  // With no path set, the file dialog acts as if it were cancelled.
  m_rig.files.path.reset();
  ClickControl(kProfileImport);
  EXPECT_TRUE(m_boxes.empty());
}

// Key 4 fits the keyboard, while 104 and 105 are reported as F13 and F14. Answering no imports
// nothing, and answering yes imports only key 4.
TEST_F(KeyPageTest, AProfileForALargerKeyboardOffersTheKeysThatFit) {
  m_rig.files.path = m_rig.dir.Write("big.xml",
                                     "<profile><keyitems>"
                                     "<item key_code=\"4\" macro_type=\"1\" macro_value=\"1\"/>"
                                     "<item key_code=\"104\" macro_type=\"1\" macro_value=\"1\"/>"
                                     "<item key_code=\"105\" macro_type=\"2\" macro_value=\"5\"/>"
                                     "</keyitems></profile>");
  const auto question =
      Box("big.xml assigns keys this keyboard does not have: F13, F14. Import the profile without "
          "them?",
          26, kMessageBoxYesNo);
  // AnswerDialogs clicks No only when the box is a question and m_answer is No; otherwise it
  // clicks Ok, which stands for yes here.
  m_answer = kMessageBoxResultNo;
  ClickControl(kProfileImport);
  EXPECT_EQ(m_boxes, std::vector{question});
  EXPECT_EQ(Profiles().size(), 3u) << "no: nothing imported";

  m_boxes.clear();
  m_answer = kMessageBoxResultOk;
  ClickControl(kProfileImport);
  EXPECT_EQ(m_boxes, std::vector{question}) << "yes: nothing more to say";
  ASSERT_EQ(Profiles().size(), 4u);
  EXPECT_EQ(Profiles().back().name, "big");
  ExpectProfileEverywhere(Profiles().back().profile);
  const std::vector<KeyAssignmentRow> rows = Assignments(Profiles().back().profile);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key_code, kKeyA);
  EXPECT_EQ(CheckedKeys(), std::vector<int>{kKeyA});
}

// The first four items are each dropped for a different reason: an unknown type 99, a type 7 value
// of 16 (one more than the 15 shortcuts), an fn_layer of 1, and a type 5 value of 4. Only key 8 is
// stored.
TEST_F(KeyPageTest, AssignmentsTheProgramCannotCarryOutAreLeftOutAndNamed) {
  m_rig.files.path =
      m_rig.dir.Write("odd.xml",
                      "<profile><keyitems>"
                      "<item key_code=\"4\" macro_type=\"99\" macro_value=\"1\"/>"
                      "<item key_code=\"5\" macro_type=\"7\" macro_value=\"16\"/>"
                      "<item key_code=\"6\" fn_layer=\"1\" macro_type=\"1\" macro_value=\"1\"/>"
                      "<item key_code=\"7\" macro_type=\"5\" macro_value=\"4\"/>"
                      "<item key_code=\"8\" macro_type=\"1\" macro_value=\"1\"/>"
                      "</keyitems></profile>");
  ClickControl(kProfileImport);
  // The keys are named in the message, with codes 4 to 7 shown as A, B, C and D.
  EXPECT_EQ(m_boxes, std::vector{Box("odd.xml was imported without the keys A, B, C, D: the "
                                     "file gives them functions this program does not have, so "
                                     "they keep their own function.",
                                     26, kMessageBoxOk)});
  ExpectProfileEverywhere(Profiles().back().profile);
  const std::vector<KeyAssignmentRow> rows = Assignments(Profiles().back().profile);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key_code, 8);
  EXPECT_EQ(CheckedKeys(), std::vector<int>{8});
}

// Key 4 plays macro 12, which the file does not contain, so it is dropped. Key 5 has no macro and
// is kept.
TEST_F(KeyPageTest, KeysWhoseMacroTheFileLacksAreLeftOutAndNamed) {
  m_rig.files.path = m_rig.dir.Write("partly.xml",
                                     "<profile><keyitems>"
                                     "<item key_code=\"4\" macro_type=\"3\" macro_value=\"12\"/>"
                                     "<item key_code=\"5\" macro_type=\"2\" macro_value=\"4\"/>"
                                     "</keyitems></profile>");
  ClickControl(kProfileImport);
  EXPECT_EQ(m_boxes, std::vector{Box("partly.xml was imported without the keys A: the file does "
                                     "not hold the macros they play, so they keep their own "
                                     "function.",
                                     26, kMessageBoxOk)});
  ExpectProfileEverywhere(Profiles().back().profile);
  ASSERT_EQ(Assignments(Profiles().back().profile).size(), 1u);
  EXPECT_EQ(Assignments(Profiles().back().profile)[0].key_code, 5);
}

TEST_F(KeyPageTest, AnExportThatCannotBeWrittenIsTold) {
  // The folder does not exist, so writing fails and Text(641) is shown, filled with the path,
  // under caption Text(27).
  m_rig.files.path = m_rig.dir.File("no/such/folder/p.xml");
  ClickControl(kProfileExport);
  EXPECT_EQ(m_boxes, std::vector{Box(FillText(Text(641), {*m_rig.files.path}), 27, kMessageBoxOk)});
}

// The file carries macro 12. The test expects exactly one macro afterwards, and the imported row
// points at the store's own id for it instead of 12.
TEST_F(KeyPageTest, TheListMenuImportsAFileWithItsMacros) {
  std::string file =
      "<profile><keyitems>"
      "<item key_code=\"4\" macro_type=\"3\" macro_value=\"12\" macro_desc=\"Jump\"/>"
      "</keyitems><macroinfo name=\"Jump\" macro_id=\"12\" times=\"1\"><macroitems>"
      "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"0\"/></macroitems></macroinfo>"
      "</profile>";
  m_rig.files.path = m_rig.dir.Write("jump.xml", file);
  m_host->RightClick(Hwnd(), List().GetItemRect(0).CenterPoint());
  ChooseMenuItem(ProfileListPanel::kMenuImport);
  std::vector<MacroRow> macros;
  ASSERT_EQ(Store().GetMacros(macros), 1);
  EXPECT_EQ(macros[0].name, "Jump");
  ExpectProfileEverywhere(Profiles().back().profile);
  EXPECT_EQ(Assignments(Profiles().back().profile)[0].macro_value, macros[0].macro_id);
}

}  // namespace
