// The rules a name the user gives a profile or a macro must meet, wherever
// it comes from: typed into a list, or taken from an imported file's name.
// A name is shown in lists, tips and messages, written into exported files
// and sent by `tervane --profile`, so it must fit all of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DefaultNamePrefix;

// The longest name in bytes: what a request to the running instance may
// carry, so every profile can be chosen from a script.
inline constexpr std::size_t kMaxNameBytes = 200;

enum class NameProblem {
  kNone,
  kEmpty,
  kTooLong,        // more than kMaxNameBytes
  kNotAllowed,     // a control character, or bytes that are not UTF-8
  kForbiddenWord,  // see ContainsForbiddenName
};

// What is wrong with `name`, the first rule it breaks in the order above.
NameProblem CheckName(std::string_view name);

// The language text that tells the user what is wrong (kNone: 0).
int NameProblemText(NameProblem problem);

// `name` itself when no name of `taken` is shown as it is (ShownNameTaken), otherwise the first
// free "name (n)" for n = 2, 3, ..., with `name` cut short where "name (n)" would pass
// kMaxNameBytes. Nothing when none up to n = 1000 is free. `name` meets CheckName.
std::optional<std::string> FreeName(const std::string& name, const std::vector<std::string>& taken,
                                    const DefaultNamePrefix& prefix);

// True when the name, lower-cased (ASCII letters), contains one of the
// fifteen forbidden words anywhere.
bool ContainsForbiddenName(std::string_view name);
