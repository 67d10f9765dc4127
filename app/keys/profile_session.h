// ProfileSession: the one writer of the key profiles' values: the list of profiles with their
// names and application links, the default profiles of a new database, which profile is current
// and which one the user chose, the layer, the key assignments of the current profile, and the
// consent of a profile's keys to start programs. It is also the one way a profile's table reaches
// the key filter. Every change is stored first; only what the store took changes the session, and
// then its listeners hear of it once. The key page, the tray, the instance commands, profile
// hotkeys, the focus follower, imports, the settings actions and the worker's jobs all change
// these values here. UI thread, but for ApplyToKeyFilter.
#pragma once

#include <string>
#include <vector>

#include "state/listeners.h"
#include "store/store_rows.h"

class KeyTableTarget;
class ProfileStore;
class ProgramStartQuestion;
class SharedState;
class WorkerJobSink;

class ProfileSession {
 public:
  // What changed, as a set of bits.
  enum Change : unsigned {
    kList = 1,         // profiles added, deleted, renamed or linked
    kCurrent = 2,      // the current or the chosen profile
    kAssignments = 4,  // the current profile's key assignments
  };
  class Listener {
   public:
    virtual void OnProfilesChanged(unsigned changes) = 0;

   protected:
    ~Listener() = default;
  };

  // What a change came to.
  enum class Result {
    kDone,
    kNoSuchProfile,
    kBadName,      // the name breaks a rule of CheckName
    kNameTaken,    // another profile is shown with that name
    kNoFreeName,   // every default name is taken
    kTooMany,      // the list holds kMaxProfiles
    kLastProfile,  // the last profile stays
    kNotStored,    // the store refused the change; nothing changed
  };

  struct Services {
    ProfileStore& store;
    SharedState& state;         // where the other threads read the current profile and layer
    KeyTableTarget& key_table;  // the key filter
    WorkerJobSink& jobs;        // the key map download after a profile is deleted
  };

  static constexpr int kMaxProfiles = 200;
  static constexpr int kDefaultProfiles = 3;

  explicit ProfileSession(const Services& services);
  ProfileSession(const ProfileSession&) = delete;
  ProfileSession& operator=(const ProfileSession&) = delete;

  void AddListener(Listener& listener) { m_listeners.Add(listener); }
  void RemoveListener(Listener& listener) { m_listeners.Remove(listener); }

  // The profiles again from the store (a model was loaded, its keyboard connected): a database
  // without profiles gets the default ones with the default configuration, a database without an
  // active profile makes its first one active, each step one transaction. The active profile
  // becomes current and chosen on layer 0, and its table goes to the key filter.
  Result Reload();

  // The profiles in the order the list shows them (the store's).
  const std::vector<ProfileRow>& Profiles() const { return m_profiles; }
  std::vector<int> ProfileIds() const;
  // The row of a listed profile; null when none is listed by that id.
  const ProfileRow* Find(int profile) const;
  // The profile in effect: the chosen one, or the one linked to the focused application.
  int Current() const;
  // The profile the user chose last, which the store keeps as its active profile.
  int Chosen() const { return m_chosen; }
  int Layer() const;
  // The profile database, for messages that name it.
  std::string DatabasePath() const;

  // The user chose `profile`: stored as the active profile, current, its table applied.
  Result Choose(int profile);
  // The profile below the current one in the list, the first after the last, as Choose.
  Result ChooseNext();
  // The profile linked to the focused application stands in for the user's choice while it has
  // the focus (0: the user's choice again). Never stored.
  void Follow(int linked);

  // A new profile with the first free default name, chosen; `added` receives its id.
  Result Add(int* added = nullptr);
  // The profile with its key assignments, all or nothing, and its consent to start programs; the
  // entry before it (or the new first one) becomes the choice and the key map goes to the
  // keyboard.
  Result Delete(int profile);
  // Names are unique as the list shows them (ShownNameTaken): a name another profile has is
  // refused.
  Result Rename(int profile, const std::string& name);
  // `profile` is linked to exactly `ids`; any other profile linked to one of them loses it.
  Result LinkApps(int profile, const std::vector<std::string>& ids);
  // The stored names of every profile but `except`.
  std::vector<std::string> NamesBut(int except) const;
  // A profile an import stored: listed and chosen.
  Result Imported(int profile);

  // The assignment of the row's key on the current profile and layer (a row with nothing to
  // keep gives the key its factory function back).
  Result SaveAssignment(KeyAssignmentRow row);
  // `key_code` of the current profile switches to `target` (a profile id, or kNextProfile);
  // `desc` names the target. The action's row and the assignment are stored together.
  Result SaveProfileSwitch(int key_code, int target, const std::string& desc);
  // Every assignment of the current profile, back to the factory functions.
  Result ResetAssignments();
  // The store changed assignments behind the session (a deleted macro took its keys with it).
  void AssignmentsChanged();

  // True when the keys of the current profile may start `program`: allowed before, or the user
  // says yes now (which is kept).
  bool MayStartProgram(const std::string& program, ProgramStartQuestion& question);

  // Any thread: the current profile's table goes to the key filter again (after a re-plug).
  void ApplyToKeyFilter();

 private:
  bool ReadProfiles();
  bool Seed();
  // Makes `profile` current (and chosen, unless only followed), applies and tells.
  void MakeCurrent(int profile, bool chosen, unsigned changes);
  std::string DefaultName(int number) const;

  Services m_services;
  Listeners<Listener> m_listeners;
  std::vector<ProfileRow> m_profiles;
  int m_chosen = 0;
};
