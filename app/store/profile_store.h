// ProfileStore: the process-wide owner of the profile database of the current keyboard model, its
// schema and every statement the program runs on it. Each operation runs under one recursive lock,
// so any thread may call it, and an operation may call another.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "store/database_file.h"
#include "store/sqlite_auto_transaction.h"
#include "store/sqlite_db.h"
#include "store/store_rows.h"

class ProfileStore {
 public:
  // The per-key colour set of the custom light mode's first slot; the sets of the family 1
  // keyboards' further slots follow it (kCustomLightSet + slot index).
  static constexpr int kCustomLightSet = 128;
  // The assignment kind that points at a macro.
  static constexpr int kMacroAssignment = 3;

  // The process-wide store, created on first use. Tests may make stores of their own.
  static ProfileStore& GetInstance();

  ProfileStore() = default;
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  // --- Life cycle ---------------------------------------------------------------------------

  // Opens "<base>/db/<name>_data_v1.db", creating the file and its schema when it is missing. A
  // file that is there but is not a readable database of this schema is kept under a new name
  // (see SetAsideFile) and a new database is made in its place. A database that opens but cannot
  // be written is not kept open, since every change would be lost (see OpenProblem). The result is
  // the open flag.
  [[nodiscard]] bool OpenForDevice(const std::string& base_folder,
                                   const std::string& database_name);
  // Creates the file of the path OpenForDevice chose and its tables; true without doing anything
  // when a connection is already open.
  [[nodiscard]] bool CreateSchema();
  // Deletes the database file of that model together with its write-ahead log; true when none of
  // them remains. A store open on that file is closed first; while a statement keeps the file
  // open nothing is deleted and the result is false.
  [[nodiscard]] bool DeleteDatabaseFile(const std::string& base_folder,
                                        const std::string& database_name);
  // Closes the connection, with its log written into the database file first, and clears the open
  // flag; false when a statement still keeps the file open (it closes once that statement ends).
  bool Close();
  // The open flag: the current device's file is open through OpenForDevice.
  bool IsOpen() const;
  // The UTF-8 path OpenForDevice chose last.
  std::string DatabasePath() const;
  // Where the latest OpenForDevice moved an unreadable or foreign file to, so the program can tell
  // the user; empty when the file was opened or created normally.
  std::string SetAsideFile() const;
  // Why the latest OpenForDevice left the store closed; kNone when it opened.
  DatabaseProblem OpenProblem() const;
  // Writes the default configuration rows of a new database; true when all were written.
  [[nodiscard]] bool SeedConfiguration();
  // Whether the configuration rows are there (a first start that was cut short may lack them).
  bool HasConfiguration();

  // --- Batches ------------------------------------------------------------------------------

  // Makes the operations called while it lives one transaction: what they write is kept only when
  // Commit succeeds, and is gone after a failure, a rollback or the process dying, so a batch such
  // as an import is stored whole or not at all. Operations that are transactions of their own
  // become part of it. It holds the store's lock for its life: other threads wait for it to end
  // instead of seeing half of it.
  class Batch {
   public:
    explicit Batch(ProfileStore& store);
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Rolls back unless committed.
    ~Batch() = default;

    // False when no transaction could begin (no database, or it cannot be written).
    bool Started() const { return m_transaction.Started(); }
    [[nodiscard]] bool Commit() { return m_transaction.Commit(); }

   private:
    std::lock_guard<std::recursive_mutex> m_lock;
    SQLiteAutoTransaction m_transaction;
  };

  // --- Profiles -----------------------------------------------------------------------------

  // Stores name and app with status 0 and type 0; the new profile id, 0 on failure.
  [[nodiscard]] int AddProfile(const ProfileRow& row);
  [[nodiscard]] bool DeleteProfile(int profile);
  [[nodiscard]] bool RenameProfile(int profile, const std::string& name);
  // The profile's `app` text: the applications it is linked to.
  [[nodiscard]] bool SetProfileApps(int profile, const std::string& app);
  // Empties the name first; true when the profile exists.
  bool GetProfileName(int profile, std::string& name);
  // Replaces the list with every profile in table order; the number of profiles.
  int GetProfiles(std::vector<ProfileRow>& list);
  // Makes this profile the one active profile.
  [[nodiscard]] bool SetActiveProfile(int profile);
  // The first active profile id, 0 when none is active.
  int GetActiveProfile();

  // --- Key assignments ----------------------------------------------------------------------

  // Replaces the assignment of the row's profile, layer and key, all or nothing. A row whose
  // macro_value and macro_value2 are both 0 only deletes, giving the key its factory function back
  // (ClearKeyAssignment tells whether that worked). The new key_id; 0 when nothing was inserted
  // (also for key_code 0, which is ignored).
  [[nodiscard]] int SaveKeyAssignment(const KeyAssignmentRow& row);
  // Gives the key its factory function back; false when the store could not.
  [[nodiscard]] bool ClearKeyAssignment(int profile, int fn_layer, int key_code);
  // Whether SaveKeyAssignment stores a row for this one, rather than ignoring it or only deleting.
  static bool KeepsAssignment(const KeyAssignmentRow& row);
  bool GetKeyAssignment(int profile, int fn_layer, int key_code, KeyAssignmentRow& row);
  int GetKeyAssignments(int profile, int fn_layer, std::vector<KeyAssignmentRow>& list);
  // The assignments that play the macro, of every profile and layer, in table order.
  int GetMacroAssignments(int macro_id, std::vector<KeyAssignmentRow>& list);
  [[nodiscard]] bool DeleteProfileKeyAssignments(int profile);
  // The text data of a software key action; the new macro_value, 0 on failure.
  [[nodiscard]] int AddKeyOtherData(const std::string& desc, const std::string& param, int type);
  // Always true; the outputs are written only when the row exists.
  bool GetKeyOtherData(int macro_value, std::string& desc, std::string& param, int& type);

  // --- Lighting -----------------------------------------------------------------------------

  int CountLights(int profile);
  // Stores every field but light_id; the new light_id, 0 on failure.
  [[nodiscard]] int AddLight(const LightRow& row);
  // Writes brightness through reserved of the row to the light of that profile and mode.
  [[nodiscard]] bool UpdateLight(int profile, int mode, const LightRow& row);
  // Makes this the one active light row of the whole table.
  [[nodiscard]] bool SetActiveLight(int profile, int mode);
  // The active mode of the profile, 0 when none.
  int GetActiveLightMode(int profile);
  bool GetLight(int profile, int mode, LightRow& row);
  int GetLights(int profile, std::vector<LightRow>& list);
  // Inserts all rows in one transaction, or none of them when one fails; the number inserted.
  [[nodiscard]] int AddKeyLights(const std::vector<KeyLightRow>& list);
  // Deletes every row of the set (light_id = light_set).
  [[nodiscard]] bool DeleteKeyLights(int light_set);
  int GetKeyLights(int light_id, std::vector<KeyLightRow>& list);
  // Replaces the set with the rows (which belong to that set) in one transaction: afterwards the
  // store holds either the whole new set or, on failure, the whole old one.
  [[nodiscard]] bool ReplaceKeyLights(int light_set, const std::vector<KeyLightRow>& list);
  [[nodiscard]] bool ReplaceKeyLights(const std::vector<KeyLightRow>& list) {
    return ReplaceKeyLights(kCustomLightSet, list);
  }

  // --- Music layers (the lighting profile's) --------------------------------------------------

  int CountMusicLayers(int profile);
  // The new layer_id, 0 on failure.
  [[nodiscard]] int AddMusicLayer(int profile, const std::string& name, int foremode);
  bool GetMusicLayer(int layer_id, MusicLayerRow& row);
  [[nodiscard]] bool UpdateMusicLayer(int layer_id, const MusicLayerRow& row);
  [[nodiscard]] bool SelectMusicLayer(int profile, int layer_id);
  // The selected layer_id, 0 when none.
  int GetSelectedMusicLayer(int profile);

  // --- Macros -------------------------------------------------------------------------------

  // A macro played once with the default delay; the new macro_id, 0 on failure.
  [[nodiscard]] int AddMacro(const std::string& name);
  // The same with the row's playback settings and link count.
  [[nodiscard]] int AddMacroWithSettings(const MacroRow& row);
  [[nodiscard]] bool RenameMacro(int macro_id, const std::string& name);
  // Writes play_times, delay_type and delay_time of the row's macro.
  [[nodiscard]] bool UpdateMacroPlayback(const MacroRow& row);
  // Deletes the macro, its records and every key assigned to it, all or nothing.
  [[nodiscard]] bool DeleteMacro(int macro_id);
  bool GetMacroPlayTimes(int macro_id, int& count);
  bool GetMacro(int macro_id, MacroRow& row);
  int GetMacros(std::vector<MacroRow>& list);
  // The new record_id, 0 on failure.
  [[nodiscard]] int AddMacroRecord(const MacroRecordRow& row);
  // Inserts all records in one transaction, or none of them when one fails.
  [[nodiscard]] bool AddMacroRecords(const std::vector<MacroRecordRow>& list);
  // The macro's records by ascending record_index.
  int GetMacroRecords(int macro_id, std::vector<MacroRecordRow>& list);
  [[nodiscard]] bool DeleteMacroRecords(int macro_id);
  // The number of records that are not of type 1.
  int CountMacroActions(int macro_id);
  // Replaces the records of the macro with the list (each stored under macro_id) in one
  // transaction: afterwards it has either all new records or, on failure, all old ones.
  [[nodiscard]] bool ReplaceMacroRecords(int macro_id, const std::vector<MacroRecordRow>& list);

 private:
  bool OpenExistingLocked();
  bool CreateSchemaLocked();
  bool RunSchemaStatementsLocked();
  bool CloseLocked();
  // Closes a connection that cannot write and records why.
  bool CheckWritableLocked();

  // Guards the connection, the path, the open flag, the set-aside path and the open problem.
  mutable std::recursive_mutex m_db_lock;
  SQLiteDB m_db;
  std::string m_path;
  std::string m_set_aside_path;
  bool m_open = false;
  DatabaseProblem m_problem = DatabaseProblem::kNone;
};
