// INI decoding and lookup.
#include "language/ini_reader.h"

#include "QorUI/text.h"

namespace {

// Removes the quotes only when the first and last characters are the same quote. A lone '"' (size
// 1) or "'a\"" stays as it is.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::string_view TrimIniBlanks(std::string_view s) {
  const auto blank = [](char c) {
    // '\n' is not a blank because lines are split on it. '\r' removes the ends of CRLF lines.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string DecodeIniBytes(std::string_view bytes) {
  std::string out;
  // A UTF-16 mark says which byte order follows: FF FE is little-endian and FE FF is big-endian
  // (second argument true).
  if (bytes.starts_with("\xFF\xFE")) {
    out = text::DecodeUtf16(bytes.substr(2), false);
  } else if (bytes.starts_with("\xFE\xFF")) {
    out = text::DecodeUtf16(bytes.substr(2), true);
  } else {
    // The UTF-8 mark is dropped before the validity check, so it never reaches a value.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    out = text::IsValidUtf8(bytes) ? std::string(bytes)
                                   : text::FromCodePoints(text::ToCodePoints(bytes));
  }
  // A NUL ends a value for the Windows reader; here it would only hide text.
  std::erase(out, '\0');
  return out;
}

void ForEachIniEntry(std::string_view text, const IniVisitor& visit) {
  std::string_view section;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view line = TrimIniBlanks(text.substr(0, eol));
    // A last line without '\n' (eol is npos) is taken whole and ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // "[ab]" gives close = 3 and section "ab". A '[' line with no ']' takes the rest of the line
      // as the section name.
      section =
          TrimIniBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      continue;
    }
    // Only the first '=' splits, so "a=b=c" has key "a" and value "b=c". Lines with no '=' are
    // ignored.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!visit(section, TrimIniBlanks(line.substr(0, eq)),
               Unquoted(TrimIniBlanks(line.substr(eq + 1)))))
      return;
  }
}

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  std::optional<std::string> found;
  ForEachIniEntry(text, [&](std::string_view s, std::string_view k, std::string_view v) {
    if (!text::EqualsIgnoreAsciiCase(s, section) || !text::EqualsIgnoreAsciiCase(k, key)) {
      return true;
    }
    found = std::string(v);
    // Returning false stops the walk at the first match, so the first of repeated keys wins.
    return false;
  });
  return found;
}
