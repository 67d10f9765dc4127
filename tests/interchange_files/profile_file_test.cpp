/*
 * Tests exporting a profile to the XML interchange format and importing such files. An export
 * writes the profile's keys and then a macroinfo block for each macro key. An import adds a new
 * profile named after the file name up to its first dot. It adds only the macros its keys play,
 * and points those keys at the new macro ids. The tests also cover file names that the rename
 * rules refuse, macro names that get a default name, keys left out because the file lacks their
 * macro, files that are not profiles, odd but well-formed XML, and program keys whose start
 * consent must not carry over.
 */
#include "interchange/profile_file.h"

#include "interchange/interchange_names.h"
#include "interchange_files/interchange_fixture.h"
#include "keys/program_start_consent.h"
#include "language/current_language.h"

namespace {

using interchange::ReadProfileFile;
using interchange::WriteProfileFile;

// Two keys share one macro, a third is a plain function; the desc of one
// record needs every escape.
class ProfileFileTest : public InterchangeTest {
 protected:
  // Keys 5 and 6 share one macro, so an export holds its block twice and an import into another
  // database must add it only once. Key 4 is a plain function with value 5, which a rewrite of
  // macro ids must leave alone.
  void SetUp() override {
    InterchangeTest::SetUp();
    m_profile = AddProfile(m_store, "Gaming");
    m_macro = AddMacro(m_store, "Macro 1", {Record("A", 2, 65, 0), Record("<&\"'>", 1, 65, 20)});
    EXPECT_GT(m_store.SaveKeyAssignment(Key(m_profile, 4, 2, 5, "B")), 0);
    EXPECT_GT(m_store.SaveKeyAssignment(Key(m_profile, 5, 3, m_macro, "Macro 1")), 0);
    EXPECT_GT(m_store.SaveKeyAssignment(Key(m_profile, 6, 3, m_macro, "Macro 1")), 0);
  }

  // The name passed here differs from the stored "Gaming". This shows that profileinfo takes the
  // name from the argument. Each test picks the file name because an import names the profile
  // after it.
  std::string Export(const std::string& file_name) {
    const std::string path = m_dir.File(file_name);
    EXPECT_TRUE(WriteProfileFile(m_store, m_profile, "Gaming & more", path));
    return path;
  }

  int m_profile = 0;
  int m_macro = 0;
};

TEST_F(ProfileFileTest, ExportWritesTheFileByteForByte) {
  // The expected text takes the fixture's macro to have id 1. It escapes all five XML special
  // characters in the record desc.
  const std::string macro =
      "<macroinfo name=\"Macro 1\" macro_id=\"1\" times=\"2\" type=\"1\" delaytime=\"10\">\r\n"
      "<macroitems>\r\n"
      "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"0\"/>\r\n"
      "<item desc=\"&lt;&amp;&quot;&apos;&gt;\" type=\"1\" value=\"65\" delay_time=\"20\"/>\r\n"
      "</macroitems>\r\n"
      "</macroinfo>\r\n";
  // Each item carries fn_layer, layout_value, layout_desc, macro_value2 and macro_value3 as 0 or
  // empty. The shared macro block appears once for each of keys 5 and 6.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<profile>\r\n"
      "<profileinfo name=\"Gaming &amp; more\"/>\r\n"
      "<keyitems>\r\n"
      "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"0\" layout_desc=\"\" macro_type=\"2\" "
      "macro_value=\"5\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"B\"/>\r\n"
      "<item fn_layer=\"0\" key_code=\"5\" layout_value=\"0\" layout_desc=\"\" macro_type=\"3\" "
      "macro_value=\"1\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Macro 1\"/>\r\n"
      "<item fn_layer=\"0\" key_code=\"6\" layout_value=\"0\" layout_desc=\"\" macro_type=\"3\" "
      "macro_value=\"1\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Macro 1\"/>\r\n"
      "</keyitems>\r\n" +
      macro + macro + "</profile>\r\n";
  EXPECT_EQ(Read(Export("gaming.xml")), expected);
}

TEST_F(ProfileFileTest, ExportOfAProfileWithoutKeysKeepsAnEmptyKeyList) {
  const int empty = AddProfile(m_store, "Empty");
  ASSERT_TRUE(WriteProfileFile(m_store, empty, "Empty", m_dir.File("empty.xml")));
  // With no keys, the key list is a self-closing tag and no macroinfo follows.
  EXPECT_EQ(Read(m_dir.File("empty.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n"
            "<profileinfo name=\"Empty\"/>\r\n<keyitems/>\r\n</profile>\r\n");
  EXPECT_FALSE(WriteProfileFile(m_store, empty, "Empty", m_dir.File("no/such/folder.xml")));
}

// In the same database, the macro id in the file is already this database's macro. So no macro is
// added, imported.macros stays empty, and the copied keys keep their macro_value.
TEST_F(ProfileFileTest, ImportIntoTheSameDatabaseReusesTheMacro) {
  const interchange::ProfileImport imported =
      ReadProfileFile(m_store, Export("my.profile.xml"), kLanguageEnglish);
  ASSERT_TRUE(imported.readable);
  EXPECT_EQ(imported.name, "my");
  EXPECT_GT(imported.profile, m_profile);
  EXPECT_TRUE(imported.macros.empty());
  EXPECT_EQ(Macros(m_store).size(), 1u);
  std::vector<KeyAssignmentRow> original = Keys(m_store, m_profile);
  std::vector<KeyAssignmentRow> copy = Keys(m_store, imported.profile);
  ASSERT_EQ(copy.size(), original.size());
  // key_id and profile are set to match, so operator== compares only the copied fields.
  for (std::size_t i = 0; i < copy.size(); ++i) {
    original[i].key_id = copy[i].key_id;
    original[i].profile = imported.profile;
    EXPECT_EQ(copy[i], original[i]);
  }
  EXPECT_EQ(imported.assignments, 3);
  std::string name;
  ASSERT_TRUE(m_store.GetProfileName(imported.profile, name));
  EXPECT_EQ(name, "my");
}

// In the second database of the second case, id 1 is "Something" and "Macro 1" has id 2. The
// import still adds a new macro, so it matches neither by the file's id nor by name. In both cases
// one macro is added for the two keys. Its settings and records are copied, and keys 5 and 6 are
// rewritten to its id.
TEST_F(ProfileFileTest, ImportIntoAnotherDatabaseAddsTheMacroOnceAndRewritesItsKeys) {
  const std::string file = Export("gaming.xml");
  struct Case {
    const char* what;
    bool same_name_other_id;
  };
  for (const Case c :
       {Case{"empty database", false}, Case{"a macro of that name, other id", true}}) {
    SCOPED_TRACE(c.what);
    // A fresh TempDir for each case keeps the two target databases apart.
    TempDir other_dir;
    ProfileStore other;
    ASSERT_TRUE(other.OpenForDevice(other_dir.path(), "k201"));
    if (c.same_name_other_id) {
      EXPECT_GT(AddMacro(other, "Something"), 0);
      EXPECT_GT(AddMacro(other, "Macro 1"), 0);  // id 2, the file says 1
    }
    const std::size_t before = Macros(other).size();
    const interchange::ProfileImport imported = ReadProfileFile(other, file, kLanguageEnglish);
    ASSERT_EQ(imported.macros.size(), 1u);
    const int new_id = imported.macros[0].macro_id;
    EXPECT_EQ(Macros(other).size(), before + 1);
    EXPECT_EQ(imported.macros[0].name, "Macro 1");
    MacroRow macro;
    ASSERT_TRUE(other.GetMacro(new_id, macro));
    EXPECT_EQ(macro.play_times, 2);
    EXPECT_EQ(macro.delay_type, 1);
    EXPECT_EQ(macro.delay_time, 10);
    // The new macro has a link_count of 0.
    EXPECT_EQ(macro.link_count, 0);
    std::vector<MacroRecordRow> records;
    ASSERT_EQ(other.GetMacroRecords(new_id, records), 2);
    EXPECT_EQ(records[1].desc, "<&\"'>");
    EXPECT_EQ(records[1].record_index, 1);
    EXPECT_EQ(records[1].delay_time, 20);
    const std::vector<KeyAssignmentRow> keys = Keys(other, imported.profile);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].macro_value, 5);
    EXPECT_EQ(keys[1].macro_value, new_id);
    EXPECT_EQ(keys[2].macro_value, new_id);
  }
}

// The test expects an empty name for a file name without a dot and for one that starts with a dot.
// Non-ASCII characters before the dot are kept as they are.
TEST_F(ProfileFileTest, ProfileNameComesFromTheFileNameUpToItsFirstDot) {
  const std::string file = Export("gaming.xml");
  const std::string bytes = Read(file);
  for (const auto& [file_name, name] : std::vector<std::pair<std::string, std::string>>{
           {"my.profile.xml", "my"}, {"noextension", ""}, {".xml", ""}, {"Büro 2.xml", "Büro 2"}}) {
    EXPECT_EQ(ReadProfileFile(m_store, Write(file_name, bytes), kLanguageEnglish).name, name)
        << file_name;
  }
}

// The file's name names the profile, so it meets the rules of a rename: a name the window would
// refuse imports nothing and says why.
TEST_F(ProfileFileTest, ANameARenameWouldRefuseImportsNothing) {
  const std::string bytes = Read(Export("gaming.xml"));
  struct Case {
    std::string file_name;
    NameProblem problem;
  };
  // Names of 200 characters pass and 240 are too long. Tab and escape characters are not allowed.
  // A refused name still leaves the file readable, but the profile and macro counts must not
  // change.
  const Case cases[] = {
      {".hidden.xml", NameProblem::kEmpty},
      {"noextension", NameProblem::kEmpty},
      {"tab\there.xml", NameProblem::kNotAllowed},
      {"escape\x1b[31m.xml", NameProblem::kNotAllowed},
      {std::string(240, 'n') + ".xml", NameProblem::kTooLong},
      {"Pissed.xml", NameProblem::kForbiddenWord},
      {std::string(200, 'n') + ".xml", NameProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    std::vector<ProfileRow> before;
    m_store.GetProfiles(before);
    const std::size_t macros = Macros(m_store).size();
    const interchange::ProfileImport imported =
        ReadProfileFile(m_store, Write(c.file_name, bytes), kLanguageEnglish);
    EXPECT_TRUE(imported.readable);
    EXPECT_EQ(imported.name_problem, c.problem);
    std::vector<ProfileRow> after;
    m_store.GetProfiles(after);
    if (c.problem == NameProblem::kNone) {
      EXPECT_GT(imported.profile, 0);
      EXPECT_EQ(after.size(), before.size() + 1);
      continue;
    }
    EXPECT_EQ(imported.profile, 0);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(Macros(m_store).size(), macros);
  }
}

// A profile file brings the macros its keys play, nothing more: 5,000 other macros stay out. A
// macro key whose macro the file does not hold would play whichever macro has that id in this
// database (here "Macro 1"), or nothing, so the profile comes without it and the key is named.
TEST_F(ProfileFileTest, OnlyTheMacrosOfItsKeysAreTakenAndKeysWithoutTheirMacroAreLeftOut) {
  // Key 5 plays macro 77, which the file holds. Key 7 plays this database's own macro id and key 8
  // plays 42, but the file holds neither. Key 9 is a plain function. Keys 7 and 8 are expected to
  // be left out, even though key 7's id exists here.
  std::string file =
      "<profile><keyitems>"
      "<item key_code=\"5\" macro_type=\"3\" macro_value=\"77\" macro_desc=\"Used\"/>"
      "<item key_code=\"7\" macro_type=\"3\" macro_value=\"" +
      std::to_string(m_macro) +
      "\" macro_desc=\"Macro 1\"/>"
      "<item key_code=\"8\" macro_type=\"3\" macro_value=\"42\" macro_desc=\"gone\"/>"
      "<item key_code=\"9\" macro_type=\"2\" macro_value=\"4\"/>"
      "</keyitems>"
      "<macroinfo name=\"Used\" macro_id=\"77\"><macroitems>"
      "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"0\"/></macroitems></macroinfo>";
  // Adds 5,000 macros with ids 1000 to 5999, which no key plays, so none of them may be added.
  for (int id = 1000; id < 6000; ++id) {
    file += "<macroinfo name=\"Unused " + std::to_string(id) + "\" macro_id=\"" +
            std::to_string(id) +
            "\"><macroitems><item type=\"2\" value=\"66\"/></macroitems>"
            "</macroinfo>";
  }
  file += "</profile>";
  const interchange::ProfileImport imported =
      ReadProfileFile(m_store, Write("p.xml", file), kLanguageEnglish);
  ASSERT_GT(imported.profile, 0);
  EXPECT_EQ(imported.left_out_keys, (std::vector<int>{7, 8}));
  const std::vector<MacroRow> macros = Macros(m_store);
  ASSERT_EQ(macros.size(), 2u) << "Macro 1 and the one macro a key plays";
  ASSERT_EQ(imported.macros.size(), 1u);
  EXPECT_EQ(imported.macros[0].name, "Used");
  const std::vector<KeyAssignmentRow> keys = Keys(m_store, imported.profile);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(imported.assignments, 2);
  EXPECT_EQ(keys[0].key_code, 5);
  // Key 5 now plays the id the import gave macro 77, not 77.
  EXPECT_EQ(keys[0].macro_value, imported.macros[0].macro_id);
  EXPECT_EQ(keys[1].key_code, 9);
}

TEST_F(ProfileFileTest, AMacroNameTheMacroPageWouldRefuseGetsADefaultName) {
  // The default name is taken in the current language, so that language is fixed first.
  SetCurrentLanguage(kLanguageEnglish);
  std::string file = "<profile><keyitems>";
  for (int key = 7; key <= 9; ++key) {
    file += "<item key_code=\"" + std::to_string(key) + "\" macro_type=\"3\" macro_value=\"" +
            std::to_string(key + 50) + "\"/>";
  }
  file += "</keyitems>";
  // The first two names break the length and character rules, so they get default names numbered
  // from the first free one. The fixture already holds "Macro 1", so they become "Macro 2" and
  // "Macro 3".
  const std::string names[] = {std::string(201, 'x'), "tab\tname", "Fine"};
  for (int i = 0; i < 3; ++i) {
    file += "<macroinfo name=\"" + names[i] + "\" macro_id=\"" + std::to_string(57 + i) + "\"/>";
  }
  file += "</profile>";
  const interchange::ProfileImport imported =
      ReadProfileFile(m_store, Write("names.xml", file), kLanguageEnglish);
  ASSERT_GT(imported.profile, 0);
  ASSERT_EQ(imported.macros.size(), 3u);
  EXPECT_EQ(imported.macros[0].name, "Macro 2") << "Macro 1 is taken";
  EXPECT_EQ(imported.macros[1].name, "Macro 3");
  EXPECT_EQ(imported.macros[2].name, "Fine");
}

TEST_F(ProfileFileTest, FilesThatAreNotProfilesImportNothing) {
  // Each file is rejected whole: it is not readable and no profile is created. A missing path is
  // also unreadable. Afterwards the profile count and the fixture's single macro are unchanged.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"macro root", "<?xml version=\"1.0\"?>\r\n<macro><macroinfo name=\"m\"/></macro>"},
      {"not well-formed",
       "<profile><macroinfo name=\"m\" macro_id=\"9\"><macroitems></macroinfo></profile>"},
      {"two roots", "<profile/><profile/>"},
      {"empty file", ""},
      {"binary", std::string("\x50\x4B\x03\x04\x00\xFF", 6)},
  };
  const std::size_t profiles_before = [&] {
    std::vector<ProfileRow> rows;
    return static_cast<std::size_t>(m_store.GetProfiles(rows));
  }();
  for (const auto& [what, bytes] : files) {
    const interchange::ProfileImport imported =
        ReadProfileFile(m_store, Write("bad.xml", bytes), kLanguageEnglish);
    EXPECT_FALSE(imported.readable) << what;
    EXPECT_EQ(imported.profile, 0) << what;
  }
  EXPECT_FALSE(ReadProfileFile(m_store, m_dir.File("missing.xml"), kLanguageEnglish).readable);
  std::vector<ProfileRow> rows;
  EXPECT_EQ(static_cast<std::size_t>(m_store.GetProfiles(rows)), profiles_before);
  EXPECT_EQ(Macros(m_store).size(), 1u);
}

TEST_F(ProfileFileTest, OddButWellFormedFilesImportWhatTheyHold) {
  std::string many = "<profile><keyitems>";
  for (int key = 1; key <= 3000; ++key) {
    many += "<item key_code=\"" + std::to_string(key) + "\" macro_type=\"2\" macro_value=\"4\"/>";
  }
  many += "</keyitems></profile>";
  struct Case {
    const char* what;
    std::string bytes;
    int assignments;
  };
  // An item with no attributes reads as all zeros and is not stored. Numbers are read as _wtoi
  // reads them: " 12abc" gives 12, 99999999999 is clamped to 2147483647, and -3 is kept. The
  // declared entity &big; stays literal, while &amp; and the character reference are decoded. All
  // 3000 keys are stored.
  const Case cases[] = {
      {"no profileinfo, no keyitems", "<profile/>", 0},
      {"missing attributes read as 0: not stored",
       "<profile><keyitems><item/></keyitems></profile>", 0},
      {"numbers read like _wtoi",
       "<profile><keyitems><item key_code=\" 12abc\" macro_type=\"12\" macro_value=\"99999999999\""
       " macro_value2=\"-3\"/></keyitems></profile>",
       1},
      {"entities are not expanded",
       "<!DOCTYPE profile [<!ENTITY big \"xxxxxxxx\">]><profile><keyitems>"
       "<item key_code=\"9\" macro_type=\"2\" macro_value=\"4\" "
       "macro_desc=\"&big;&amp;&#x1F600;\"/>"
       "</keyitems></profile>",
       1},
      {"3000 keys", many, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const interchange::ProfileImport imported =
        ReadProfileFile(m_store, Write("odd.xml", c.bytes), kLanguageEnglish);
    EXPECT_TRUE(imported.readable);
    EXPECT_GT(imported.profile, 0);
    EXPECT_EQ(imported.assignments, c.assignments);
  }
  KeyAssignmentRow row;
  std::vector<ProfileRow> profiles;
  m_store.GetProfiles(profiles);
  // The test relies on GetProfiles listing profiles in the order they were added. The last three
  // are then the numbers case, the entities case and the 3000-key case.
  ASSERT_TRUE(m_store.GetKeyAssignment(profiles[profiles.size() - 3].profile, 0, 12, row));
  EXPECT_EQ(row.macro_value, 2147483647);
  EXPECT_EQ(row.macro_value2, -3);
  ASSERT_TRUE(m_store.GetKeyAssignment(profiles[profiles.size() - 2].profile, 0, 9, row));
  // &#x1F600; is stored as its four UTF-8 bytes, and "&big;" stays unexpanded.
  EXPECT_EQ(row.macro_desc, "&big;&\xF0\x9F\x98\x80");
}

// A program key (macro_type 8) keeps its key-other-data id through export and import. Its consent,
// though, belongs to a profile id.
TEST_F(ProfileFileTest, ProgramKeysAreKeptButTheProfileMustBeConfirmedAgain) {
  const int program_key = m_store.AddKeyOtherData("Editor", "/usr/bin/gedit", 8);
  EXPECT_GT(m_store.SaveKeyAssignment(Key(m_profile, 8, 8, program_key, "Editor")), 0);
  const std::string file = Export("programs.xml");
  ProgramStartConsent consent(m_store.DatabasePath());
  // A yes left over for the id the import will get must not carry over.
  const int next_id = m_profile + 1;
  ASSERT_TRUE(consent.Confirm(next_id));
  const interchange::ProfileImport imported = ReadProfileFile(m_store, file, kLanguageEnglish);
  ASSERT_EQ(imported.profile, next_id);
  EXPECT_TRUE(imported.opens_programs);
  KeyAssignmentRow row;
  ASSERT_TRUE(m_store.GetKeyAssignment(imported.profile, 0, 8, row));
  EXPECT_EQ(row.macro_type, 8);
  EXPECT_EQ(row.macro_value, program_key);
  EXPECT_FALSE(consent.IsConfirmed(imported.profile));
}

}  // namespace
