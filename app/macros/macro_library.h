// MacroLibrary: the one writer of the macros: their list, names, playback settings and records,
// copies, and what deleting one does to the keys assigned to it. Every change is stored first;
// only what the store took changes the library, and its listeners hear of it once. The macro
// page, imports and the worker's jobs all change macros here. UI thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/listeners.h"
#include "store/store_rows.h"

class ProfileSession;
class ProfileStore;

class MacroLibrary {
 public:
  // What changed, as a set of bits.
  enum Change : unsigned {
    kList = 1,      // macros added, deleted or renamed
    kPlayback = 2,  // a macro's playback settings
    kRecords = 4,   // a macro's records
    kReloaded = 8,  // the whole list anew (a model was loaded)
  };
  class Listener {
   public:
    // `macro_id`: the macro the change was about (the one added, renamed, deleted or edited),
    // 0 for the list as a whole.
    virtual void OnMacrosChanged(unsigned changes, int macro_id) = 0;

   protected:
    ~Listener() = default;
  };

  enum class Result { kDone, kNoSuchMacro, kBadName, kNoFreeName, kNotStored };

  // `profiles` hears when a deleted macro took key assignments with it, and takes the key filter
  // table again after a change.
  MacroLibrary(ProfileStore& store, ProfileSession& profiles);
  MacroLibrary(const MacroLibrary&) = delete;
  MacroLibrary& operator=(const MacroLibrary&) = delete;

  void AddListener(Listener& listener) { m_listeners.Add(listener); }
  void RemoveListener(Listener& listener) { m_listeners.Remove(listener); }

  // The macros again from the store.
  void Reload();
  const std::vector<MacroRow>& Macros() const { return m_macros; }
  const MacroRow* Find(int macro_id) const;
  // The stored records by position; empty for none or when they cannot be read.
  std::vector<MacroRecordRow> Records(int macro_id) const;

  // A new macro named "<Macro> n", the first name free; `added` receives its id.
  Result Create(int* added = nullptr);
  // A copy named "<name> - n" with the macro's settings and records, all or nothing.
  Result Copy(int macro_id, int* added = nullptr);
  Result Rename(int macro_id, const std::string& name);
  // The keys assigned to the macro, which deleting it gives their factory function back: how
  // many, and the stored names of the profiles they belong to, in list order.
  struct Users {
    int keys = 0;
    std::vector<std::string> profiles;
  };
  Users UsersOf(int macro_id) const;
  // The macro, its records and every key assigned to it.
  Result Delete(int macro_id);
  // Play count, delay type and fixed delay, brought within their limits (keys/macro_limits.h).
  Result SetPlayback(int macro_id, int play_times, int delay_type, int fixed_delay);
  // Replaces the records, whole, in the given order, each brought within its limits.
  Result SetRecords(int macro_id, std::vector<MacroRecordRow> records);
  // Macros an import stored; `last` is the one to show.
  void Imported(int last);
  // The profile database, for messages that name it.
  std::string DatabasePath() const;

 private:
  void ReadMacros();
  std::vector<std::string> Names() const;
  void Tell(unsigned changes, int macro_id);

  ProfileStore& m_store;
  ProfileSession& m_profiles;
  Listeners<Listener> m_listeners;
  std::vector<MacroRow> m_macros;
};
