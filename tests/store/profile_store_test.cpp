/*
 * Tests ProfileStore against SQLite files it creates in a temporary folder: the schema of a new
 * file, reopening and switching models, backups of the file alone, and the add, read, update and
 * delete rules of each table. The fixture opens the store for model K1 before each test. Results
 * are read back either through the store's own getters or by SQL run straight on DatabasePath(),
 * so a check can see rows the getters hide. The last test uses a store that was never opened and
 * checks that every call fails by its return value.
 */
#include "store/profile_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store_fixture.h"

namespace {

class ProfileStoreTest : public testing::Test {
 protected:
  // Each test starts from a freshly made db/K1_data_v1.db in its own folder.
  void SetUp() override { ASSERT_TRUE(store.OpenForDevice(dir.path(), "K1")); }

  // Runs SQL on the file itself, past the store; the result comes back as text, so counts compare
  // with strings such as "0".
  std::string Query(const std::string& sql) { return QueryOne(store.DatabasePath(), sql); }

  // value2 defaults to 0 and fn_layer is left at the row's default, so the row belongs to layer 0
  // unless a case sets it.
  KeyAssignmentRow Assignment(int profile, int key_code, int type, int value, int value2 = 0) {
    KeyAssignmentRow row;
    row.profile = profile;
    row.key_code = key_code;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_value2 = value2;
    row.macro_desc = "desc";
    return row;
  }

  TempDir dir;
  ProfileStore store;
};

TEST_F(ProfileStoreTest, NewFileHoldsTheWholeSchemaAndNoRows) {
  EXPECT_EQ(store.DatabasePath(), dir.path() + "/db/K1_data_v1.db");
  EXPECT_TRUE(std::filesystem::exists(store.DatabasePath()));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_TRUE(store.SetAsideFile().empty());
  // sqlite_master lists tables and indexes in creation order by rowid; names starting with sqlite_
  // are SQLite's own and are left out.
  const std::vector<std::string> objects =
      QueryColumn(store.DatabasePath(),
                  "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
  // Each table is followed by its index.
  const std::vector<std::string> expected = {
      "t_configdata",      "t_profile_data", "profileindex", "t_key_macro_data", "keyindex",
      "t_key_otherdata",   "otheridindex",   "t_macro_data", "macroidindex",     "t_macrorecord",
      "macrorecordindex",  "t_light_data",   "lightindex",   "t_key_light_data", "keylightindex",
      "t_musiclayer_data", "musiclayerindex"};
  EXPECT_EQ(objects, expected);
  for (const char* table :
       {"t_configdata", "t_profile_data", "t_key_macro_data", "t_key_otherdata", "t_macro_data",
        "t_macrorecord", "t_light_data", "t_key_light_data", "t_musiclayer_data"}) {
    EXPECT_EQ(Query(std::string("SELECT count(*) FROM ") + table), "0") << table;
  }
}

TEST_F(ProfileStoreTest, ReopeningKeepsTheRowsAndEachModelHasItsOwnFile) {
  // Id 0 in the row; the store gives the first profile id 1.
  ProfileRow profile{0, "Mine", "", 0, 0};
  ASSERT_EQ(store.AddProfile(profile), 1);
  ASSERT_TRUE(store.Close());
  EXPECT_FALSE(store.IsOpen());
  // A closed store reports 0 as the active profile.
  EXPECT_EQ(store.GetActiveProfile(), 0);

  // With or without a trailing slash on the folder, the same K1 file is opened.
  ASSERT_TRUE(store.OpenForDevice(dir.path() + "/", "K1"));
  std::string name;
  EXPECT_TRUE(store.GetProfileName(1, name));
  EXPECT_EQ(name, "Mine");

  // Switching models without closing first still moves to the other file.
  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K2"));
  std::vector<ProfileRow> profiles;
  // K2's new file holds no profiles.
  EXPECT_EQ(store.GetProfiles(profiles), 0);
}

// A backup is a copy of the database file alone. After Close (every ordinary exit closes the store)
// and after a switch to another model's file, it holds every table and row, also while another
// program has the file open, when SQLite's own checkpoint at the last close does not run.
TEST_F(ProfileStoreTest, AfterCloseTheFileAloneHoldsEverything) {
  ASSERT_TRUE(AddDefaultProfiles(store));
  // A second connection keeps the file open across the store's Close.
  SQLiteDB other;
  ASSERT_TRUE(other.Open(store.DatabasePath().c_str(), SQLiteDB::kOpenExisting));
  ASSERT_TRUE(store.Close());
  const std::string copy = CopyOfFileAlone(store.DatabasePath(), dir.File("backup/closed.db"));
  EXPECT_EQ(QueryColumn(copy, "SELECT name FROM t_profile_data ORDER BY profile"),
            (std::vector<std::string>{"P 1", "P 2", "P 3"}));

  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K1"));
  ASSERT_TRUE(store.SetActiveProfile(2));
  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K2"));
  // The switch to K2 came without a Close, yet K1's file alone must show profile 2 as active.
  const std::string switched =
      CopyOfFileAlone(dir.File("db/K1_data_v1.db"), dir.File("backup/switched.db"));
  EXPECT_EQ(QueryOne(switched, "SELECT profile FROM t_profile_data WHERE status = 1"), "2");
}

TEST_F(ProfileStoreTest, ProfilesAreAddedRenamedDeletedAndOneIsActive) {
  EXPECT_EQ(store.GetActiveProfile(), 0);
  // A non-ASCII name checks that UTF-8 text is stored and read back unchanged.
  for (const char* name : {"Profile 1", "Profile 2", "配置方案 3"}) {
    ProfileRow row{0, name, "app", 7, 1};
    EXPECT_GT(store.AddProfile(row), 0);
  }
  EXPECT_TRUE(store.SetActiveProfile(1));
  EXPECT_TRUE(store.SetActiveProfile(2));
  // Making profile 2 active after profile 1 leaves one active row, not two.
  EXPECT_EQ(Query("SELECT count(*) FROM t_profile_data WHERE status = 1"), "1");
  EXPECT_EQ(store.GetActiveProfile(), 2);

  EXPECT_TRUE(store.RenameProfile(3, "Renamed"));
  EXPECT_TRUE(store.DeleteProfile(1));
  // Five empty rows beforehand; GetProfiles sets the contents, as the closed-store test shows by
  // leaving the vector empty.
  std::vector<ProfileRow> profiles(5);
  ASSERT_EQ(store.GetProfiles(profiles), 2);
  // Status and type are not taken from the caller's row; app is.
  EXPECT_EQ(profiles[0], (ProfileRow{2, "Profile 2", "app", 0, 1}));
  EXPECT_EQ(profiles[1], (ProfileRow{3, "Renamed", "app", 0, 0}));

  std::string name = "stale";
  EXPECT_FALSE(store.GetProfileName(1, name));
  // A failed lookup empties the output instead of leaving "stale".
  EXPECT_EQ(name, "");
  // Ids are never reused.
  EXPECT_EQ(store.AddProfile(ProfileRow{0, "New", "", 0, 0}), 4);
}

TEST_F(ProfileStoreTest, SeedConfigurationWritesTheDefaultsUnderProfileOne) {
  ASSERT_TRUE(store.SeedConfiguration());
  // Eleven rows under profile 1 in config_id order, checked straight from the table.
  EXPECT_EQ(
      QueryColumn(store.DatabasePath(),
                  "SELECT key || '=' || value FROM t_configdata WHERE profile = 1 "
                  "ORDER BY config_id"),
      (std::vector<std::string>{"version=1.0.1", "keyboard_layout=1", "fn_layer=0", "lightmode=1",
                                "sleep_light=1", "userlight=0", "customlight_run=0", "gamemode=0",
                                "disable_alttab=0", "disable_altf4=0", "disable_win=0"}));
}

TEST_F(ProfileStoreTest, SavingAnAssignmentReplacesTheKeyRowOrRestoresTheFactoryFunction) {
  struct Case {
    const char* what;
    KeyAssignmentRow row;
    bool inserted;
    int rows_after;
  };
  // The cases run in order on one store, so rows_after adds up: the first assignment makes 1 row,
  // the same key again replaces it, value2 alone still makes an assignment, layer 1 adds a second
  // row, all-zero values delete the layer 0 row and bring the count back to 1, and key code 0 is
  // refused.
  const Case cases[] = {
      {"assign", Assignment(1, 4, 2, 233), true, 1},
      {"assign again", Assignment(1, 4, 2, 234), true, 1},
      {"second value alone counts", Assignment(1, 4, 2, 0, 5), true, 1},
      {"other layer",
       [&] {
         auto r = Assignment(1, 4, 2, 9);
         r.fn_layer = 1;
         return r;
       }(),
       true, 2},
      {"both values zero restores", Assignment(1, 4, 0, 0, 0), false, 1},
      {"key code 0 is ignored", Assignment(1, 0, 2, 9), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int key_id = store.SaveKeyAssignment(c.row);
    EXPECT_EQ(key_id > 0, c.inserted);
    EXPECT_EQ(Query("SELECT count(*) FROM t_key_macro_data"), std::to_string(c.rows_after));
  }
  KeyAssignmentRow base_layer;
  // Arguments are profile, layer and key code: layer 0's row was deleted by the all-zero case, and
  // layer 1 still holds value 9.
  EXPECT_FALSE(store.GetKeyAssignment(1, 0, 4, base_layer));
  KeyAssignmentRow layer_one;
  EXPECT_TRUE(store.GetKeyAssignment(1, 1, 4, layer_one));
  EXPECT_EQ(layer_one.macro_value, 9);
}

TEST_F(ProfileStoreTest, EveryRecordReadsBackFieldForField) {
  // Distinct field values, including a negative one and non-ASCII text, so any swapped column
  // shows up.
  KeyAssignmentRow key{0, 2, 1, 41, 5, "layout ✓", 8, 6, -7, 8, "open 程序"};
  // Takes the store's id so the whole row can compare equal.
  key.key_id = store.SaveKeyAssignment(key);
  std::vector<KeyAssignmentRow> keys;
  ASSERT_EQ(store.GetKeyAssignments(2, 1, keys), 1);
  EXPECT_EQ(keys[0], key);

  LightRow light{0, 3, "Wave", 4, 5, 6, 7, 1, 9, 0x00332211, 11, 12, 1};
  light.light_id = store.AddLight(light);
  LightRow read;
  ASSERT_TRUE(store.GetLight(3, 4, read));
  EXPECT_EQ(read, light);

  light.brightness = 50;
  light.color_value = 0x00FFEEDD;
  light.reserved = 99;
  light.name = "not written";
  // The update writes brightness, colour and reserved but not the name, which stays "Wave".
  ASSERT_TRUE(store.UpdateLight(3, 4, light));
  std::vector<LightRow> lights;
  ASSERT_EQ(store.GetLights(3, lights), 1);
  EXPECT_EQ(lights[0].brightness, 50);
  EXPECT_EQ(lights[0].color_value, 0x00FFEEDD);
  EXPECT_EQ(lights[0].reserved, 99);
  EXPECT_EQ(lights[0].name, "Wave");

  MacroRow macro{0, "Macro 1", 4, 3, 2, 25};
  macro.macro_id = store.AddMacroWithSettings(macro);
  MacroRow read_macro;
  ASSERT_TRUE(store.GetMacro(macro.macro_id, read_macro));
  EXPECT_EQ(read_macro, macro);

  MacroRecordRow record{0, macro.macro_id, 2, 0, 65, 30, "A ↓"};
  record.record_id = store.AddMacroRecord(record);
  std::vector<MacroRecordRow> records;
  ASSERT_EQ(store.GetMacroRecords(macro.macro_id, records), 1);
  EXPECT_EQ(records[0], record);

  // AddKeyLights returns the number of rows added: one, in set 128, for key 41.
  ASSERT_EQ(store.AddKeyLights({{0, 1, 128, 41, 0x000000FF}}), 1);
  std::vector<KeyLightRow> key_lights;
  ASSERT_EQ(store.GetKeyLights(128, key_lights), 1);
  // keylight_id is given by the store, so it is taken from the row read back and checked
  // separately to be positive.
  EXPECT_EQ(key_lights[0], (KeyLightRow{key_lights[0].keylight_id, 1, 128, 41, 0x000000FF}));
  EXPECT_GT(key_lights[0].keylight_id, 0);
}

TEST_F(ProfileStoreTest, ActiveLightIsUniqueAcrossProfiles) {
  for (int profile : {1, 2}) {
    for (int mode : {1, 2, 3}) {
      LightRow row;
      row.profile = profile;
      row.mode = mode;
      ASSERT_GT(store.AddLight(row), 0);
    }
  }
  EXPECT_EQ(store.CountLights(1), 3);
  // Three lights but none made active yet, so 0.
  EXPECT_EQ(store.GetActiveLightMode(1), 0);
  EXPECT_TRUE(store.SetActiveLight(1, 2));
  EXPECT_TRUE(store.SetActiveLight(2, 3));
  // Making profile 2's mode active clears profile 1's, leaving one active row in the whole table,
  // so profile 1 reports 0 again.
  EXPECT_EQ(Query("SELECT count(*) FROM t_light_data WHERE status = 1"), "1");
  EXPECT_EQ(store.GetActiveLightMode(1), 0);
  EXPECT_EQ(store.GetActiveLightMode(2), 3);
}

TEST_F(ProfileStoreTest, KeyOtherDataIsWrittenOnlyWhenTheRowExists) {
  const int id = store.AddKeyOtherData("Editor", "/usr/bin/editor", 8);
  ASSERT_GT(id, 0);
  std::string desc = "keep", param = "keep";
  int type = -1;
  // An id with no row still returns true and leaves all three outputs as they were.
  EXPECT_TRUE(store.GetKeyOtherData(id + 100, desc, param, type));
  EXPECT_EQ(desc, "keep");
  EXPECT_EQ(param, "keep");
  EXPECT_EQ(type, -1);
  EXPECT_TRUE(store.GetKeyOtherData(id, desc, param, type));
  EXPECT_EQ(desc, "Editor");
  EXPECT_EQ(param, "/usr/bin/editor");
  EXPECT_EQ(type, 8);
}

// The music layer statements store under the profile and layer they are given; none of them
// touches another profile's or another layer's row.
TEST_F(ProfileStoreTest, TheMusicLayerStatementsKeepToTheProfileAndLayerGiven) {
  EXPECT_EQ(store.CountMusicLayers(1), 0);
  ASSERT_EQ(store.AddMusicLayer(1, "Music", 2), 1);
  // Ids run through all profiles: profile 5's layer gets id 2.
  ASSERT_EQ(store.AddMusicLayer(5, "Other", 4), 2);
  EXPECT_EQ(store.CountMusicLayers(1), 1);
  EXPECT_EQ(store.CountMusicLayers(9), 0);
  MusicLayerRow row;
  ASSERT_TRUE(store.GetMusicLayer(1, row));
  // A new layer holds the given foremode 2 with deviceindex 0, amplitude 300, backmode 0 and
  // backb_right 100.
  EXPECT_EQ(row, (MusicLayerRow{1, 1, "Music", 0, 2, 300, 0, 100}));
  // A new layer is not selected.
  EXPECT_EQ(Query("SELECT sel FROM t_musiclayer_data WHERE layer_id = 1"), "0");

  row.deviceindex = 2;
  row.foremode = 3;
  row.fore_amplitude = 250;
  row.backmode = 1;
  row.backb_right = 60;
  EXPECT_TRUE(store.UpdateMusicLayer(1, row));
  MusicLayerRow updated;
  ASSERT_TRUE(store.GetMusicLayer(1, updated));
  EXPECT_EQ(updated, (MusicLayerRow{1, 1, "Music", 2, 3, 250, 1, 60}));
  // Updating layer 1 leaves layer 2, of profile 5, with its defaults.
  ASSERT_TRUE(store.GetMusicLayer(2, updated));
  EXPECT_EQ(updated, (MusicLayerRow{2, 5, "Other", 0, 4, 300, 0, 100}));
  EXPECT_FALSE(store.GetMusicLayer(7, updated));

  EXPECT_EQ(store.GetSelectedMusicLayer(1), 0);
  EXPECT_TRUE(store.SelectMusicLayer(1, 1));
  EXPECT_EQ(store.GetSelectedMusicLayer(1), 1);
  EXPECT_EQ(store.GetSelectedMusicLayer(5), 0) << "another profile's layer stays unselected";
}

TEST_F(ProfileStoreTest, MacroDeletionTakesItsRecordsAndOnlyItsMacroKeys) {
  const int macro = store.AddMacro("Macro");
  const int other = store.AddMacro("Other");
  ASSERT_GT(macro, 0);
  MacroRow defaults;
  ASSERT_TRUE(store.GetMacro(macro, defaults));
  // A macro added by name alone gets play times 1 and the other defaults shown.
  EXPECT_EQ(defaults, (MacroRow{macro, "Macro", 0, 1, 1, 0}));

  ASSERT_TRUE(
      store.AddMacroRecords({{0, macro, 2, 0, 65, 10, "A"}, {0, other, 2, 0, 66, 10, "B"}}));
  EXPECT_GT(store.SaveKeyAssignment(Assignment(1, 4, 3, macro)), 0);
  EXPECT_GT(store.SaveKeyAssignment(Assignment(2, 5, 3, macro)), 0);
  // Keys of kind 3 naming the macro go with it on every profile (keys 4 and 5); key 6 of kind 8
  // and key 7 naming the other macro stay, leaving 6 and 7.
  EXPECT_GT(store.SaveKeyAssignment(Assignment(1, 6, 8, macro)), 0);  // another kind, same value
  EXPECT_GT(store.SaveKeyAssignment(Assignment(1, 7, 3, other)), 0);

  EXPECT_TRUE(store.DeleteMacro(macro));
  MacroRow gone;
  EXPECT_FALSE(store.GetMacro(macro, gone));
  std::vector<MacroRecordRow> records;
  EXPECT_EQ(store.GetMacroRecords(macro, records), 0);
  EXPECT_EQ(store.GetMacroRecords(other, records), 1);
  EXPECT_EQ(
      QueryColumn(store.DatabasePath(), "SELECT key_code FROM t_key_macro_data ORDER BY key_code"),
      (std::vector<std::string>{"6", "7"}));
}

TEST_F(ProfileStoreTest, MacroRecordsComeBackInIndexOrderAndDelaysAreNoActions) {
  const int macro = store.AddMacro("M");
  // Stored out of order; they are read back by their index field, 0 to 2, not by insertion.
  ASSERT_TRUE(store.AddMacroRecords({{0, macro, 3, 2, 65, 0, "A up"},
                                     {0, macro, 1, 1, 0, 50, "wait"},
                                     {0, macro, 2, 0, 65, 0, "A down"}}));
  std::vector<MacroRecordRow> records;
  ASSERT_EQ(store.GetMacroRecords(macro, records), 3);
  EXPECT_EQ(records[0].desc, "A down");
  EXPECT_EQ(records[1].desc, "wait");
  EXPECT_EQ(records[2].desc, "A up");
  // Only the two key records count as actions; the delay record, type 1, does not.
  EXPECT_EQ(store.CountMacroActions(macro), 2);

  ASSERT_TRUE(
      store.ReplaceMacroRecords(macro, {{0, 999, 1, 0, 0, 10, "d"}, {0, 0, 1, 1, 0, 20, "d"}}));
  EXPECT_EQ(store.GetMacroRecords(macro, records), 2);
  EXPECT_EQ(store.CountMacroActions(macro), 0);

  MacroRow playback{macro, "ignored", 0, 5, 3, 40};
  // Playback takes the count, 5, and the two values after it, but not the name "ignored"; the name
  // changes only through RenameMacro.
  EXPECT_TRUE(store.UpdateMacroPlayback(playback));
  EXPECT_TRUE(store.RenameMacro(macro, "Renamed"));
  int times = 0;
  EXPECT_TRUE(store.GetMacroPlayTimes(macro, times));
  EXPECT_EQ(times, 5);
  std::vector<MacroRow> macros;
  ASSERT_EQ(store.GetMacros(macros), 1);
  EXPECT_EQ(macros[0], (MacroRow{macro, "Renamed", 0, 5, 3, 40}));
  EXPECT_TRUE(store.DeleteMacroRecords(macro));
  EXPECT_EQ(store.GetMacroRecords(macro, records), 0);
}

TEST_F(ProfileStoreTest, ReplacingTheColourSetLeavesExactlyTheNewSet) {
  std::vector<KeyLightRow> set = ColourSet(0x0000FF00);
  // ColourSet gives 110 rows, all in set 128.
  ASSERT_EQ(store.AddKeyLights(set), 110);
  ASSERT_EQ(store.AddKeyLights({{0, 1, 129, 1, 5}}), 1);
  for (KeyLightRow& row : set) row.key_rgb = 0x00FF0000;
  set.resize(100);
  // The one-argument replace works on set 128: 110 old rows give way to 100 new ones, all in the
  // new colour.
  ASSERT_TRUE(store.ReplaceKeyLights(set));
  std::vector<KeyLightRow> read;
  ASSERT_EQ(store.GetKeyLights(128, read), 100);
  for (const KeyLightRow& row : read) EXPECT_EQ(row.key_rgb, 0x00FF0000);
  // Each slot's set is its own: replacing or deleting one leaves the others.
  EXPECT_EQ(store.GetKeyLights(129, read), 1);
  ASSERT_TRUE(store.ReplaceKeyLights(130, {{0, 1, 130, 4, 6}, {0, 1, 130, 5, 7}}));
  EXPECT_EQ(store.GetKeyLights(129, read), 1);
  EXPECT_EQ(store.GetKeyLights(128, read), 100);
  EXPECT_EQ(store.GetKeyLights(130, read), 2);
  EXPECT_TRUE(store.DeleteKeyLights(129));
  EXPECT_EQ(store.GetKeyLights(129, read), 0);
  EXPECT_EQ(store.GetKeyLights(128, read), 100);
  EXPECT_EQ(store.GetKeyLights(130, read), 2);
}

TEST_F(ProfileStoreTest, DeletingProfileAssignmentsLeavesOtherProfiles) {
  EXPECT_GT(store.SaveKeyAssignment(Assignment(1, 4, 2, 233)), 0);
  EXPECT_GT(store.SaveKeyAssignment(Assignment(1, 5, 2, 233)), 0);
  EXPECT_GT(store.SaveKeyAssignment(Assignment(2, 4, 2, 233)), 0);
  // Deletes only profile 1's assignments; profile 2's row for the same key stays.
  EXPECT_TRUE(store.DeleteProfileKeyAssignments(1));
  std::vector<KeyAssignmentRow> rows;
  EXPECT_EQ(store.GetKeyAssignments(1, 0, rows), 0);
  EXPECT_EQ(store.GetKeyAssignments(2, 0, rows), 1);
}

TEST(ProfileStoreClosed, EveryOperationFailsQuietly) {
  ProfileStore store;
  ProfileRow profile;
  KeyAssignmentRow key;
  // A non-zero key code and value, so the failure comes from the closed store, not from the
  // zero-key rule.
  key.key_code = 4;
  key.macro_value = 1;
  LightRow light;
  MacroRow macro;
  MacroRecordRow record;
  MusicLayerRow layer;
  std::string text = "kept";
  int number = 0;
  std::vector<ProfileRow> profiles(1);
  std::vector<KeyLightRow> key_lights(1);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(store.CreateSchema());  // no path chosen yet
  EXPECT_EQ(store.AddProfile(profile), 0);
  EXPECT_EQ(store.GetProfiles(profiles), 0);
  // Even on failure the output vector is emptied.
  EXPECT_TRUE(profiles.empty());
  EXPECT_FALSE(store.GetProfileName(1, text));
  EXPECT_FALSE(store.SetActiveProfile(1));
  EXPECT_EQ(store.GetActiveProfile(), 0);
  EXPECT_EQ(store.SaveKeyAssignment(key), 0);
  EXPECT_FALSE(store.DeleteProfileKeyAssignments(1));
  EXPECT_EQ(store.AddLight(light), 0);
  EXPECT_EQ(store.CountLights(1), 0);
  EXPECT_EQ(store.AddKeyLights({{0, 1, 128, 4, 1}}), 0);
  // Even an empty replacement fails.
  EXPECT_FALSE(store.ReplaceKeyLights({}));
  EXPECT_EQ(store.GetKeyLights(128, key_lights), 0);
  // Inserts report 0 on failure, never an SQLite code that could pass for an id.
  EXPECT_EQ(store.AddMacro("m"), 0);
  EXPECT_EQ(store.AddMacroWithSettings(macro), 0);
  EXPECT_EQ(store.AddMacroRecord(record), 0);
  EXPECT_EQ(store.AddMusicLayer(1, "m", 1), 0);
  EXPECT_FALSE(store.AddMacroRecords({record}));
  EXPECT_FALSE(store.DeleteMacro(1));
  EXPECT_FALSE(store.GetMacroPlayTimes(1, number));
  EXPECT_FALSE(store.GetMusicLayer(1, layer));
  // Seeding fails too, so a closed store writes no defaults.
  EXPECT_FALSE(store.SeedConfiguration());
}

}  // namespace
