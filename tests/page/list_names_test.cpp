// How the profile and macro lists show stored names, against the installed
// language files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "language/current_language.h"
#include "language/list_names.h"

namespace {

// Tests how stored profile and macro names read in the list: a default prefix from either language
// is swapped for the current language's, even inside a longer word as in "Profiles of mine", and
// any other text is left as it is. UniqueDefaultName takes the lowest free number and gives
// nullopt once "Macro 1" to "Macro 1000" are all stored. Names are compared exactly, case and
// spaces included. The fixture puts English back afterwards because the language a test sets
// outlasts that test.
class ListNamesTest : public ::testing::Test {
 protected:
  ~ListNamesTest() override { SetCurrentLanguage(kLanguageEnglish); }
};

TEST_F(ListNamesTest, DefaultNamesReadInTheCurrentLanguage) {
  struct Case {
    int language;
    const char* stored;
    // The prefixes are named constants, so the references stay valid for the whole loop.
    const DefaultNamePrefix& prefix;
    const char* shown;
  } cases[] = {
      {kLanguageEnglish, "配置方案 2", kProfileNamePrefix, "Profile 2"},
      {kLanguageChinese, "Profile 2", kProfileNamePrefix, "配置方案 2"},
      {kLanguageChinese, "Profiles of mine", kProfileNamePrefix, "配置方案s of mine"},
      {kLanguageEnglish, "Profile 2", kProfileNamePrefix, "Profile 2"},
      {kLanguageEnglish, "Gaming", kProfileNamePrefix, "Gaming"},
      {kLanguageEnglish, "宏 7", kMacroNamePrefix, "Macro 7"},
      {kLanguageChinese, "Macro 7", kMacroNamePrefix, "宏 7"},
      {kLanguageChinese, "我的配置方案", kProfileNamePrefix, "我的配置方案"},
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    // Streaming the stored name tells which case failed.
    EXPECT_EQ(DisplayName(c.stored, c.prefix), c.shown) << c.stored;
  }
}

TEST(UniqueDefaultName, TakesTheFirstNumberNoShownNameHas) {
  // This test is outside the fixture, so it sets English itself.
  SetCurrentLanguage(kLanguageEnglish);
  struct Case {
    std::vector<std::string> stored;
    std::optional<std::string> name;
  };
  std::vector<std::string> all;
  for (int n = 1; n <= 1000; ++n) all.push_back("Macro " + std::to_string(n));
  const Case cases[] = {
      {{}, "Macro 1"},
      {{"Macro 1", "Macro 2"}, "Macro 3"},
      {{"Macro 1", "Macro 3"}, "Macro 2"},
      {{"macro 1", "Macro 1 ", "Other 1"}, "Macro 1"},  // compared exactly
      // A name stored in the other language is shown, and so taken, in this one.
      {{"宏 1"}, "Macro 2"},
      {all, std::nullopt},  // every name taken: the caller tells the user
  };
  for (const Case& c : cases)
    EXPECT_EQ(UniqueDefaultName("Macro", c.stored, kMacroNamePrefix), c.name);
}

TEST_F(ListNamesTest, NamesAreTakenAsTheListShowsThemInEitherLanguage) {
  const std::vector<std::string> stored = {"Profile 1", "Gaming", "配置方案 3"};
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {
      {"Profile 1", true}, {"配置方案 1", true}, {"Profile 3", true},  {"配置方案 3", true},
      {"Gaming", true},    {"gaming", false},    {"Profile 2", false}, {"Gaming ", false},
  };
  // Both sides are compared in their shown form, so each case gives the same answer in either
  // language: "配置方案 1" matches the stored "Profile 1".
  for (int language : {kLanguageEnglish, kLanguageChinese}) {
    SetCurrentLanguage(language);
    for (const Case& c : cases)
      EXPECT_EQ(ShownNameTaken(c.name, stored, kProfileNamePrefix), c.taken) << c.name;
  }
}

}  // namespace
