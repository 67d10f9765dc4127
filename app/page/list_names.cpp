// The forbidden words are insults: a name is shown in lists, tips and
// exported files, so these are refused wherever a user names something.
// They are chosen so that ordinary words rarely contain them.
#include "page/list_names.h"

#include <array>

#include "QorUI/text.h"
#include "language/current_language.h"
#include "language/language_text.h"

namespace {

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
