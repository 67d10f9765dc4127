// The rules a name the user gives a profile or a macro must meet, wherever
// it comes from: typed into a list, or taken from an imported file's name.
// A name is shown in lists, tips and messages, written into exported files
// and sent by `tervane --profile`, so it must fit all of them.
#pragma once

#include <cstddef>
#include <string_view>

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

// True when the name, lower-cased (ASCII letters), contains one of the
// fifteen forbidden words anywhere.
bool ContainsForbiddenName(std::string_view name);
