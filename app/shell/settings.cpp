// Settings stored as an INI file. The program's values live in section
// "settings"; names are matched ignoring ASCII case, as registry value names
// are. A write changes the one line of its value and keeps every other line,
// since the file is the user's too.
#include "shell/settings.h"

#include <algorithm>

#include "QorUI/text.h"
#include "language/ini_reader.h"

namespace {

constexpr std::string_view kSection = "settings";

// `text` with `key` of `section` set to `value`: the first line that the
// reader takes for that key gets the new value after its '=', and a key
// that is not there yet goes after the section's last value (a missing
// section is added at the end). Lines are read as ForEachIniEntry reads them.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
  std::string_view current;
  bool seen = false;    // the first section of that name was reached
  bool inside = false;  // and the lines read now belong to it
  std::size_t insert_at = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t eol = std::min(text.find('\n', start), text.size());
    const std::size_t end = std::min(eol + 1, text.size());
    const std::string_view line = TrimIniBlanks(text.substr(start, eol - start));
    const std::size_t eq = line.find('=');
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      current =
          TrimIniBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      inside = !seen && text::EqualsIgnoreAsciiCase(current, section);
      if (inside) insert_at = end;
      seen = seen || inside;
    } else if (!line.empty() && line.front() != ';' && eq != std::string_view::npos &&
               text::EqualsIgnoreAsciiCase(current, section)) {
      if (text::EqualsIgnoreAsciiCase(TrimIniBlanks(line.substr(0, eq)), key)) {
        const std::size_t value_start = text.find('=', start) + 1;
        std::size_t value_end = eol;
        if (value_end > value_start && text[value_end - 1] == '\r') --value_end;
        return std::string(text.substr(0, value_start)) + std::string(value) +
               std::string(text.substr(value_end));
      }
      if (inside) insert_at = end;
    }
    start = end;
  }
  const std::string entry = std::string(key) + "=" + std::string(value) + "\n";
  std::string out(text);
  if (seen) {
    if (insert_at > 0 && out[insert_at - 1] != '\n') out.insert(insert_at++, "\n");
    return out.insert(insert_at, entry);
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out + "[" + std::string(section) + "]\n" + entry;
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

std::optional<int> Settings::ReadLanguageSetting() {
  std::string contents;
  switch (Open(contents)) {
    case Opened::kOpened:
      return text::ParseDecimal(ValueOf(contents, "LCID"));
    case Opened::kCreated:
      return 0;
    case Opened::kFailed:
      break;
  }
  return std::nullopt;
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
  return m_backend.Write(WithValue(DecodeIniBytes(contents), kSection, name, value));
}
