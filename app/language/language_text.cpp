// Language file lookups.
#include "language/language_text.h"

#include "QorUI/text.h"
#include "language/current_language.h"
#include "language/ini_reader.h"
#include "platform/environment.h"
#include "platform/file_io.h"

namespace {
// Language files are a few tens of kilobytes; anything huge is not one.
constexpr std::size_t kMaxLanguageFileBytes = 4u << 20;
}  // namespace

std::string LanguageFilePath(int language) {
  return GetModuleDirectory() + "language/" + std::to_string(language) + ".lan";
}

std::string LoadText(std::string_view section, int number) {
  return LoadText(section, std::to_string(number));
}

std::string LoadText(std::string_view section, std::string_view key) {
  return LoadTextFrom(LanguageFilePath(CurrentLanguage()), section, key);
}

std::string LoadTextFrom(const std::string& path, std::string_view section, std::string_view key) {
  std::string bytes;
  if (ReadWholeFile(path, kMaxLanguageFileBytes, bytes) != FileReadStatus::kOk) return {};
  const auto value = FindIniValue(DecodeIniBytes(bytes), section, key);
  return value ? text::Truncate(*value, kMaxTextLength) : std::string();
}

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  auto value = values.begin();
  for (std::size_t at = 0;;) {
    const std::size_t mark = text.find("%s", at);
    out += text.substr(at, mark == std::string_view::npos ? mark : mark - at);
    if (mark == std::string_view::npos) return out;
    if (value != values.end()) out += *value++;
    at = mark + 2;
  }
}
