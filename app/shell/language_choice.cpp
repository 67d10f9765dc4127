// Language choice from the settings and the locale.
#include "shell/language_choice.h"

#include "language/current_language.h"

int LanguageFromLocale(const Environment& env) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = env(variable);
    if (!value || value->empty()) continue;
    return value->starts_with("zh_CN") || value->starts_with("zh_Hans") ? kLanguageChinese
                                                                        : kLanguageEnglish;
  }
  return kLanguageEnglish;
}

int ChooseLanguage(Settings& settings, const Environment& env, std::string* problem) {
  if (problem) problem->clear();
  const std::optional<int> stored = settings.ReadLanguageSetting();
  if (stored == kLanguageEnglish || stored == kLanguageChinese) return *stored;
  const int language = LanguageFromLocale(env);
  if (stored) {
    // Not stored (a read-only settings file): the next start takes the locale's again.
    static_cast<void>(settings.WriteLanguageSetting(language));
  } else if (problem) {
    *problem = settings.ReadProblem();
    if (problem->empty()) *problem = "the settings cannot be read";
  }
  return language;
}
