/*
 * Tests the settings store and the language choice over a SettingsBackend, either the in-memory
 * fake below or a real SettingsFile in a temporary folder. Settings turns the backend's text into
 * INI values and, on a write, rewrites only the key's own line before handing the whole text back
 * to the backend. The fake can be made missing, unreadable or impossible to create, and it counts
 * writes, so the tests can show that a failed read blocks every write. ChooseLanguage puts a valid
 * stored LCID first, falls back to the locale, and stores what it chose.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "fake_environment.h"
#include "shell/language_choice.h"
#include "support/temp_dir.h"

namespace {

// An in-memory store that can be made missing, unreadable or read-only.
class FakeSettingsBackend : public SettingsBackend {
 public:
  // std::nullopt makes Read report kMissing; Create then turns it into an empty store.
  std::optional<std::string> contents;  // nothing: the store does not exist
  // Checked before contents, so an unreadable store hides whatever text it holds.
  bool read_fails = false;
  bool create_fails = false;
  // Write always succeeds and only counts, so an unchanged count proves that Settings gave up
  // before it called Write.
  int writes = 0;

  SettingsReadStatus Read(std::string& out) override {
    if (read_fails) return SettingsReadStatus::kFailed;
    if (!contents) return SettingsReadStatus::kMissing;
    out = *contents;
    return SettingsReadStatus::kRead;
  }
  bool Create() override {
    if (create_fails) return false;
    contents = "";
    return true;
  }
  bool Write(std::string_view text) override {
    ++writes;
    contents = std::string(text);
    return true;
  }
};

// A store that cannot be read or created gives no language at all (nullopt), while a readable
// store without a usable LCID gives 0. exit_mode reads as 0 in both cases.
TEST(Settings, FailureValues) {
  struct Case {
    const char* name;
    std::optional<std::string> contents;
    bool read_fails, create_fails;
    std::optional<int> language;
    int exit_mode;
    bool created;
  };
  // Section and key names match in any case, so "[Settings]" and "lcid" still count. Empty values
  // and junk such as "x1" read as 0.
  const Case cases[] = {
      {"stored values", "[settings]\nLCID=1033\nexit_mode=2\n", false, false, 1033, 2, false},
      {"names ignore case", "[Settings]\nlcid=2052\nEXIT_MODE=1\n", false, false, 2052, 1, false},
      {"empty and junk values", "[settings]\nLCID=\nexit_mode=x1\n", false, false, 0, 0, false},
      {"missing store is created", std::nullopt, false, false, 0, 0, true},
      {"store that cannot be created", std::nullopt, false, true, std::nullopt, 0, false},
      {"unreadable store", "[settings]\nLCID=1033\n", true, false, std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    FakeSettingsBackend backend;
    backend.contents = c.contents;
    backend.read_fails = c.read_fails;
    backend.create_fails = c.create_fails;
    Settings settings(backend);
    EXPECT_EQ(settings.ReadLanguageSetting(), c.language) << c.name;
    EXPECT_EQ(settings.ReadSettingInt("exit_mode"), c.exit_mode) << c.name;
    if (c.created) {
      // Reading a missing store left it as an empty string, which shows that Create was called.
      EXPECT_EQ(backend.contents, "") << c.name;
    }
  }
}

TEST(Settings, TextsReadBackAsStoredAndMissingOnesAreNothing) {
  FakeSettingsBackend backend;
  Settings settings(backend);
  EXPECT_TRUE(settings.WriteSettingString("music_sensitivity", "0"));
  EXPECT_EQ(settings.ReadSettingString("music_sensitivity"), "0");
  // A key that was never written reads as nothing, and so does a written one once reads fail.
  EXPECT_EQ(settings.ReadSettingString("music_period"), std::nullopt);
  backend.read_fails = true;
  EXPECT_EQ(settings.ReadSettingString("music_sensitivity"), std::nullopt);
}

TEST(Settings, WritesKeepTheOtherValue) {
  FakeSettingsBackend backend;
  Settings settings(backend);
  EXPECT_TRUE(settings.WriteLanguageSetting(2052));
  EXPECT_TRUE(settings.WriteSettingString("exit_mode", "1"));
  // Key matching ignores case, so this replaces the exit_mode line and keeps its stored spelling
  // instead of adding a second line.
  EXPECT_TRUE(settings.WriteSettingString("EXIT_MODE", "2"));
  EXPECT_EQ(backend.contents, "[settings]\nLCID=2052\nexit_mode=2\n");
  EXPECT_EQ(settings.ReadLanguageSetting(), 2052);
  EXPECT_EQ(settings.ReadSettingInt("exit_mode"), 2);

  // A value with a newline is refused, so it cannot plant an LCID line.
  EXPECT_FALSE(settings.WriteSettingString("exit_mode", "1\nLCID=1033"));
  EXPECT_EQ(settings.ReadLanguageSetting(), 2052) << "a value never spills into another";

  backend.read_fails = true;
  // The count is taken first, so the check afterwards proves that a failing read stops the write
  // before it reaches the backend.
  const int writes = backend.writes;
  EXPECT_FALSE(settings.WriteSettingString("exit_mode", "0"));
  EXPECT_EQ(backend.writes, writes) << "an unreadable store is not overwritten";
}

TEST(Settings, AWriteChangesItsOwnLineAndKeepsEveryOtherOne) {
  struct Case {
    const char* name;
    const char* before;
    const char* key;
    const char* after;
  };
  // A new key goes after the section's last value line and ends in "\n", even when that line ends
  // in "\r\n". An existing line keeps everything up to '=', so "Lcid = 2052" becomes "Lcid =7",
  // and it keeps its own "\r\n". A file without a closing newline gets one before the appended
  // section.
  const Case cases[] = {
      {"after the section's last value, sections and comments of others kept",
       "; mine\n[other]\nkey=1\n\n[settings]\nLCID=2052\r\n\n[tail]\nz=2", "exit_mode",
       "; mine\n[other]\nkey=1\n\n[settings]\nLCID=2052\r\nexit_mode=7\n\n[tail]\nz=2"},
      {"in place, with the stored spelling and line ending", "[Settings]\r\nLcid = 2052\r\nx=y\r\n",
       "LCID", "[Settings]\r\nLcid =7\r\nx=y\r\n"},
      {"a section of its own when there is none", "[other]\nk=v", "exit_mode",
       "[other]\nk=v\n[settings]\nexit_mode=7\n"},
      {"under a last header without a newline", "[settings]", "exit_mode",
       "[settings]\nexit_mode=7\n"},
      {"the same key of another section and a comment are not it: right under the header",
       "[other]\nexit_mode=9\n[settings]\n;exit_mode=9\n", "exit_mode",
       "[other]\nexit_mode=9\n[settings]\nexit_mode=7\n;exit_mode=9\n"},
      {"the first value, which is the one read",
       "[settings]\nexit_mode=1\n[settings]\nexit_mode=2\n", "exit_mode",
       "[settings]\nexit_mode=7\n[settings]\nexit_mode=2\n"},
  };
  for (const Case& c : cases) {
    FakeSettingsBackend backend;
    backend.contents = c.before;
    Settings settings(backend);
    // Each case then reads the key back as 7, so the line that was changed is the one that a read
    // finds.
    EXPECT_TRUE(settings.WriteSettingString(c.key, "7")) << c.name;
    EXPECT_EQ(backend.contents, c.after) << c.name;
    EXPECT_EQ(settings.ReadSettingInt(c.key), 7) << c.name;
  }
}

TEST(Settings, RealFileIsCreatedWithItsFolderAndReplacedWhole) {
  TempDir dir;
  const std::string path = dir.File("config/Tervane/settings.ini");
  SettingsFile file(path);
  Settings settings(file);
  // The first read creates settings.ini together with its missing config/Tervane folders.
  EXPECT_EQ(settings.ReadLanguageSetting(), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(settings.WriteLanguageSetting(1033));
  EXPECT_TRUE(settings.WriteSettingString("exit_mode", "1"));
  EXPECT_EQ(TempDir::Read(path), "[settings]\nLCID=1033\nexit_mode=1\n");
  // Exactly one entry in the folder means that the writes replaced the file without leaving a
  // temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("config/Tervane")),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left beside it";

  // The file is rewritten behind the Settings object. The next write starts from this text and
  // keeps the other program's section after the settings section.
  dir.Write("config/Tervane/settings.ini", "[settings]\nLCID=1033\n[Another program]\nkeep=me\n");
  EXPECT_TRUE(settings.WriteSettingString("exit_mode", "2"));
  EXPECT_EQ(TempDir::Read(path),
            "[settings]\nLCID=1033\nexit_mode=2\n[Another program]\nkeep=me\n");
}

// A settings file that is a folder or too large to be ours cannot be read: the locale decides the
// language (not Chinese, as the old fallback had it), the start says why, and the file is never
// written, so whatever it holds is kept.
TEST(Settings, AFileThatCannotBeReadLeavesTheLocalesLanguageAndIsNeverWritten) {
  struct Case {
    const char* name;
    std::function<void(TempDir&, const std::string&)> make;
    const char* problem;
  };
  // 100 × 1024 = 102400 bytes of ';' put the file over the 64 KiB (65536 bytes) that the problem
  // message names, even though its settings section is valid.
  const std::string padded = std::string(100 * 1024, ';') + "\n[settings]\nexit_mode=2\n";
  const Case cases[] = {
      {"a folder",
       [](TempDir&, const std::string& path) { std::filesystem::create_directories(path); },
       "is a folder"},
      {"100 KB of padding",
       [&padded](TempDir& dir, const std::string&) { dir.Write("Tervane/settings.ini", padded); },
       "is larger than the 64 KiB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("Tervane/settings.ini");
    c.make(dir, path);
    SettingsFile file(path);
    Settings settings(file);
    std::string problem;
    // Both locales are tried, so the result must come from the locale, with 2052 for zh and 1033
    // for anything else. Each time, the problem text starts with the path, a space and the reason.
    for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
      const int expected = std::string_view(locale).starts_with("zh") ? 2052 : 1033;
      EXPECT_EQ(ChooseLanguage(settings, FakeEnvironment({{"LANG", locale}}), &problem), expected)
          << c.name;
      EXPECT_TRUE(problem.starts_with(path + " " + c.problem)) << c.name << ": " << problem;
    }
    EXPECT_FALSE(settings.WriteLanguageSetting(1033)) << c.name;
    EXPECT_FALSE(settings.WriteSettingString("exit_mode", "1")) << c.name;
    // The padded file must come back byte for byte, and the folder must still be a folder.
    if (std::filesystem::is_regular_file(path)) {
      EXPECT_EQ(TempDir::Read(path), padded) << c.name;
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
    }
  }
}

// The user's chmod a-w holds even for root, who could write it anyway; the settings page then
// refuses the change and names the file.
TEST(Settings, AReadOnlyFileIsNeverReplaced) {
  TempDir dir;
  const std::string stored = "[settings]\nexit_mode=1\n[mine]\nx=1\n";
  const std::string path = dir.Write("Tervane/settings.ini", stored);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  SettingsFile file(path);
  Settings settings(file);
  std::string problem;
  // The file has no LCID, so the zh locale decides. The stored file stays unchanged, and yet no
  // problem is reported.
  EXPECT_EQ(ChooseLanguage(settings, FakeEnvironment({{"LANG", "zh_CN.UTF-8"}}), &problem), 2052);
  EXPECT_EQ(problem, "") << "a read-only file reads as any other";
  EXPECT_EQ(settings.ReadSettingInt("exit_mode"), 1);
  EXPECT_FALSE(settings.WriteSettingString("exit_mode", "2"));
  EXPECT_FALSE(settings.WriteLanguageSetting(1033));
  EXPECT_EQ(TempDir::Read(path), stored);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 07777 keeps the setuid, setgid and sticky bits as well as the permissions, so the
  // mode must be exactly 0444.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(LanguageChoice, LocaleDecidesWhenNothingIsStored) {
  struct Case {
    std::map<std::string, std::string> env;
    int language;
  };
  // Only zh_CN and zh_Hans give 2052, and zh_TW gives 1033. LC_ALL beats LC_MESSAGES, which beats
  // LANG. An empty LC_ALL is skipped, and the codeset does not matter.
  const Case cases[] = {
      {{{"LANG", "zh_CN.UTF-8"}}, 2052},
      {{{"LANG", "zh_Hans_CN"}}, 2052},
      {{{"LANG", "zh_TW.UTF-8"}}, 1033},
      {{{"LANG", "de_DE.UTF-8"}}, 1033},
      {{}, 1033},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, 1033},
      {{{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, 2052},
      {{{"LC_ALL", ""}, {"LANG", "zh_CN.GB18030"}}, 2052},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageFromLocale(FakeEnvironment(c.env)), c.language);
    FakeSettingsBackend backend;
    Settings settings(backend);
    EXPECT_EQ(ChooseLanguage(settings, FakeEnvironment(c.env)), c.language);
    // With an empty store, the language that the locale gave is written and then read back.
    EXPECT_EQ(settings.ReadLanguageSetting(), c.language) << "the choice is stored";
  }
}

TEST(LanguageChoice, StoredLanguageWinsOverTheLocale) {
  struct Case {
    const char* stored;
    int chosen;
    int stored_after;
  };
  // Stored ids other than 1033 and 2052 lose to the zh locale, and 2052 is then written over them.
  const Case cases[] = {
      {"[settings]\nLCID=1033\n", 1033, 1033},
      {"[settings]\nLCID=2052\n", 2052, 2052},
      // No language file exists for another id: it is treated as unset.
      {"[settings]\nLCID=1041\n", 2052, 2052},
      {"[settings]\nLCID=0\n", 2052, 2052},
  };
  for (const Case& c : cases) {
    FakeSettingsBackend backend;
    backend.contents = c.stored;
    Settings settings(backend);
    EXPECT_EQ(ChooseLanguage(settings, FakeEnvironment({{"LANG", "zh_CN.UTF-8"}})), c.chosen)
        << c.stored;
    EXPECT_EQ(settings.ReadLanguageSetting(), c.stored_after) << c.stored;
  }
  // The unreadable store holds 2052, but the en locale's 1033 wins, nothing is written, and a
  // problem is reported.
  FakeSettingsBackend unreadable;
  unreadable.contents = "[settings]\nLCID=2052\n";
  unreadable.read_fails = true;
  Settings settings(unreadable);
  std::string problem;
  EXPECT_EQ(ChooseLanguage(settings, FakeEnvironment({{"LANG", "en_US.UTF-8"}}), &problem), 1033)
      << "an unreadable store leaves the locale's language";
  EXPECT_EQ(unreadable.writes, 0) << "and is not written";
  EXPECT_FALSE(problem.empty());
}

}  // namespace
