// Default names read in the current language.
#include "language/list_names.h"

#include <algorithm>

#include "language/current_language.h"
#include "language/language_text.h"

namespace {

// Default names count up to this number.
constexpr int kMaxNameNumber = 1000;

}  // namespace

std::string DisplayName(std::string_view stored, const DefaultNamePrefix& prefix) {
  // Only Chinese and English have an "other" prefix. For any other language, `other` stays empty
  // and the stored name is shown unchanged.
  const int language = CurrentLanguage();
  std::string_view other;
  if (language == kLanguageChinese) other = prefix.english;
  if (language == kLanguageEnglish) other = prefix.chinese;
  if (other.empty() || !stored.starts_with(other)) return std::string(stored);
  // In English, stored "配置方案 3" becomes text 65 followed by " 3".
  return LoadText(kTextSection, prefix.text) + std::string(stored.substr(other.size()));
}

bool ShownNameTaken(std::string_view name, const std::vector<std::string>& stored_names,
                    const DefaultNamePrefix& prefix) {
  // Names are compared as shown, so names stored in either language's form collide.
  const std::string shown = DisplayName(name, prefix);
  return std::any_of(stored_names.begin(), stored_names.end(), [&](const std::string& stored) {
    return DisplayName(stored, prefix) == shown;
  });
}

std::optional<std::string> UniqueDefaultName(const std::string& base,
                                             const std::vector<std::string>& stored_names,
                                             const DefaultNamePrefix& prefix) {
  std::vector<std::string> shown;
  shown.reserve(stored_names.size());
  // Shown forms are computed once, not once per candidate number.
  for (const std::string& name : stored_names) shown.push_back(DisplayName(name, prefix));
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    std::string name = base + " " + std::to_string(n);
    // The candidate also goes through DisplayName, since `base` may itself start with the other
    // language's prefix.
    if (std::find(shown.begin(), shown.end(), DisplayName(name, prefix)) == shown.end())
      return name;
  }
  // Reached only when all 1000 candidates are already shown by a stored name.
  return std::nullopt;
}
