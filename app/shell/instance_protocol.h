// The lines later starts send to the running instance and the lines it
// answers with. A request is a verb and at most one argument after one
// space; an answer is "ok", "ok <text>" or "error <exit code> <message>".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Light mode numbers and brightness values a request may carry.
inline constexpr int kMaxRequestNumber = 9999;

// Exit codes of a command for the running instance.
inline constexpr int kExitNoInstance = 1;
inline constexpr int kExitRefused = 2;

struct InstanceRequest {
  enum class Verb {
    kActivate,
    kQuit,
    kProfile,
    kListProfiles,
    kLightMode,
    kBrightness,
    kStatus,
    kSimUnplug,  // a --simulate run: its simulated keyboards are unplugged
    kSimPlug,    // and plugged in again
  };

  Verb verb = Verb::kActivate;
  std::string name;  // kProfile
  int number = 0;    // kLightMode, kBrightness

  bool operator==(const InstanceRequest&) const = default;
};

struct ParsedRequest {
  std::optional<InstanceRequest> request;
  std::string error;  // when there is no request: what was wrong, ready to print
};

// The one validation of a request line, used before sending and on arrival.
ParsedRequest ParseInstanceRequest(std::string_view line);
// The words that begin the request lines the instance answers.
const std::vector<std::string>& InstanceRequestVerbs();

std::string OkAnswer(std::string_view text);
std::string ErrorAnswer(int exit_code, std::string_view message);

struct DecodedAnswer {
  int exit_code = 0;
  std::string text;  // printed on stdout for 0, on stderr otherwise
};
// An answer line that follows neither form counts as an error of the instance.
DecodedAnswer DecodeAnswer(std::string_view line);

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);
