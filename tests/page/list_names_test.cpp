// How the profile and macro lists show stored names, against the installed
// language files.
#include <gtest/gtest.h>

#include "language/current_language.h"
#include "page/list_names.h"

namespace {

class ListNamesTest : public ::testing::Test {
 protected:
  ~ListNamesTest() override { SetCurrentLanguage(kLanguageEnglish); }
};

TEST_F(ListNamesTest, DefaultNamesReadInTheCurrentLanguage) {
  struct Case {
    int language;
    const char* stored;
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
    EXPECT_EQ(DisplayName(c.stored, c.prefix), c.shown) << c.stored;
  }
}

}  // namespace
