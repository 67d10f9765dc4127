// The name rules the profile list and the macro list share: the words no
// name may contain, and how a stored name is shown in the current language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when the name, lower-cased (ASCII letters), contains one of the
// fifteen forbidden words anywhere.
bool ContainsForbiddenName(std::string_view name);

// Why a name cannot be given to a profile or a macro, wherever it comes from.
enum class NameProblem { kNone, kEmpty, kForbidden };
NameProblem CheckListName(std::string_view name);

// The refusal a session gives a name (its Result's kEmptyName or kForbiddenName); nothing for a
// name it may take.
template <typename Result>
std::optional<Result> NameRefusal(std::string_view name) {
  switch (CheckListName(name)) {
    case NameProblem::kEmpty:
      return Result::kEmptyName;
    case NameProblem::kForbidden:
      return Result::kForbiddenName;
    case NameProblem::kNone:
      break;
  }
  return std::nullopt;
}

// The prefix a default name starts with in each language, and the language
// text that replaces it in the other one.
struct DefaultNamePrefix {
  std::string_view english;  // "Profile", "Macro"
  std::string_view chinese;  // "配置方案", "宏"
  int text;                  // 65, 331
};

inline constexpr DefaultNamePrefix kProfileNamePrefix{"Profile", "配置方案", 65};
inline constexpr DefaultNamePrefix kMacroNamePrefix{"Macro", "宏", 331};

// The stored name as the lists show it: a name that starts with the other
// language's prefix gets the current language's text in its place; any
// other name is shown as stored.
std::string DisplayName(std::string_view stored, const DefaultNamePrefix& prefix);

// The first "<base> n" (n = 1 ... 1000) whose shown name none of `stored_names` shows;
// nothing when every one is taken.
std::optional<std::string> UniqueDefaultName(const std::string& base,
                                             const std::vector<std::string>& stored_names,
                                             const DefaultNamePrefix& prefix);
