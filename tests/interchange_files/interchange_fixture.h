// A profile store on a scratch database, with helpers to fill it and to
// write and read the files of the interchange tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/language_id.h"
#include "store/profile_store.h"
#include "support/temp_dir.h"

// Each test gets a fresh TempDir and a ProfileStore opened there for device "k201". The open is
// asserted in SetUp, so a failed open stops the test.
class InterchangeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_store.OpenForDevice(m_dir.path(), "k201")); }

  // A second, independent database: "another installation".
  void OpenOther(ProfileStore& other) { ASSERT_TRUE(other.OpenForDevice(m_dir.path(), "other")); }

  // Every macro gets the same settings: play times 2, delay type 1 and delay 10. These values show
  // up in exported files as times="2", type="1" and delaytime="10". The records are then
  // renumbered 0, 1, … under the new id. AddMacroRecords runs, and is expected to succeed, even
  // when the list is empty.
  static int AddMacro(ProfileStore& store, const std::string& name,
                      const std::vector<MacroRecordRow>& records = {}) {
    MacroRow macro;
    macro.name = name;
    macro.play_times = 2;
    macro.delay_type = 1;
    macro.delay_time = 10;
    const int id = store.AddMacroWithSettings(macro);
    std::vector<MacroRecordRow> stored = records;
    for (std::size_t i = 0; i < stored.size(); ++i) {
      stored[i].macro_id = id;
      stored[i].record_index = static_cast<int>(i);
    }
    EXPECT_TRUE(store.AddMacroRecords(stored));
    return id;
  }

  // Builds a record with its macro_id and record_index unset. AddMacro fills both in.
  static MacroRecordRow Record(const std::string& desc, int type, int value, int delay) {
    MacroRecordRow r;
    r.desc = desc;
    r.type = type;
    r.value = value;
    r.delay_time = delay;
    return r;
  }

  static KeyAssignmentRow Key(int profile, int key_code, int kind, int value,
                              const std::string& desc) {
    KeyAssignmentRow row;
    row.profile = profile;
    row.key_code = key_code;
    row.macro_type = kind;
    row.macro_value = value;
    row.macro_desc = desc;
    return row;
  }

  static int AddProfile(ProfileStore& store, const std::string& name) {
    ProfileRow row;
    row.name = name;
    return store.AddProfile(row);
  }

  // Errors from the store are not checked, so a failed read shows up as an empty list.
  static std::vector<KeyAssignmentRow> Keys(ProfileStore& store, int profile) {
    std::vector<KeyAssignmentRow> rows;
    store.GetKeyAssignments(profile, 0, rows);
    return rows;
  }

  static std::vector<MacroRow> Macros(ProfileStore& store) {
    std::vector<MacroRow> rows;
    store.GetMacros(rows);
    return rows;
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    return m_dir.Write(name, bytes);
  }
  static std::string Read(const std::string& path) { return TempDir::Read(path); }

  // m_dir is declared before m_store, so it is built first and destroyed last, and it outlives the
  // database kept inside it.
  TempDir m_dir;
  ProfileStore m_store;
};
