// Language file lookups.
#include "language/language_text.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "QorUI/text.h"
#include "language/current_language.h"
#include "language/ini_reader.h"
#include "platform/environment.h"
#include "platform/file_io.h"

namespace {
// Language files are a few tens of kilobytes; anything huge is not one.
constexpr std::size_t kMaxLanguageFileBytes = 4u << 20;

// The values of the language file last read, by section and key in lower case, the first of
// repeated keys kept. Each lookup compares the file's stamp, so it reads the file again only
// when another file is asked for or the file changed.
class LanguageFileTexts {
 public:
  std::optional<std::string> Find(const std::string& path, std::string_view section,
                                  std::string_view key) {
    const std::optional<FileStamp> stamp = GetFileStamp(path);
    std::lock_guard lock(m_texts_lock);
    if (!stamp || path != m_path || stamp != m_stamp) Read(path, stamp);
    const auto found = m_values.find(Name(section, key));
    if (found == m_values.end()) return std::nullopt;
    return found->second;
  }

 private:
  static std::string Name(std::string_view section, std::string_view key) {
    std::string name = text::AsciiLower(section);
    name += '\n';
    name += text::AsciiLower(key);
    return name;
  }

  void Read(const std::string& path, const std::optional<FileStamp>& stamp) {
    m_values.clear();
    std::string bytes;
    const bool read = ReadWholeFile(path, kMaxLanguageFileBytes, bytes) == FileReadStatus::kOk;
    // A file that could not be read is tried again at the next lookup.
    m_path = read ? path : std::string();
    m_stamp = read ? stamp : std::nullopt;
    if (!read) return;
    ForEachIniEntry(DecodeIniBytes(bytes),
                    [this](std::string_view section, std::string_view key, std::string_view value) {
                      m_values.try_emplace(Name(section, key), value);
                      return true;
                    });
  }

  std::mutex m_texts_lock;  // guards everything below
  std::string m_path;
  std::optional<FileStamp> m_stamp;
  std::unordered_map<std::string, std::string> m_values;
};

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
  static LanguageFileTexts texts;
  const std::optional<std::string> value = texts.Find(path, section, key);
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

std::string Text(int number) {
  return LoadText(kTextSection, number);
}

std::string Text(std::string_view key) {
  return LoadText(kTextSection, key);
}
