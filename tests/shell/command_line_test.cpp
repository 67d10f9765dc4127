/*
 * Checks ParseCommandLine against a table of argument lists. Each case gives the expected action;
 * for a valid one it also gives the simulate flag, render folder and request line the result must
 * carry, and for an invalid one it only needs a non-empty error.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParsesEachSwitchAndRejectsTheRest) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string> args;
    A action;
    bool simulate;
    std::string render_dir;
    // Defaults to empty, so cases that are not requests can leave it out. A request joins the
    // switch name without its dashes to its value, so "--light-mode", "3" gives "light-mode 3".
    std::string request = {};
  };
  const Case cases[] = {
      {{}, A::kRun, false, ""},
      {{"--simulate"}, A::kRun, true, ""},
      {{"--version"}, A::kVersion, false, ""},
      {{"--help"}, A::kHelp, false, ""},
      {{"-h"}, A::kHelp, false, ""},
      {{"--quit"}, A::kQuit, false, ""},
      {{"--simulate", "--render-pages", "out"}, A::kRenderPages, true, "out"},
      {{"--render-pages"}, A::kInvalid, false, ""},
      {{"--render-pages", ""}, A::kInvalid, false, ""},
      {{"--quit", "--version"}, A::kInvalid, false, ""},
      {{"--frobnicate"}, A::kInvalid, false, ""},
      {{"simulate"}, A::kInvalid, false, ""},
      {{"--profile", "Game night"}, A::kRequest, false, "", "profile Game night"},
      {{"--list-profiles"}, A::kRequest, false, "", "list-profiles"},
      {{"--light-mode", "3"}, A::kRequest, false, "", "light-mode 3"},
      {{"--brightness", "0"}, A::kRequest, false, "", "brightness 0"},
      {{"--status"}, A::kRequest, false, "", "status"},
      {{"--profile"}, A::kInvalid, false, ""},
      {{"--profile", ""}, A::kInvalid, false, ""},
      {{"--profile", "a\nquit"}, A::kInvalid, false, ""},
      {{"--light-mode", "-1"}, A::kInvalid, false, ""},
      {{"--brightness", "ten"}, A::kInvalid, false, ""},
      {{"--status", "--list-profiles"}, A::kInvalid, false, ""},
      {{"--status", "--quit"}, A::kInvalid, false, ""},
  };
  for (const Case& c : cases) {
    const CommandLine cl = ParseCommandLine(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(cl.action, c.action);
    // An invalid parse is checked only for its message; its other fields are not compared.
    if (c.action == A::kInvalid) {
      EXPECT_FALSE(cl.error.empty());
    } else {
      EXPECT_EQ(cl.simulate, c.simulate);
      EXPECT_EQ(cl.render_dir, c.render_dir);
      EXPECT_EQ(cl.request, c.request);
    }
  }
}
