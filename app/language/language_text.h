// The program's user-visible texts, looked up by number (or by control
// identifier) in the language file of the current program language. The
// texts of the file last read are kept while the file stays the same on disk
// (a page build looks up hundreds of texts); a changed language or file
// takes effect at the next lookup.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The one section every text lives in.
inline constexpr std::string_view kTextSection = "KB.DIALOG";

// Texts longer than this many characters are cut.
inline constexpr std::size_t kMaxTextLength = 259;

// "<program folder>language/<language>.lan".
std::string LanguageFilePath(int language);

// The text, or the empty string when the file, the section or the key is
// missing. Safe from any thread.
std::string LoadText(std::string_view section, int number);
std::string LoadText(std::string_view section, std::string_view key);

// LoadText in the one section: how every page looks its texts up.
std::string Text(int number);
std::string Text(std::string_view key);

// The same lookup in a given file.
std::string LoadTextFrom(const std::string& path, std::string_view section, std::string_view key);

// `text` with each "%s" replaced by the next of `values` in order (a file
// name, a list of keys); a "%s" beyond the values is dropped.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);
