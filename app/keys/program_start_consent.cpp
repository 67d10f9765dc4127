// The confirmed profiles as one decimal id per line, replaced atomically.
#include "keys/program_start_consent.h"

#include <sstream>

#include "QorUI/text.h"
#include "platform/file_io.h"

namespace {

// Files larger than 1 MiB make Load report nothing, the same as a file that cannot be read.
constexpr std::size_t kMaxFileBytes = 1 << 20;

}  // namespace

// The answers sit beside the database, so "x.db" keeps them in "x.db.programs".
ProgramStartConsent::ProgramStartConsent(const std::string& database_path)
    : m_path(database_path + ".programs") {}

std::optional<std::set<int>> ProgramStartConsent::Load() const {
  std::string bytes;
  std::set<int> profiles;
  // A missing file is an empty set, meaning nothing is confirmed yet. A file too large or
  // unreadable gives nothing, so callers can tell the two apart.
  switch (ReadWholeFile(m_path, kMaxFileBytes, bytes)) {
    case FileReadStatus::kOk:
      break;
    case FileReadStatus::kMissing:
      return profiles;
    case FileReadStatus::kTooLarge:
    case FileReadStatus::kFailed:
      return std::nullopt;
  }
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    const int profile = text::ParseDecimal(line);
    // Only values above 0 are kept, so any line that does not parse to one is skipped. The set
    // drops repeated ids.
    if (profile > 0) profiles.insert(profile);
  }
  return profiles;
}

bool ProgramStartConsent::Save(const std::set<int>& profiles) const {
  std::string bytes;
  // A std::set iterates in ascending order, so the file lists ids sorted, each followed by "\n".
  for (int profile : profiles) bytes += std::to_string(profile) + "\n";
  return WriteFileAtomically(m_path, bytes);
}

bool ProgramStartConsent::IsConfirmed(int profile) const {
  const std::optional<std::set<int>> profiles = Load();
  // An unreadable file counts as not confirmed, so the user is asked again.
  return profiles && profiles->contains(profile);
}

bool ProgramStartConsent::Confirm(int profile) {
  // An unreadable file is taken as empty here, so saving replaces it with this one id. An id
  // already present returns true without writing.
  std::set<int> profiles = Load().value_or(std::set<int>());
  return !profiles.insert(profile).second || Save(profiles);
}

bool ProgramStartConsent::Revoke(int profile) {
  std::optional<std::set<int>> profiles = Load();
  // Without the file's contents there is nothing to erase from, so this returns false. An id that
  // was never there returns true without writing.
  return profiles && (profiles->erase(profile) == 0 || Save(*profiles));
}

bool ProgramStartConsent::MayStart(int profile, const std::string& program,
                                   ProgramStartQuestion& question) {
  if (IsConfirmed(profile)) return true;
  if (!question.AllowProgramStart(program)) return false;
  // This start has the yes; one that cannot be kept is only asked for again next time.
  static_cast<void>(Confirm(profile));
  return true;
}
