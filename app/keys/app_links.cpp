// Parsing, writing and matching the `app` column's application ids.
#include "keys/app_links.h"

#include <algorithm>

namespace {

// Only ASCII letters are folded. Other bytes are compared unchanged, so the locale plays no part.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A newline is not blank here, because it separates ids in ParseAppLinks.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::any_of(ids.begin(), ids.end(),
                     [&id](const std::string& other) { return SameAppId(other, id); });
}

// Appends `id` unless it is empty or there already.
void AddId(std::vector<std::string>& ids, std::string id) {
  // Trimming happens before the duplicate check, so " a " and "A" count as the same id.
  id = Trimmed(id);
  if (!id.empty() && !Contains(ids, id)) ids.push_back(std::move(id));
}

}  // namespace

// The lengths are compared first so that std::equal never reads past the end of b.
bool SameAppId(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::vector<std::string> ParseAppLinks(const std::string& app) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  // The `<=` makes the loop read the segment after the last newline. An empty string yields one
  // empty segment, which AddId drops. For example, "a\n\nB\nA" parses to {"a","B"}.
  while (start <= app.size()) {
    std::size_t end = app.find('\n', start);
    if (end == std::string::npos) end = app.size();
    AddId(ids, app.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

// This trims and removes duplicates before joining with '\n', so parsing the result gives back the
// kept ids. An empty list formats as an empty string.
std::string FormatAppLinks(const std::vector<std::string>& ids) {
  std::vector<std::string> kept;
  for (const std::string& id : ids) AddId(kept, id);
  std::string app;
  for (const std::string& id : kept) {
    if (!app.empty()) app += '\n';
    app += id;
  }
  return app;
}

// The first profile in vector order that links the id wins. The result is 0 for an empty id or
// when no profile links it.
int LinkedProfile(const std::vector<ProfileRow>& profiles, const std::string& app_id) {
  if (app_id.empty()) return 0;
  for (const ProfileRow& row : profiles) {
    if (Contains(ParseAppLinks(row.app), app_id)) return row.profile;
  }
  return 0;
}

// This returns (profile, new app text) pairs only for profiles whose text changes. For example,
// with profile 1 "a\nb" and profile 2 "c", relinking 2 to {"A","c"} gives (1,"b") and (2,"A\nc").
std::vector<std::pair<int, std::string>> RelinkApps(const std::vector<ProfileRow>& profiles,
                                                    int profile,
                                                    const std::vector<std::string>& ids) {
  std::vector<std::pair<int, std::string>> changes;
  for (const ProfileRow& row : profiles) {
    if (row.profile == profile) {
      // The formatted text is compared with the stored text, so ids that differ only in spacing or
      // order of duplicates produce no change for this profile.
      if (std::string app = FormatAppLinks(ids); app != row.app)
        changes.emplace_back(row.profile, std::move(app));
      continue;
    }
    const std::vector<std::string> had = ParseAppLinks(row.app);
    std::vector<std::string> kept;
    for (const std::string& id : had) {
      if (!Contains(ids, id)) kept.push_back(id);
    }
    // Another profile's text is rewritten only when it loses an application.
    if (kept.size() != had.size()) changes.emplace_back(row.profile, FormatAppLinks(kept));
  }
  return changes;
}
