/*
 * Checks the one-line protocol a second launch uses to talk to the running instance.
 * ParseInstanceRequest must turn a request line into a verb with at most a name or a number, or
 * refuse it with an error text, before anything acts on it. OkAnswer and ErrorAnswer build answer
 * lines that DecodeAnswer turns back into an exit code and a text. JsonString escapes the strings
 * put into answers.
 */
#include "shell/instance_protocol.h"

#include <gtest/gtest.h>

#include "keys/name_rules.h"

namespace {

using Verb = InstanceRequest::Verb;

// Each case pairs a line with the request it must give, and nullopt means the line must be
// refused. Verbs match exactly, so "Status" is refused, and so is a trailing blank after "status".
TEST(InstanceProtocol, RequestLinesAreCheckedBeforeAnythingIsDone) {
  struct Case {
    std::string line;
    std::optional<InstanceRequest> request;
  };
  // The name limit is tested at its edge: kMaxNameBytes bytes pass and one more is refused. Tabs,
  // carriage returns, a C1 control and bytes that are not UTF-8 are refused as well.
  const std::string longest(kMaxNameBytes, 'n');
  // Numbers take only plain digits, so a sign, a suffix or a second number is refused. Brightness
  // stops at 9999, so 10000 and a 20-digit value too big for an int are both refused.
  const Case cases[] = {
      {"activate", InstanceRequest{Verb::kActivate, {}, 0}},
      {"quit", InstanceRequest{Verb::kQuit, {}, 0}},
      {"status", InstanceRequest{Verb::kStatus, {}, 0}},
      {"list-profiles", InstanceRequest{Verb::kListProfiles, {}, 0}},
      {"profile Game night", InstanceRequest{Verb::kProfile, "Game night", 0}},
      {"profile 配置 1", InstanceRequest{Verb::kProfile, "配置 1", 0}},
      {"profile " + longest, InstanceRequest{Verb::kProfile, longest, 0}},
      {"light-mode 0", InstanceRequest{Verb::kLightMode, {}, 0}},
      {"light-mode 12", InstanceRequest{Verb::kLightMode, {}, 12}},
      {"brightness 9999", InstanceRequest{Verb::kBrightness, {}, 9999}},
      {"sim-unplug", InstanceRequest{Verb::kSimUnplug, {}, 0}},
      {"sim-plug", InstanceRequest{Verb::kSimPlug, {}, 0}},
      // Arguments that are missing, surplus, too long or not what they must be.
      {"quit now", std::nullopt},
      {"status ", std::nullopt},
      {"sim-plug 1", std::nullopt},
      {"profile", std::nullopt},
      {"profile ", std::nullopt},
      {"profile " + longest + "n", std::nullopt},
      {"profile a\tb", std::nullopt},
      {"profile a\rb", std::nullopt},
      {"profile a\xC2\x85"
       "b",
       std::nullopt},                  // a C1 control, as the window refuses it
      {"profile \xFF", std::nullopt},  // no UTF-8
      {"light-mode", std::nullopt},
      {"light-mode -1", std::nullopt},
      {"light-mode +1", std::nullopt},
      {"light-mode 1x", std::nullopt},
      {"light-mode 1 2", std::nullopt},
      {"brightness 10000", std::nullopt},
      {"brightness 99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"rm -rf", std::nullopt},
      {"Status", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedRequest parsed = ParseInstanceRequest(c.line);
    EXPECT_EQ(parsed.request, c.request);
    // A refusal must carry an error text and an accepted line must carry none. Streaming the error
    // shows it when this check fails.
    EXPECT_EQ(parsed.error.empty(), c.request.has_value()) << parsed.error;
  }
}

TEST(InstanceProtocol, AnswersKeepToOneLineAndDecodeToTheirExitCodes) {
  struct Case {
    std::string line;
    int exit_code;
    std::string text;
  };
  // ErrorAnswer turns a newline in its text into a space, so "two\nlines" decodes as "two lines".
  // Lines not in the expected form decode to exit code 1 with the line quoted, and "error 0" is
  // not taken as success.
  const Case cases[] = {
      {OkAnswer(""), 0, ""},
      {OkAnswer("[\"a\"]"), 0, "[\"a\"]"},
      {ErrorAnswer(2, "there is no profile named \"x\""), 2, "there is no profile named \"x\""},
      {ErrorAnswer(2, "two\nlines"), 2, "two lines"},
      // What an instance of another build might say is never taken for success.
      {"okay", 1, "the running instance answered 'okay'"},
      {"error two words", 1, "the running instance answered 'error two words'"},
      {"error 0 fine", 1, "the running instance answered 'error 0 fine'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each answer line, whether built here or foreign, must hold no newline, since one line is one
    // answer.
    EXPECT_EQ(c.line.find('\n'), std::string::npos);
    const DecodedAnswer decoded = DecodeAnswer(c.line);
    EXPECT_EQ(decoded.exit_code, c.exit_code);
    EXPECT_EQ(decoded.text, c.text);
  }
}

TEST(InstanceProtocol, JsonStringsEscapeWhatWouldBreakThem) {
  EXPECT_EQ(JsonString("plain 名"), "\"plain 名\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString(std::string("t\tn\n\x01", 5)), "\"t\\u0009n\\u000a\\u0001\"");
}

}  // namespace
