// The rules every name a user gives must meet, wherever it comes from.
#include "keys/name_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "language/current_language.h"
#include "language/list_names.h"

namespace {

// Repeated returns `times` copies of `text` joined together, and an empty string when `times` is
// zero or negative; with the three-byte UTF-8 character "游", 66 copies make 198 bytes and 67 make
// 201, one on each side of the 200-byte limit.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The cases show that a forbidden word counts when it sits inside a longer word and in any mix of
// Latin case, as in "Shitake" and "bigFUCKmacro", and that the empty name holds none.
TEST(NameRules, ForbiddenWordsAreFoundAnywhereWhateverTheirLatinCase) {
  struct Case {
    const char* name;
    bool forbidden;
  } cases[] = {
      {"My Profile 2", false}, {"Shitake", true}, {"bigFUCKmacro", true}, {"操作 1", false},
      {"我的王八蛋", true},    {"", false},       {"Passive", false},     {"屌丝", true},
  };
  // Streaming c.name names the failing case in the output, since the loop runs every case under
  // one test.
  for (const Case& c : cases) EXPECT_EQ(ContainsForbiddenName(c.name), c.forbidden) << c.name;
}

// Lengths are counted in bytes, not characters: 200 ASCII bytes pass and 201 fail, 66 three-byte
// characters (198 bytes) pass and 67 (201 bytes) fail.
TEST(NameRules, ANameIsShortPrintableTextWithoutForbiddenWords) {
  struct Case {
    std::string name;
    NameProblem problem;
    int text;
  };
  // Control characters, DEL, a C1 control written as valid UTF-8 and bare Latin-1 bytes that are
  // not UTF-8 all give kNotAllowed, which shares its text number with kForbiddenWord.
  const Case cases[] = {
      {"Gaming", NameProblem::kNone, 0},
      {"游戏 2", NameProblem::kNone, 0},
      {std::string(200, 'a'), NameProblem::kNone, 0},
      {"", NameProblem::kEmpty, 330},
      {std::string(201, 'a'), NameProblem::kTooLong, 672},
      {std::string(240, 'b'), NameProblem::kTooLong, 672},
      {Repeated("游", 66), NameProblem::kNone, 0},
      {Repeated("游", 67), NameProblem::kTooLong, 672},
      {"tab\there", NameProblem::kNotAllowed, 621},
      {"line\nbreak", NameProblem::kNotAllowed, 621},
      {"bell\x07", NameProblem::kNotAllowed, 621},
      {"del\x7f", NameProblem::kNotAllowed, 621},
      {"c1 \xC2\x85", NameProblem::kNotAllowed, 621},
      {"latin1 \xE9t\xE9", NameProblem::kNotAllowed, 621},
      {"fuck", NameProblem::kForbiddenWord, 621},
      // Too long comes first: a script cannot name it at all.
      {std::string(198, 's') + "hit", NameProblem::kTooLong, 672},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckName(c.name), c.problem) << c.name;
    // NameProblemText maps each problem to a text number, and kNone maps to 0.
    EXPECT_EQ(NameProblemText(CheckName(c.name)), c.text) << c.name;
  }
}

// FreeName keeps the name if no taken name matches it, and otherwise appends the lowest free "
// (n)" from 2 upward.
TEST(NameRules, ATakenNameGetsTheFirstFreeNumberAndStillFits) {
  SetCurrentLanguage(kLanguageEnglish);
  struct Case {
    std::string name;
    std::vector<std::string> taken;
    std::optional<std::string> free;
  };
  std::vector<std::string> every{"Game"};
  // every holds "Game" and "Game (2)" through "Game (1000)", 1000 names in all, so no free number
  // is left and FreeName must return nullopt.
  for (int n = 2; n <= 1000; ++n) every.push_back("Game (" + std::to_string(n) + ")");
  const std::string longest(200, 'n');
  const std::string chinese = Repeated("游", 66);  // 198 bytes
  // Worked numbers: 200 'n' plus " (2)" would be 204 bytes, so the base is cut to 196; the
  // 198-byte Chinese name plus 4 bytes is 202, so one whole three-byte character is dropped,
  // giving 195 + 4 = 199.
  const Case cases[] = {
      {"Game", {}, "Game"},
      {"Game", {"Profile 1", "game"}, "Game"},  // names differ by their case
      {"Game", {"Game"}, "Game (2)"},
      {"Game", {"Game", "Game (2)", "Game (4)"}, "Game (3)"},
      // Shown alike in either language: the same name.
      {"Profile 1", {"配置方案 1"}, "Profile 1 (2)"},
      {"配置方案 2", {"Profile 2"}, "配置方案 2 (2)"},
      // Cut short by whole characters where the number would pass 200 bytes.
      {longest, {longest}, std::string(196, 'n') + " (2)"},
      {chinese, {chinese}, Repeated("游", 65) + " (2)"},
      {"Game", every, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> free = FreeName(c.name, c.taken, kProfileNamePrefix);
    EXPECT_EQ(free, c.free) << c.name;
    // Each name FreeName returns must itself pass CheckName, so adding a number never makes a name
    // too long.
    if (free) {
      EXPECT_EQ(CheckName(*free), NameProblem::kNone) << *free;
    }
  }
}

}  // namespace
