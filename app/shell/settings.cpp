// Settings stored as an INI file with one section. Names are matched
// ignoring ASCII case, as registry value names are.
#include "shell/settings.h"

#include <utility>
#include <vector>

#include "QorUI/text.h"
#include "language/current_language.h"
#include "language/ini_reader.h"

namespace {

constexpr std::string_view kSection = "settings";

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(std::string_view contents) {
  Entries entries;
  ForEachIniEntry(DecodeIniBytes(contents),
                  [&](std::string_view section, std::string_view key, std::string_view value) {
                    if (text::EqualsIgnoreAsciiCase(section, kSection)) {
                      entries.emplace_back(std::string(key), std::string(value));
                    }
                    return true;
                  });
  return entries;
}

std::string Serialised(const Entries& entries) {
  std::string out = "[" + std::string(kSection) + "]\n";
  for (const auto& [key, value] : entries) out += key + "=" + value + "\n";
  return out;
}

std::string ValueOf(std::string_view contents, std::string_view name) {
  return FindIniValue(DecodeIniBytes(contents), kSection, name).value_or("");
}

// A value must stay on its line to read back as written.
bool FitsOnOneLine(std::string_view s) {
  return s.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

Settings::Opened Settings::Open(std::string& contents) {
  switch (m_backend.Read(contents)) {
    case SettingsReadStatus::kRead:
      return Opened::kOpened;
    case SettingsReadStatus::kMissing:
      contents.clear();
      return m_backend.Create() ? Opened::kCreated : Opened::kFailed;
    case SettingsReadStatus::kFailed:
      break;
  }
  return Opened::kFailed;
}

int Settings::ReadLanguageSetting() {
  std::string contents;
  switch (Open(contents)) {
    case Opened::kOpened:
      return text::ParseDecimal(ValueOf(contents, "LCID"));
    case Opened::kCreated:
      return 0;
    case Opened::kFailed:
      break;
  }
  return kLanguageChinese;
}

bool Settings::WriteLanguageSetting(int language) {
  return WriteSettingString("LCID", std::to_string(language));
}

int Settings::ReadSettingInt(std::string_view name) {
  std::string contents;
  return Open(contents) == Opened::kOpened ? text::ParseDecimal(ValueOf(contents, name)) : 0;
}

std::optional<std::string> Settings::ReadSettingString(std::string_view name) {
  std::string contents;
  if (Open(contents) != Opened::kOpened) return std::nullopt;
  return FindIniValue(DecodeIniBytes(contents), kSection, name);
}

bool Settings::WriteSettingString(std::string_view name, std::string_view value) {
  std::string contents;
  if (Open(contents) == Opened::kFailed || !FitsOnOneLine(value) || !FitsOnOneLine(name)) {
    return false;
  }
  Entries entries = EntriesOf(contents);
  bool replaced = false;
  for (auto& [key, stored] : entries) {
    if (text::EqualsIgnoreAsciiCase(key, name)) {
      stored = value;
      replaced = true;
      break;
    }
  }
  if (!replaced) entries.emplace_back(std::string(name), std::string(value));
  return m_backend.Write(Serialised(entries));
}
