// Parses and checks request lines and forms and reads answer lines.
#include "shell/instance_protocol.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "keys/name_rules.h"

namespace {

using Verb = InstanceRequest::Verb;

// The kind of value that may follow the verb: nothing, a profile name that CheckName judges, or a
// decimal number from 0 to kMaxRequestNumber.
enum class Argument { kNone, kName, kNumber };

struct VerbInfo {
  std::string_view word;
  Verb verb;
  Argument argument;
};

// ParseInstanceRequest takes the first entry whose word equals the request's first word, and
// InstanceRequestVerbs lists the words in this order; the array's size must equal the number of
// entries.
constexpr std::array<VerbInfo, 9> kVerbs{{
    {"activate", Verb::kActivate, Argument::kNone},
    {"quit", Verb::kQuit, Argument::kNone},
    {"profile", Verb::kProfile, Argument::kName},
    {"list-profiles", Verb::kListProfiles, Argument::kNone},
    {"light-mode", Verb::kLightMode, Argument::kNumber},
    {"brightness", Verb::kBrightness, Argument::kNumber},
    {"status", Verb::kStatus, Argument::kNone},
    {"sim-unplug", Verb::kSimUnplug, Argument::kNone},
    {"sim-plug", Verb::kSimPlug, Argument::kNone},
}};

// A refusal carries no request, only the message the caller prints as it is.
ParsedRequest Refused(std::string error) {
  return {std::nullopt, std::move(error)};
}

}  // namespace

// The word is everything before the first space and the argument everything after it, further
// spaces included, so "profile My Games" names the profile "My Games". An empty line or an unknown
// word ends in "unknown request".
ParsedRequest ParseInstanceRequest(std::string_view line) {
  const std::size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  const bool has_argument = space != std::string_view::npos;
  const std::string_view argument = has_argument ? line.substr(space + 1) : std::string_view{};
  for (const VerbInfo& info : kVerbs) {
    if (info.word != word) continue;
    const std::string what = "'" + std::string(word) + "'";
    InstanceRequest request{info.verb, {}, 0};
    switch (info.argument) {
      case Argument::kNone:
        // Even an empty value counts here: "quit " with a trailing space is refused.
        if (has_argument) return Refused(what + " takes no value");
        return {request, {}};
      case Argument::kName:
        // The rules of the window's names: what they refuse no profile can be called.
        switch (CheckName(argument)) {
          case NameProblem::kEmpty:
            return Refused(what + " needs a profile name");
          case NameProblem::kTooLong:
            return Refused("a profile name has at most " + std::to_string(kMaxNameBytes) +
                           " bytes");
          case NameProblem::kNotAllowed:
            return Refused(
                "a profile name cannot hold control characters or bytes that are "
                "not UTF-8");
          // A name that CheckName reports as kForbiddenWord is still accepted at this point.
          case NameProblem::kNone:
          case NameProblem::kForbiddenWord:
            break;
        }
        request.name = std::string(argument);
        return {request, {}};
      case Argument::kNumber: {
        int value = -1;
        const auto [end, error] =
            std::from_chars(argument.data(), argument.data() + argument.size(), value);
        // from_chars would take a leading minus, so a sign is refused first, and the whole
        // argument must be digits: "50" gives 50, while "12x" and "" are refused. A number too
        // large for int fails in from_chars and is refused too.
        const bool digits_only = !argument.empty() && argument.front() != '-' &&
                                 argument.front() != '+' && error == std::errc{} &&
                                 end == argument.data() + argument.size();
        if (!digits_only || value > kMaxRequestNumber)
          return Refused(what + " needs a whole number from 0 to " +
                         std::to_string(kMaxRequestNumber) + ", not '" + std::string(argument) +
                         "'");
        request.number = value;
        return {request, {}};
      }
    }
  }
  return Refused("unknown request '" + std::string(word) + "'");
}

const std::vector<std::string>& InstanceRequestVerbs() {
  // Built from kVerbs on the first call and kept after that.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list;
    for (const VerbInfo& info : kVerbs) list.emplace_back(info.word);
    return list;
  }();
  return words;
}

std::string OkAnswer(std::string_view text) {
  // DecodeAnswer turns "ok" back into empty text and "ok <text>" into the text.
  return text.empty() ? "ok" : "ok " + std::string(text);
}

std::string ErrorAnswer(int exit_code, std::string_view message) {
  std::string flat(message);
  // Line breaks become spaces so the answer stays on one line: "a\nb" is sent as "a b".
  for (char& c : flat) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return "error " + std::to_string(exit_code) + " " + flat;
}

DecodedAnswer DecodeAnswer(std::string_view line) {
  if (line == "ok") return {0, {}};
  if (line.starts_with("ok ")) return {0, std::string(line.substr(3))};
  if (line.starts_with("error ")) {
    const std::string_view rest = line.substr(6);
    int code = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // Only a positive code followed by a space is accepted: "error 2 refused" gives 2 and
    // "refused", while "error 2" and "error 0 x" fall through.
    if (error == std::errc{} && code > 0 && end < rest.data() + rest.size() && *end == ' ')
      return {code, std::string(end + 1, rest.data() + rest.size())};
  }
  // Any other line counts as an error of the instance, with exit code kExitNoInstance and the line
  // quoted.
  return {kExitNoInstance, "the running instance answered '" + std::string(line) + "'"};
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}
