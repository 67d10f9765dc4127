// The macro library's changes: each stored first, then read back and told.
#include "macros/macro_library.h"

#include <algorithm>

#include "keys/macro_limits.h"
#include "keys/name_rules.h"
#include "keys/profile_session.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "store/profile_store.h"

// The store and profile session are held by reference, so both must outlive the library.
MacroLibrary::MacroLibrary(ProfileStore& store, ProfileSession& profiles)
    : m_store(store), m_profiles(profiles) {}

// The store fills a local vector that then replaces the cached list whole, so Find, Names and
// Macros never see a half-read list.
void MacroLibrary::ReadMacros() {
  std::vector<MacroRow> macros;
  m_store.GetMacros(macros);
  m_macros = std::move(macros);
}

void MacroLibrary::Tell(unsigned changes, int macro_id) {
  // The lambda captures `changes` and `macro_id` by value, so every listener gets the same pair.
  m_listeners.Each([=](Listener& l) { l.OnMacrosChanged(changes, macro_id); });
}

void MacroLibrary::Reload() {
  ReadMacros();
  Tell(kReloaded, 0);
}

void MacroLibrary::Imported(int last) {
  // Listeners get `last` as the macro id with kList, so they can pick out the imported macro to
  // show.
  ReadMacros();
  Tell(kList, last);
}

std::string MacroLibrary::DatabasePath() const {
  return m_store.DatabasePath();
}

const MacroRow* MacroLibrary::Find(int macro_id) const {
  // Searches the cached list, not the store. The pointer stays valid only until the next
  // ReadMacros replaces the vector.
  const auto it = std::find_if(m_macros.begin(), m_macros.end(),
                               [macro_id](const MacroRow& m) { return m.macro_id == macro_id; });
  return it == m_macros.end() ? nullptr : &*it;
}

std::vector<MacroRecordRow> MacroLibrary::Records(int macro_id) const {
  std::vector<MacroRecordRow> records;
  // Ids of 0 or below never reach the store and give an empty list.
  if (macro_id > 0) m_store.GetMacroRecords(macro_id, records);
  return records;
}

std::vector<std::string> MacroLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(m_macros.size());
  for (const MacroRow& macro : m_macros) names.push_back(macro.name);
  return names;
}

MacroLibrary::Result MacroLibrary::Create(int* added) {
  const std::optional<std::string> name =
      UniqueDefaultName(Text(kMacroNamePrefix.text), Names(), kMacroNamePrefix);
  if (!name) return Result::kNoFreeName;
  // An id of 0 or below means the store refused the macro, and nothing is re-read or told.
  const int macro_id = m_store.AddMacro(*name);
  if (macro_id <= 0) return Result::kNotStored;
  ReadMacros();
  if (added) *added = macro_id;
  Tell(kList, macro_id);
  return Result::kDone;
}

MacroLibrary::Result MacroLibrary::Copy(int macro_id, int* added) {
  MacroRow macro;
  if (!m_store.GetMacro(macro_id, macro)) return Result::kNoSuchMacro;
  const std::optional<std::string> name =
      UniqueDefaultName(macro.name + " -", Names(), kMacroNamePrefix);
  if (!name) return Result::kNoFreeName;
  std::vector<MacroRecordRow> records;
  m_store.GetMacroRecords(macro_id, records);
  int copy = 0;
  {
    // The copy and its records together: never a copy missing some of them.
    ProfileStore::Batch batch(m_store);
    macro.name = *name;
    // If the batch did not start, `copy` stays 0 and the call ends with kNotStored before anything
    // is added.
    copy = batch.Started() ? m_store.AddMacroWithSettings(macro) : 0;
    if (copy <= 0) return Result::kNotStored;
    // Only the owner id is changed, so the copied records keep their order, events and delays.
    for (MacroRecordRow& record : records) record.macro_id = copy;
    if (!m_store.AddMacroRecords(records) || !batch.Commit()) return Result::kNotStored;
  }
  ReadMacros();
  if (added) *added = copy;
  Tell(kList, copy);
  return Result::kDone;
}

MacroLibrary::Result MacroLibrary::Rename(int macro_id, const std::string& name) {
  if (!Find(macro_id)) return Result::kNoSuchMacro;
  if (CheckName(name) != NameProblem::kNone) return Result::kBadName;
  // The id is checked against the cached list and the name against the shared name rules before
  // the store is asked.
  const bool stored = m_store.RenameMacro(macro_id, name);
  // The list is re-read and listeners are told even when the store refused the name, so a view
  // showing the typed name goes back to the stored one.
  ReadMacros();
  Tell(kList, macro_id);
  return stored ? Result::kDone : Result::kNotStored;
}

MacroLibrary::Users MacroLibrary::UsersOf(int macro_id) const {
  std::vector<KeyAssignmentRow> rows;
  m_store.GetMacroAssignments(macro_id, rows);
  Users users;
  // `keys` counts every assignment row. A profile is named once, however many of its keys play the
  // macro, and a row whose profile is not in the session's list counts in `keys` but names no
  // profile.
  users.keys = static_cast<int>(rows.size());
  for (const ProfileRow& profile : m_profiles.Profiles()) {
    if (std::any_of(rows.begin(), rows.end(), [&profile](const KeyAssignmentRow& row) {
          return row.profile == profile.profile;
        }))
      users.profiles.push_back(profile.name);
  }
  return users;
}

MacroLibrary::Result MacroLibrary::Delete(int macro_id) {
  if (!Find(macro_id)) return Result::kNoSuchMacro;
  // The store comes first: if it refuses, neither the list nor the listeners change.
  if (!m_store.DeleteMacro(macro_id)) return Result::kNotStored;
  ReadMacros();
  Tell(kList, macro_id);
  // Keys that played it have their factory function again.
  m_profiles.AssignmentsChanged();
  return Result::kDone;
}

MacroLibrary::Result MacroLibrary::SetPlayback(int macro_id, int play_times, int delay_type,
                                               int fixed_delay) {
  if (!Find(macro_id)) return Result::kNoSuchMacro;
  MacroRow macro;
  macro.macro_id = macro_id;
  macro.play_times = play_times;
  macro.delay_type = delay_type;
  macro.delay_time = fixed_delay;
  // Only the id and the three playback fields are set; PlaybackWithinLimits brings them into range
  // before they are stored.
  macro = PlaybackWithinLimits(macro);
  const bool stored = m_store.UpdateMacroPlayback(macro);
  ReadMacros();
  // The key filter is taken again only when the store accepted the change, but listeners hear of
  // it either way.
  if (stored) m_profiles.ApplyToKeyFilter();
  Tell(kPlayback, macro_id);
  return stored ? Result::kDone : Result::kNotStored;
}

MacroLibrary::Result MacroLibrary::SetRecords(int macro_id, std::vector<MacroRecordRow> records) {
  if (!Find(macro_id)) return Result::kNoSuchMacro;
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i] = RecordWithinLimits(std::move(records[i]));
    // The owner and position are overwritten from the call, so records arriving with other ids or
    // indexes are stored as 0..n-1 of this macro.
    records[i].macro_id = macro_id;
    records[i].record_index = static_cast<int>(i);
  }
  // The cached macro list is not re-read here; only the records change.
  const bool stored = m_store.ReplaceMacroRecords(macro_id, records);
  if (stored) m_profiles.ApplyToKeyFilter();
  Tell(kRecords, macro_id);
  return stored ? Result::kDone : Result::kNotStored;
}
