// Profile names are unique as the list shows them, and one length limit holds for them all: a
// rename in the window, the name an imported file gives and the name a script sends.
#include "key_page_fixture.h"
#include "keys/name_rules.h"
#include "pages/keys/key_assign_panel.h"
#include "shell/exit_sequence.h"
#include "shell/instance_commands.h"

namespace {

// Adds a helper that renames the first row through the list's editor, and a command interpreter
// built on the page's session, lighting, state and dialog. TearDown restores English because the
// cases switch language.
class ProfileNamesTest : public KeyPageTest {
 protected:
  void TearDown() override {
    SetCurrentLanguage(kLanguageEnglish);
    KeyPageTest::TearDown();
  }
  // Clicking row 0 first makes the rename act on the first profile, whatever was selected before.
  void RenameFirst(const std::string& name) {
    m_host->Click(Hwnd(), List().GetItemRect(0).CenterPoint());
    ClickControl(kProfileRename);
    ASSERT_TRUE(List().IsEditing());
    HeadlessTextEntry* entry = Window().TextEntries().back();
    entry->SelectAll();
    entry->Type(name);
    entry->PressReturn();
    m_host->Pump();
  }
  std::string Answer(const std::string& line) { return m_commands.Answer(line).line; }

  // The exit sequence's callback ignores the code it receives. It is declared before m_commands,
  // which takes it by reference, because members are built in declaration order.
  ExitSequence m_exit{[](int) {}};
  InstanceCommands m_commands{Session(), m_rig.lighting, m_state, *m_dlg, m_exit, m_config.models};
};

// Names are compared as the list shows them. "配置方案 3" is shown as "Profile 3" and is refused in
// English, and in Chinese "Profile 2" clashes with the row shown as "配置方案 2". A name is free when
// only its case differs, and the profile's own name is accepted without a box. Each refused name
// leaves the last stored name in place, and the 300-byte name is refused with the 200-byte
// message.
TEST_F(ProfileNamesTest, ARenameToANameAnotherProfileShowsIsRefused) {
  struct Case {
    int language;
    std::string typed;
    std::string stored;  // the first profile's name afterwards
    std::string message;
  };
  const Case cases[] = {
      {kLanguageEnglish, "Profile 2", "Profile 1",
       "Another profile is already named \"Profile 2\". Choose another name."},
      // Shown as "Profile 3" too.
      {kLanguageEnglish, "配置方案 3", "Profile 1",
       "Another profile is already named \"配置方案 3\". Choose another name."},
      {kLanguageChinese, "Profile 2", "Profile 1", "已有名为“Profile 2”的配置方案，请换一个名称。"},
      {kLanguageEnglish, "Profile 1", "Profile 1", ""},  // its own name
      {kLanguageEnglish, "profile 2", "profile 2", ""},  // names differ by their case
      {kLanguageEnglish, std::string(300, 'n'), "profile 2",
       "The name is too long: it may have at most 200 bytes (200 Latin letters or 66 Chinese "
       "characters)."},
  };
  const int first = FirstProfile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetCurrentLanguage(c.language);
    m_boxes.clear();
    RenameFirst(c.typed);
    std::string name;
    Store().GetProfileName(first, name);
    EXPECT_EQ(name, c.stored);
    if (c.message.empty()) {
      EXPECT_TRUE(m_boxes.empty());
    } else {
      EXPECT_EQ(m_boxes, std::vector{Box(c.message, 33, kMessageBoxOk)});
    }
  }
  // The key menu names every other profile once.
  SetCurrentLanguage(kLanguageEnglish);
  RightClickKey(kKeyA);
  const std::vector<std::string> titles = MenuTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Switch to Profile 2"), 1);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Switch to Profile 3"), 1);
}

// An imported profile takes its file's name without ".xml". When that name is already shown, it
// gets " (n)" with the first free n from 2. A 200-byte name fits as it is. Its second import needs
// " (2)", which is 4 bytes, so the base is cut to 196 bytes to stay at 200. No case shows a box.
TEST_F(ProfileNamesTest, AnImportedProfileWhoseNameIsTakenGetsTheFirstFreeNumber) {
  const std::string longest(200, 'n');
  struct Case {
    std::string file;
    std::string stored;
  };
  const Case cases[] = {
      {"Profile 1.xml", "Profile 1 (2)"},
      {"Profile 1.xml", "Profile 1 (3)"},
      {"配置方案 2.xml", "配置方案 2 (2)"},  // shown as "Profile 2"
      {"Game.xml", "Game"},
      {"Game.xml", "Game (2)"},
      {longest + ".xml", longest},
      {longest + ".xml", std::string(196, 'n') + " (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The rig's file chooser returns this path, so the import reads the file just written.
    m_rig.files.path = m_rig.dir.Write(c.file, "<profile/>");
    ClickControl(kProfileImport);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Profiles().back().name, c.stored);
    ExpectProfileEverywhere(Profiles().back().profile);
  }
}

// A script names a profile by its stored name or by its shown name in the current language, with
// case sensitivity. In English "配置方案 2" finds the row shown as "Profile 2", and in Chinese
// "Profile 2" does the same. An error answer never changes the current profile.
TEST_F(ProfileNamesTest, AScriptNamesAProfileAsStoredOrAsShownWithTheWindowsLimits) {
  const std::vector<ProfileRow> rows = Profiles();
  // A name that is not a default is matched only as stored.
  ASSERT_EQ(Session().Rename(rows[2].profile, "Game"), ProfileSession::Result::kDone);
  struct Case {
    int language;
    std::string line;
    std::string answer;
    int current;  // afterwards; 0 for unchanged
  };
  const Case cases[] = {
      {kLanguageEnglish, "profile 配置方案 2", "ok", rows[1].profile},
      {kLanguageEnglish, "profile Game", "ok", rows[2].profile},
      {kLanguageChinese, "profile 配置方案 1", "ok", rows[0].profile},
      {kLanguageChinese, "profile Profile 2", "ok", rows[1].profile},
      {kLanguageEnglish, "profile game", "error 2 there is no profile named \"game\"", 0},
      {kLanguageEnglish, "profile " + std::string(kMaxNameBytes + 1, 'n'),
       "error 2 a profile name has at most 200 bytes", 0},
      {kLanguageEnglish, "profile bad\xFF",
       "error 2 a profile name cannot hold control characters or bytes that are not UTF-8", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetCurrentLanguage(c.language);
    const int before = Session().Current();
    EXPECT_EQ(Answer(c.line), c.answer);
    EXPECT_EQ(Session().Current(), c.current ? c.current : before);
  }
  // A database from before names were unique may hold one twice: a script is told, not given
  // the first of them.
  ASSERT_TRUE(Store().RenameProfile(rows[1].profile, "Game"));
  Session().Reload();
  EXPECT_EQ(Answer("profile Game"),
            "error 2 2 profiles are named \"Game\"; rename all but one of them in the window");
  EXPECT_EQ(Answer("list-profiles"), "ok [\"Profile 1\",\"Game\",\"Game\"]");
}

}  // namespace
