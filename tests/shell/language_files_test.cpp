// The installed language files: the two languages hold the same keys, every
// text the program shows is present, and the prefix rules of the profile
// and macro lists find the words they expect.
#include <gtest/gtest.h>

#include <set>

#include "QorUI/text.h"
#include "language/current_language.h"
#include "language/ini_reader.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "platform/file_io.h"
#include "shell/paths.h"
#include "xml/xml_document.h"
#include "xml/xml_encoding.h"

namespace {

// Reads the installed file of a language with a read limit of 1 << 20 bytes and gathers its
// entries into a map from key to text. Every entry must sit in kTextSection and no key may appear
// twice. A repeat fails the test and keeps the first text, because emplace does not overwrite.
std::map<std::string, std::string> Texts(int language) {
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(LanguageFilePath(language), 1 << 20, bytes), FileReadStatus::kOk);
  std::map<std::string, std::string> texts;
  ForEachIniEntry(DecodeIniBytes(bytes),
                  [&](std::string_view section, std::string_view key, std::string_view value) {
                    EXPECT_EQ(section, kTextSection);
                    EXPECT_TRUE(texts.emplace(key, value).second) << "repeated key " << key;
                    return true;
                  });
  return texts;
}

// Every text number the program uses, by where it is shown.
std::set<std::string> RequiredKeys() {
  // These are inclusive ranges of text numbers: {25, 33} adds the nine keys "25" to "33", and {5,
  // 5} adds only "5". The last four pairs take their ends from named constants.
  const std::vector<std::pair<int, int>> ranges = {
      {1, 2},
      {5, 5},
      {10, 11},
      {20, 20},
      {22, 23},
      {25, 33},
      {50, 53},
      {55, 56},
      {60, 61},
      {65, 65},
      {82, 83},
      {85, 87},
      {89, 91},
      {100, 115},
      {117, 118},
      {120, 121},
      {150, 153},
      {156, 157},
      {165, 168},
      {170, 172},
      {175, 177},
      {201, 212},
      {218, 218},
      {220, 228},
      {230, 236},
      {252, 252},
      {270, 279},
      {290, 291},
      {293, 293},
      {295, 295},
      {300, 312},
      {316, 323},
      {325, 327},
      {329, 331},
      {335, 342},
      {365, 366},
      {369, 370},
      {400, 414},
      {540, 544},
      {546, 546},
      {621, 621},
      {640, 649},
      {701, 715},
      {kFirstShellText, kLastShellText},
      {kTextNotSavedCaption, kTextDatabaseNotDeleted},
      {kTextScreenModeWithheld, kTextScreenModeWithheld},
      {kFirstLimitsText, kLastLimitsText},
      {kFirstCloseText, kLastCloseText}};
  std::set<std::string> keys;
  for (auto [first, last] : ranges) {
    for (int n = first; n <= last; ++n) keys.insert(std::to_string(n));
  }
  // Texts looked up by control name rather than by number join the numeric keys.
  for (const char* id :
       {"IDC_LIGHT_STC_DIRECTION1", "IDC_LIGHT_STC_DIRECTION2", "IDC_LIGHT_STC_DEFAULTCOLOR",
        "IDC_CUSTOMLIGHT_STC_LIGHTCOLOR", "IDC_LIGHT_STC_COLORS", "IDC_LIGHT_STC_COLORSS",
        "IDC_LIGHT_STC_COLORSSS", "IDC_LIGHT_STC_MUSICCOLORS", "IDC_LIGHT_CUSTOM_STC_AREA1",
        "IDC_LIGHT_CUSTOM_STC_AREA2", "IDC_LIGHT_CUSTOM_STC_AREA3", "IDC_LIGHT_CUSTOM_STC_AREA4",
        "IDC_LIGHT_CUSTOM_STC_AREA5", "IDC_LIGHT_CUSTOM_STC_AREA6"}) {
    keys.insert(id);
  }
  return keys;
}

// Both files must hold the same set of keys, and that set must include every required key. Each
// text must be non-empty and at most kMaxTextLength code points long, and the Chinese text must be
// valid UTF-8. The lookup with at below relies on the two key sets being equal.
TEST(LanguageFiles, BothLanguagesHoldTheSameKeys) {
  const auto english = Texts(kLanguageEnglish);
  const auto chinese = Texts(kLanguageChinese);
  std::set<std::string> english_keys, chinese_keys;
  for (const auto& [key, text] : english) english_keys.insert(key);
  for (const auto& [key, text] : chinese) chinese_keys.insert(key);
  EXPECT_EQ(english_keys, chinese_keys);
  for (const std::string& key : RequiredKeys()) {
    EXPECT_TRUE(english_keys.count(key)) << "1033.lan lacks " << key;
    EXPECT_TRUE(chinese_keys.count(key)) << "2052.lan lacks " << key;
  }
  for (const auto& [key, text] : english) {
    EXPECT_FALSE(text.empty()) << key;
    EXPECT_LE(text::CodePointCount(text), kMaxTextLength) << key;
    const std::string& other = chinese.at(key);
    EXPECT_FALSE(other.empty()) << key;
    EXPECT_LE(text::CodePointCount(other), kMaxTextLength) << key;
    EXPECT_TRUE(text::IsValidUtf8(other)) << key;
  }
}

// LoadText reads from the file of whichever language SetCurrentLanguage last chose. A number that
// is not in the file gives an empty string, and so does a language with no file.
TEST(LanguageFiles, LoadTextFollowsTheCurrentLanguage) {
  // The profile and macro lists swap these exact words for each other.
  struct Case {
    int language;
    int number;
    std::string text;
  };
  const Case cases[] = {
      {kLanguageEnglish, 65, "Profile"}, {kLanguageChinese, 65, "配置方案"},
      {kLanguageEnglish, 331, "Macro"},  {kLanguageChinese, 331, "宏"},
      {kLanguageEnglish, 9999, ""},      {1041, 65, ""},  // no such language file
  };
  for (const Case& c : cases) {
    SetCurrentLanguage(c.language);
    EXPECT_EQ(LoadText(kTextSection, c.number), c.text) << c.language << " " << c.number;
  }
  // Keys named by control id are looked up the same way as numbers.
  SetCurrentLanguage(kLanguageChinese);
  EXPECT_EQ(LoadText(kTextSection, "IDC_LIGHT_STC_COLORS"), "颜色");
  // The language is process-wide state, so it is put back to English for the tests that follow.
  SetCurrentLanguage(kLanguageEnglish);
}

// A layout's light modes are the info elements under device.info and then light, and the name
// attribute of each must be a key of the English file. Each layout file is decoded with the legacy
// encoding of the current language.
TEST(LanguageFiles, EveryLightModeOfTheLayoutsHasAName) {
  const auto english = Texts(kLanguageEnglish);
  for (const char* layout : {"tervane_k201", "tervane_k101"}) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(GetModuleDirectory() + "layouts/" + layout + ".xml",
                             LegacyEncodingFor(CurrentLanguage())))
        << layout;
    ASSERT_TRUE(doc.FindElement("device.info"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement("light")) << layout;
    doc.EnterElement();
    int modes = 0;
    while (doc.FindElement("info")) {
      ++modes;
      EXPECT_TRUE(english.count(doc.GetAttribute("name")))
          << layout << " " << doc.GetAttribute("name");
    }
    // Requiring at least one mode stops a layout whose light element has no info children from
    // passing without checking anything.
    EXPECT_GT(modes, 0) << layout;
  }
}

}  // namespace
