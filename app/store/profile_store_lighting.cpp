// ProfileStore operations on light modes, per-key colour sets and the music layer.
#include "store/profile_store.h"
#include "store/statement_helpers.h"

using namespace store_sql;
using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Maps a SELECT * row of t_light_data by position, so the indices follow the table's column order:
// light_id, profile, name, mode, the settings from brightness to reserved, then status.
LightRow ReadLight(const SQLiteStatement& s) {
  LightRow row;
  row.light_id = s.ColumnInt(0);
  row.profile = s.ColumnInt(1);
  row.name = ColumnString(s, 2);
  row.mode = s.ColumnInt(3);
  row.brightness = s.ColumnInt(4);
  row.speed = s.ColumnInt(5);
  row.direction = s.ColumnInt(6);
  row.colorful = s.ColumnInt(7);
  row.colorindex = s.ColumnInt(8);
  row.color_value = s.ColumnInt(9);
  row.config_func = s.ColumnInt(10);
  row.reserved = s.ColumnInt(11);
  row.status = s.ColumnInt(12);
  return row;
}

// Positional like ReadLight: keylight_id, profile, light_id (the set the colour belongs to),
// key_code, key_rgb.
KeyLightRow ReadKeyLight(const SQLiteStatement& s) {
  KeyLightRow row;
  row.keylight_id = s.ColumnInt(0);
  row.profile = s.ColumnInt(1);
  row.light_id = s.ColumnInt(2);
  row.key_code = s.ColumnInt(3);
  row.key_rgb = s.ColumnInt(4);
  return row;
}

// Columns of t_musiclayer_data up to backb_right; sel is not read.
MusicLayerRow ReadMusicLayer(const SQLiteStatement& s) {
  MusicLayerRow row;
  row.layer_id = s.ColumnInt(0);
  row.profile = s.ColumnInt(1);
  row.name = ColumnString(s, 2);
  row.deviceindex = s.ColumnInt(3);
  row.foremode = s.ColumnInt(4);
  row.fore_amplitude = s.ColumnInt(5);
  row.backmode = s.ColumnInt(6);
  row.backb_right = s.ColumnInt(7);
  return row;
}

// Inserts in list order and stops at the first failure. The rows already inserted survive only if
// the caller's transaction commits, and it discards them when this returns false. Each row keeps
// its own profile and light_id.
bool InsertKeyLights(SQLiteDB& db, const std::vector<KeyLightRow>& list) {
  RepeatedInsert insert(
      db,
      "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, ?, ?, ?);");
  for (const KeyLightRow& row : list) {
    if (!insert.Insert(row.profile, row.light_id, row.key_code, row.key_rgb)) return false;
  }
  return true;
}

// A set with no rows still counts as done, so deleting an empty set succeeds.
bool DeleteKeyLightSet(SQLiteDB& db, int light_set) {
  return IsDone(Run(db, "DELETE FROM t_key_light_data WHERE light_id = ?", light_set));
}

}  // namespace

int ProfileStore::CountLights(int profile) {
  Lock lock(m_db_lock);
  return ReadInt(m_db, 0, "select count(*) FROM t_light_data WHERE profile = ?", profile);
}

int ProfileStore::AddLight(const LightRow& row) {
  Lock lock(m_db_lock);
  return Insert(m_db,
                "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, "
                "colorful, colorindex, color_value, config_func, reserved, status) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                row.profile, row.name, row.mode, row.brightness, row.speed, row.direction,
                row.colorful, row.colorindex, row.color_value, row.config_func, row.reserved,
                row.status);
}

// Selects the row by the arguments, not by the row's own profile and mode, and leaves name,
// status, mode and light_id as they are. No matching row means nothing is written.
bool ProfileStore::UpdateLight(int profile, int mode, const LightRow& row) {
  Lock lock(m_db_lock);
  return IsDone(Run(m_db,
                    "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, "
                    "colorful = ?, colorindex = ?, color_value = ?, config_func = ?, reserved = ? "
                    "WHERE profile = ? AND mode = ?",
                    row.brightness, row.speed, row.direction, row.colorful, row.colorindex,
                    row.color_value, row.config_func, row.reserved, profile, mode));
}

bool ProfileStore::SetActiveLight(int profile, int mode) {
  Lock lock(m_db_lock);
  // Clears status in every row of every profile, then sets it on the one row. Both steps run in
  // one transaction, so no reader sees two active lights. When no row has that profile and mode,
  // the table ends with none active.
  return InTransaction(m_db, [&] {
    return IsDone(Run(m_db, "UPDATE t_light_data SET status = ?", 0)) &&
           IsDone(Run(m_db, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?", 1,
                      profile, mode));
  });
}

// Because SetActiveLight keeps one active row table-wide, any profile other than that row's gets 0
// here.
int ProfileStore::GetActiveLightMode(int profile) {
  Lock lock(m_db_lock);
  return ReadInt(m_db, 0, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?", profile,
                 1);
}

bool ProfileStore::GetLight(int profile, int mode, LightRow& row) {
  Lock lock(m_db_lock);
  return ReadRow(m_db, row, ReadLight, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?",
                 profile, mode);
}

int ProfileStore::GetLights(int profile, std::vector<LightRow>& list) {
  Lock lock(m_db_lock);
  return ReadRows(m_db, list, ReadLight, "SELECT * FROM t_light_data WHERE profile = ?", profile);
}

// The count is all or nothing: list.size() when every row went in, else 0. An empty list also
// gives 0.
int ProfileStore::AddKeyLights(const std::vector<KeyLightRow>& list) {
  Lock lock(m_db_lock);
  const bool stored = InTransaction(m_db, [&] { return InsertKeyLights(m_db, list); });
  return stored ? static_cast<int>(list.size()) : 0;
}

bool ProfileStore::DeleteKeyLights(int light_set) {
  Lock lock(m_db_lock);
  return DeleteKeyLightSet(m_db, light_set);
}

int ProfileStore::GetKeyLights(int light_id, std::vector<KeyLightRow>& list) {
  Lock lock(m_db_lock);
  return ReadRows(m_db, list, ReadKeyLight, "SELECT * FROM t_key_light_data WHERE light_id = ?",
                  light_id);
}

// Rows go in under their own light_id, not light_set, so only rows of that set fit here. The
// delete and the inserts share one transaction, so a failed insert brings the old set back.
bool ProfileStore::ReplaceKeyLights(int light_set, const std::vector<KeyLightRow>& list) {
  Lock lock(m_db_lock);
  return InTransaction(
      m_db, [&] { return DeleteKeyLightSet(m_db, light_set) && InsertKeyLights(m_db, list); });
}

int ProfileStore::CountMusicLayers(int profile) {
  Lock lock(m_db_lock);
  return ReadInt(m_db, 0, "select count(*) FROM t_musiclayer_data WHERE profile = ?", profile);
}

// The new layer starts with deviceindex 0, fore_amplitude 300, backmode 0, backb_right 100 and sel
// 0, so it is not selected until SelectMusicLayer picks it.
int ProfileStore::AddMusicLayer(int profile, const std::string& name, int foremode) {
  Lock lock(m_db_lock);
  return Insert(m_db,
                "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, "
                "fore_amplitude, backmode, backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                profile, name, 0, foremode, 300, 0, 100, 0);
}

bool ProfileStore::GetMusicLayer(int layer_id, MusicLayerRow& row) {
  Lock lock(m_db_lock);
  return ReadRow(m_db, row, ReadMusicLayer, "SELECT * FROM t_musiclayer_data WHERE layer_id = ?",
                 layer_id);
}

// Profile, name and sel stay as they are; only deviceindex through backb_right are rewritten.
bool ProfileStore::UpdateMusicLayer(int layer_id, const MusicLayerRow& row) {
  Lock lock(m_db_lock);
  return IsDone(Run(m_db,
                    "UPDATE t_musiclayer_data SET deviceindex = ?, foremode = ?, "
                    "fore_amplitude = ?, backmode = ?, backb_right = ? WHERE layer_id = ?",
                    row.deviceindex, row.foremode, row.fore_amplitude, row.backmode,
                    row.backb_right, layer_id));
}

bool ProfileStore::SelectMusicLayer(int profile, int layer_id) {
  Lock lock(m_db_lock);
  // Clears sel on this profile's layers only, then sets it on the one layer, in one transaction. A
  // layer_id of another profile matches nothing and leaves the profile with none selected.
  return InTransaction(m_db, [&] {
    return IsDone(
               Run(m_db, "UPDATE t_musiclayer_data SET sel = ? WHERE profile = ?", 0, profile)) &&
           IsDone(Run(m_db,
                      "UPDATE t_musiclayer_data SET sel = ? WHERE profile = ? AND layer_id = ?", 1,
                      profile, layer_id));
  });
}

int ProfileStore::GetSelectedMusicLayer(int profile) {
  Lock lock(m_db_lock);
  return ReadInt(m_db, 0, "SELECT layer_id FROM t_musiclayer_data WHERE profile = ? AND sel = ?",
                 profile, 1);
}
