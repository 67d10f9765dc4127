// The profile session's changes: each is stored first (several steps in one transaction), then
// the session reads back what the store holds and tells its listeners.
#include "keys/profile_session.h"

#include <algorithm>
#include <optional>

#include "keys/app_links.h"
#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/key_table_target.h"
#include "keys/name_rules.h"
#include "keys/program_start_consent.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "store/profile_store.h"

// The session holds no profiles and no chosen profile (0) until Reload reads the store.
ProfileSession::ProfileSession(const Services& services) : m_services(services) {}

// The prefix text in the current language, a space, then the number; number 2 gives the prefix
// followed by " 2".
std::string ProfileSession::DefaultName(int number) const {
  return Text(kProfileNamePrefix.text) + " " + std::to_string(number);
}

int ProfileSession::Current() const {
  return m_services.state.CurrentProfile();
}

int ProfileSession::Layer() const {
  return m_services.state.CurrentLayer();
}

std::string ProfileSession::DatabasePath() const {
  return m_services.store.DatabasePath();
}

std::vector<int> ProfileSession::ProfileIds() const {
  std::vector<int> ids;
  ids.reserve(m_profiles.size());
  for (const ProfileRow& row : m_profiles) ids.push_back(row.profile);
  return ids;
}

// Add passes 0 to get every name, since the store's ids are above 0 (AddProfile's 0 or less is a
// failure).
std::vector<std::string> ProfileSession::NamesBut(int except) const {
  std::vector<std::string> names;
  for (const ProfileRow& row : m_profiles) {
    if (row.profile != except) names.push_back(row.name);
  }
  return names;
}

// The pointer is into m_profiles, so the next ReadProfiles, which replaces the vector, leaves it
// dangling.
const ProfileRow* ProfileSession::Find(int profile) const {
  const auto it = std::find_if(m_profiles.begin(), m_profiles.end(),
                               [profile](const ProfileRow& row) { return row.profile == profile; });
  return it == m_profiles.end() ? nullptr : &*it;
}

// The cached list is replaced with whatever the store returned; the result only tells whether the
// store is open.
bool ProfileSession::ReadProfiles() {
  std::vector<ProfileRow> rows;
  m_services.store.GetProfiles(rows);
  m_profiles = std::move(rows);
  return m_services.store.IsOpen();
}

// Each step whole or not at all: a first start that is cut short leaves either no profile or
// every default one, and the next start finishes what is missing.
bool ProfileSession::Seed() {
  ProfileStore& store = m_services.store;
  // Defaults are added only to an empty list: kDefaultProfiles rows named DefaultName(1), (2),
  // (3), with the first id made active. Each failure returns before Commit, so the batch is never
  // committed.
  if (m_profiles.empty()) {
    ProfileStore::Batch batch(store);
    if (!batch.Started()) return false;
    int first = 0;
    for (int n = 1; n <= kDefaultProfiles; ++n) {
      ProfileRow row;
      row.name = DefaultName(n);
      const int id = store.AddProfile(row);
      if (id <= 0) return false;
      if (n == 1) first = id;
    }
    if (!store.SetActiveProfile(first) || !batch.Commit()) return false;
    // Read again so that m_profiles.front() below is a stored row.
    if (!ReadProfiles()) return false;
  }
  // The configuration is seeded on its own, only when missing, so a start cut short after the
  // profiles still gets it next time.
  if (!store.HasConfiguration() && !store.SeedConfiguration()) return false;
  // An active profile of 0 means none; the first listed profile takes its place.
  if (store.GetActiveProfile() == 0 && !store.SetActiveProfile(m_profiles.front().profile))
    return false;
  return true;
}

ProfileSession::Result ProfileSession::Reload() {
  const bool read = ReadProfiles();
  // Seeding runs only on an open store. The active profile is read whether or not seeding worked,
  // and the layer goes back to 0 before MakeCurrent so the key filter gets layer 0.
  const bool seeded = read && Seed();
  const int active = m_services.store.GetActiveProfile();
  m_services.state.SetCurrentLayer(0);
  // Without a usable store the page still shows what there is, and nothing is filtered.
  MakeCurrent(active, true, kList | kCurrent | kAssignments);
  return seeded ? Result::kDone : Result::kNotStored;
}

// Order matters: the state takes the profile first because ApplyToKeyFilter reads it from there,
// and listeners hear last, when state and filter agree. With `chosen` false, m_chosen keeps the
// user's choice for Follow.
void ProfileSession::MakeCurrent(int profile, bool chosen, unsigned changes) {
  if (chosen) m_chosen = profile;
  m_services.state.SetCurrentProfile(profile);
  ApplyToKeyFilter();
  m_listeners.Each([changes](Listener& l) { l.OnProfilesChanged(changes); });
}

void ProfileSession::ApplyToKeyFilter() {
  m_services.key_table.Refresh(m_services.store, m_services.state.CurrentProfile(),
                               m_services.state.CurrentLayer());
}

ProfileSession::Result ProfileSession::Choose(int profile) {
  if (!Find(profile)) return Result::kNoSuchProfile;
  // A refusal by the store returns before anything in the session changes; kList is not sent
  // because the list is unchanged.
  if (!m_services.store.SetActiveProfile(profile)) return Result::kNotStored;
  MakeCurrent(profile, true, kCurrent | kAssignments);
  return Result::kDone;
}

ProfileSession::Result ProfileSession::ChooseNext() {
  const std::vector<int> cycle = ProfileCycleAfter(ProfileIds(), Current());
  // The first profile ProfileCycleAfter gives is chosen; an empty cycle gives kNoSuchProfile.
  return cycle.empty() ? Result::kNoSuchProfile : Choose(cycle.front());
}

void ProfileSession::Follow(int linked) {
  // Example: chosen 3, Follow(7) with 7 listed makes 7 current and leaves m_chosen at 3;
  // Follow(0), or an unlisted id, goes back to 3. Nothing happens when the target is already
  // current or is no longer listed.
  const int target = linked > 0 && Find(linked) ? linked : m_chosen;
  if (target == Current() || !Find(target)) return;
  MakeCurrent(target, false, kCurrent | kAssignments);
}

ProfileSession::Result ProfileSession::Add(int* added) {
  if (static_cast<int>(m_profiles.size()) >= kMaxProfiles) return Result::kTooMany;
  const std::optional<std::string> name =
      UniqueDefaultName(Text(kProfileNamePrefix.text), NamesBut(0), kProfileNamePrefix);
  if (!name) return Result::kNoFreeName;
  ProfileRow row;
  row.name = *name;
  ProfileStore& store = m_services.store;
  int id = 0;
  {
    // Added and active together: a new profile is the user's choice.
    ProfileStore::Batch batch(store);
    // A batch that did not start leaves id at 0, which the check below turns into kNotStored
    // before the cache is read again.
    id = batch.Started() ? store.AddProfile(row) : 0;
    if (id <= 0 || !store.SetActiveProfile(id) || !batch.Commit()) return Result::kNotStored;
  }
  ReadProfiles();
  if (added) *added = id;
  MakeCurrent(id, true, kList | kCurrent | kAssignments);
  return Result::kDone;
}

ProfileSession::Result ProfileSession::Delete(int profile) {
  const auto it = std::find_if(m_profiles.begin(), m_profiles.end(),
                               [profile](const ProfileRow& row) { return row.profile == profile; });
  if (it == m_profiles.end()) return Result::kNoSuchProfile;
  if (m_profiles.size() <= 1) return Result::kLastProfile;
  // The entry before the deleted one, or the new first entry, becomes the choice.
  const std::size_t row = static_cast<std::size_t>(it - m_profiles.begin());
  // Example: list ids 4, 9, 12; deleting 9 (row 1) chooses 4, deleting 4 (row 0) chooses 9. The
  // size check above ensures row 1 exists.
  const int next = m_profiles[row == 0 ? 1 : row - 1].profile;
  ProfileStore& store = m_services.store;
  {
    ProfileStore::Batch batch(store);
    if (!batch.Started() || !store.DeleteProfile(profile) ||
        !store.DeleteProfileKeyAssignments(profile) || !store.SetActiveProfile(next) ||
        !batch.Commit()) {
      return Result::kNotStored;
    }
  }
  // Profile ids are never given again, so a yes that could not be forgotten allows nothing.
  static_cast<void>(ProgramStartConsent(store.DatabasePath()).Revoke(profile));
  ReadProfiles();
  MakeCurrent(next, true, kList | kCurrent | kAssignments);
  // Queued only after the delete is committed and the new choice made current.
  m_services.jobs.EnqueueJob(JobCode::kSendKeyMap);
  return Result::kDone;
}

ProfileSession::Result ProfileSession::Rename(int profile, const std::string& name) {
  // Checks run in order: listed, name rules, then the names of every other profile, so a profile
  // may keep its own name. The key filter is not applied again, since no table changed.
  if (!Find(profile)) return Result::kNoSuchProfile;
  if (CheckName(name) != NameProblem::kNone) return Result::kBadName;
  if (ShownNameTaken(name, NamesBut(profile), kProfileNamePrefix)) return Result::kNameTaken;
  if (!m_services.store.RenameProfile(profile, name)) return Result::kNotStored;
  ReadProfiles();
  // Key tips name the profiles they switch to.
  m_listeners.Each([](Listener& l) { l.OnProfilesChanged(kList | kAssignments); });
  return Result::kDone;
}

ProfileSession::Result ProfileSession::LinkApps(int profile, const std::vector<std::string>& ids) {
  if (!Find(profile)) return Result::kNoSuchProfile;
  ProfileStore& store = m_services.store;
  // Read again: another change may have come since the caller looked.
  ReadProfiles();
  {
    ProfileStore::Batch batch(store);
    if (!batch.Started()) return Result::kNotStored;
    // Each pair RelinkApps gives is stored. One refusal returns before Commit, and m_profiles
    // stays as read above.
    for (const auto& [id, app] : RelinkApps(m_profiles, profile, ids)) {
      if (!store.SetProfileApps(id, app)) return Result::kNotStored;
    }
    if (!batch.Commit()) return Result::kNotStored;
  }
  ReadProfiles();
  m_listeners.Each([](Listener& l) { l.OnProfilesChanged(kList); });
  return Result::kDone;
}

ProfileSession::Result ProfileSession::Imported(int profile) {
  // The import stored the profile outside the session, so the list is read before it is looked up.
  // When the active profile cannot be stored, listeners still hear kList because the list did
  // change.
  ReadProfiles();
  if (!Find(profile)) return Result::kNoSuchProfile;
  if (!m_services.store.SetActiveProfile(profile)) {
    m_listeners.Each([](Listener& l) { l.OnProfilesChanged(kList); });
    return Result::kNotStored;
  }
  MakeCurrent(profile, true, kList | kCurrent | kAssignments);
  return Result::kDone;
}

ProfileSession::Result ProfileSession::SaveAssignment(KeyAssignmentRow row) {
  // The row arrives by value, and its profile and layer are overwritten, so the caller's values
  // there never count. KeepsAssignment picks between saving and clearing the key.
  row.profile = Current();
  row.fn_layer = Layer();
  ProfileStore& store = m_services.store;
  const bool stored = ProfileStore::KeepsAssignment(row)
                          ? store.SaveKeyAssignment(row) >= 1
                          : store.ClearKeyAssignment(row.profile, row.fn_layer, row.key_code);
  // A failed save leaves the key as the store has it, which the views show again.
  AssignmentsChanged();
  return stored ? Result::kDone : Result::kNotStored;
}

ProfileSession::Result ProfileSession::SaveProfileSwitch(int key_code, int target,
                                                         const std::string& desc) {
  ProfileStore& store = m_services.store;
  bool stored = false;
  {
    ProfileStore::Batch batch(store);
    // The target id is stored as decimal text. A batch that did not start gives action 0, and then
    // neither the assignment nor the commit is attempted.
    const int action = batch.Started()
                           ? store.AddKeyOtherData(desc, std::to_string(target),
                                                   static_cast<int>(AssignmentKind::kSwitchProfile))
                           : 0;
    KeyAssignmentRow row = SwitchProfileAssignment(Current(), key_code, action, desc);
    row.fn_layer = Layer();
    stored = action > 0 && store.SaveKeyAssignment(row) >= 1 && batch.Commit();
  }
  AssignmentsChanged();
  return stored ? Result::kDone : Result::kNotStored;
}

ProfileSession::Result ProfileSession::ResetAssignments() {
  // One store call, outside any batch. Listeners hear even when it fails.
  const bool stored = m_services.store.DeleteProfileKeyAssignments(Current());
  AssignmentsChanged();
  return stored ? Result::kDone : Result::kNotStored;
}

void ProfileSession::AssignmentsChanged() {
  // The filter is refreshed before listeners hear, so views that read it see the new table.
  ApplyToKeyFilter();
  m_listeners.Each([](Listener& l) { l.OnProfilesChanged(kAssignments); });
}

bool ProfileSession::MayStartProgram(const std::string& program, ProgramStartQuestion& question) {
  // Consent is asked for Current(), which may be a followed linked profile rather than the chosen
  // one, in the consent kept beside the database path.
  return ProgramStartConsent(m_services.store.DatabasePath())
      .MayStart(Current(), program, question);
}
