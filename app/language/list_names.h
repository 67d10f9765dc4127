// How the profile list and the macro list show a stored name in the current
// language (the rules a new name must meet are in keys/name_rules.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// True when one of `stored_names` is shown as `name` is: names are told apart as the lists show
// them, so "Profile 1" and "配置方案 1" are the same name in either language.
bool ShownNameTaken(std::string_view name, const std::vector<std::string>& stored_names,
                    const DefaultNamePrefix& prefix);

// The first "<base> n" (n = 1 ... 1000) whose shown name none of `stored_names` shows;
// nothing when every one is taken.
std::optional<std::string> UniqueDefaultName(const std::string& base,
                                             const std::vector<std::string>& stored_names,
                                             const DefaultNamePrefix& prefix);
