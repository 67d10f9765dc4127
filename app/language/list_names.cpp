// The forbidden words are insults: a name is shown in lists, tips and
// exported files, so these are refused wherever a user names something.
// They are chosen so that ordinary words rarely contain them.
#include "language/list_names.h"

#include <algorithm>
#include <array>

#include "QorUI/text.h"
#include "language/current_language.h"
#include "language/language_text.h"

namespace {

// Default names count up to this number.
constexpr int kMaxNameNumber = 1000;

constexpr std::array<std::string_view, 15> kForbiddenNames = {
    "fuck", "shit", "cunt", "twat", "wank", "piss",
    "傻逼", "他妈", "婊子", "贱人", "屌", "鸡巴", "王八", "操你", "滚蛋",
};

}  // namespace

bool ContainsForbiddenName(std::string_view name) {
  const std::string lowered = text::AsciiLower(name);
  for (std::string_view word : kForbiddenNames) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

std::string DisplayName(std::string_view stored, const DefaultNamePrefix& prefix) {
  const int language = CurrentLanguage();
  std::string_view other;
  if (language == kLanguageChinese) other = prefix.english;
  if (language == kLanguageEnglish) other = prefix.chinese;
  if (other.empty() || !stored.starts_with(other)) return std::string(stored);
  return LoadText(kTextSection, prefix.text) + std::string(stored.substr(other.size()));
}

NameProblem CheckListName(std::string_view name) {
  if (name.empty()) return NameProblem::kEmpty;
  if (ContainsForbiddenName(name)) return NameProblem::kForbidden;
  return NameProblem::kNone;
}

std::optional<std::string> UniqueDefaultName(const std::string& base,
                                             const std::vector<std::string>& stored_names,
                                             const DefaultNamePrefix& prefix) {
  std::vector<std::string> shown;
  shown.reserve(stored_names.size());
  for (const std::string& name : stored_names) shown.push_back(DisplayName(name, prefix));
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    std::string name = base + " " + std::to_string(n);
    if (std::find(shown.begin(), shown.end(), DisplayName(name, prefix)) == shown.end())
      return name;
  }
  return std::nullopt;
}
