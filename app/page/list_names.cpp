// Default names read in the current language.
#include "page/list_names.h"

#include "language/current_language.h"
#include "language/language_text.h"

// A stored name that begins with the other language's default prefix gets that prefix replaced by
// text `prefix.text` in the current language; in any other language, or without that prefix, the
// name is returned unchanged.
std::string DisplayName(std::string_view stored, const DefaultNamePrefix& prefix) {
  const int language = CurrentLanguage();
  std::string_view other;
  if (language == kLanguageChinese) other = prefix.english;
  if (language == kLanguageEnglish) other = prefix.chinese;
  if (other.empty() || !stored.starts_with(other)) return std::string(stored);
  return LoadText(kTextSection, prefix.text) + std::string(stored.substr(other.size()));
}
