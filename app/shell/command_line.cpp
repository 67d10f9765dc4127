// Parses the switches of the program's command line.
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "shell/instance_protocol.h"

namespace {

// Options that become a request for the running instance, and whether they take a value.
struct RequestOption {
  std::string_view flag;
  std::string_view verb;
  bool takes_value;
};

// Each flag is matched exactly. Its verb, plus the next argument when takes_value is set, forms
// the request line: "--brightness 5" becomes "brightness 5".
constexpr std::array<RequestOption, 5> kRequestOptions{{
    {"--profile", "profile", true},
    {"--list-profiles", "list-profiles", false},
    {"--light-mode", "light-mode", true},
    {"--brightness", "brightness", true},
    {"--status", "status", false},
}};

// Starts from a fresh CommandLine, so an earlier --simulate or action is dropped along with the
// rest.
CommandLine Invalid(std::string error) {
  CommandLine cl;
  cl.action = CommandLine::Action::kInvalid;
  cl.error = std::move(error);
  return cl;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // kRun means that no action has been named yet. Repeating the same action passes, for example
  // --help --help. A different second action turns the result invalid and returns false, and the
  // caller then stops parsing.
  auto set_action = [&cl](CommandLine::Action a, const std::string& flag) {
    if (cl.action != CommandLine::Action::kRun && cl.action != a) {
      cl.action = CommandLine::Action::kInvalid;
      cl.error = "'" + flag + "' cannot be combined with another action";
      return false;
    }
    cl.action = a;
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      if (!set_action(CommandLine::Action::kHelp, arg)) return cl;
    } else if (arg == "--version") {
      if (!set_action(CommandLine::Action::kVersion, arg)) return cl;
    } else if (arg == "--quit") {
      if (!set_action(CommandLine::Action::kQuit, arg)) return cl;
    } else if (arg == "--simulate") {
      cl.simulate = true;
    } else if (arg == "--render-pages") {
      // The folder is checked before the action, so a trailing --render-pages reports the missing
      // folder instead of a conflict.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return Invalid("'--render-pages' needs a folder");
      }
      if (!set_action(CommandLine::Action::kRenderPages, arg)) return cl;
      // ++i consumes the folder so it is not read as an option; a repeated --render-pages passes
      // set_action, and the later folder replaces the earlier one.
      cl.render_dir = args[++i];
    } else if (const auto* option = std::find_if(
                   kRequestOptions.begin(), kRequestOptions.end(),
                   [&arg](const RequestOption& o) { return o.flag == arg; });
               option != kRequestOptions.end()) {
      std::string line(option->verb);
      if (option->takes_value) {
        if (i + 1 >= args.size()) return Invalid("'" + arg + "' needs a value");
        // The value is taken as given, even one starting with "--": "--profile --status" yields
        // "profile --status", which is left to ParseInstanceRequest.
        line += " " + args[++i];
      }
      // The request is checked in this process, so a malformed one is refused with no instance
      // contacted.
      const ParsedRequest parsed = ParseInstanceRequest(line);
      if (!parsed.request) return Invalid(parsed.error);
      if (!set_action(CommandLine::Action::kRequest, arg)) return cl;
      // set_action lets kRequest repeat, so a second request option, for example --status
      // --status, is caught here by the request already held.
      if (!cl.request.empty()) return Invalid("'" + arg + "' cannot be combined with another action");
      cl.request = line;
    } else {
      // Positional arguments land here too, since the program takes none.
      return Invalid("unknown option '" + arg + "'");
    }
  }
  // No arguments at all leave the action at kRun.
  return cl;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [--simulate]\n"
         "       " +
         program +
         " --quit | --version | --help\n"
         "       " +
         program +
         " --render-pages <folder>\n"
         "       " +
         program +
         " --profile <name> | --list-profiles | --light-mode <n> | --brightness <n> | --status\n"
         "\n"
         "  --simulate              run against a simulated keyboard instead of attached ones\n"
         "  --quit                  ask the running instance to quit\n"
         "  --render-pages <folder> draw every page headless and write them as PNG files\n"
         "  --profile <name>        make a profile current in the running instance\n"
         "  --list-profiles         print the profiles as a JSON array\n"
         "  --light-mode <n>        show light mode n, one the connected keyboard offers\n"
         "  --brightness <n>        set the current light mode's brightness\n"
         "  --status                print keyboard, profile and light mode as one line of JSON\n"
         "  --version               print the program version and exit\n"
         "  --help                  print this text and exit\n";
}
