// The program's own assignment rows, saved and read back through a real store.
#include <gtest/gtest.h>

#include <filesystem>

#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/key_codes.h"
#include "store/profile_store.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh store for one device, kept in a temporary directory that SetUp creates
// and TearDown deletes.
class KeyAssignmentTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time apart. The
    // remove_all clears a directory left by an earlier run with the same id.
    m_dir = fs::temp_directory_path() / ("tervane_assign_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    // The db subdirectory is made before the store is opened. The directory is passed with a
    // trailing slash.
    fs::create_directories(m_dir / "db");
    ASSERT_TRUE(m_store.OpenForDevice(m_dir.string() + "/", "Test"));
  }
  void TearDown() override {
    // The store is closed before the directory that holds its file is deleted.
    m_store.Close();
    fs::remove_all(m_dir);
  }

  // The stored row of the key, if any.
  std::optional<KeyAssignmentRow> Stored(int key_code) {
    KeyAssignmentRow row;
    // Only the base layer of profile kProfile is read, so a row on another Fn layer shows as
    // nothing stored.
    if (!m_store.GetKeyAssignment(kProfile, kBaseLayer, key_code, row)) return std::nullopt;
    return row;
  }

  static constexpr int kProfile = 2;
  fs::path m_dir;
  ProfileStore m_store;
};

TEST_F(KeyAssignmentTest, EachKindStoresItsValuesOnTheBaseLayer) {
  struct Case {
    const char* what;
    KeyAssignmentRow row;
    int kind;  // -1: nothing stored
    int value, value2, value3;
  };
  // Function values below 500 are stored as kind 2 and values of 500 or more as kind 12, both
  // keeping value2 and value3. A function value of 0 stores no row, and Save then returns 0 or
  // less.
  const Case cases[] = {
      {"disabled", DisabledAssignment(kProfile, kKeyA, "Disabled"), 1, 1, 0, 0},
      {"key code", FunctionAssignment(kProfile, kKeyA, kKeyEscape, 0, 0, "Esc"), 2, 0x29, 0, 0},
      {"function", FunctionAssignment(kProfile, kKeyA, kFuncVolumeUp, 0, 0, "Vol+"), 2, 234, 0, 0},
      {"item data 499", FunctionAssignment(kProfile, kKeyA, 499, 7, 8, "x"), 2, 499, 7, 8},
      {"item data 500", FunctionAssignment(kProfile, kKeyA, 500, 7, 8, "y"), 12, 500, 7, 8},
      {"item data 0", FunctionAssignment(kProfile, kKeyA, 0, 0, 0, "none"), -1, 0, 0, 0},
      {"macro", MacroAssignment(kProfile, kKeyA, 4, "Macro 4"), 3, 4, 0, 0},
      {"shortcut", ShortcutAssignment(kProfile, kKeyA, 15, "Alt+F4"), 7, 15, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing first gives each case a key A with no row, so a case that stores nothing can't pass
    // on the previous case's row.
    ASSERT_TRUE(m_store.ClearKeyAssignment(kProfile, kBaseLayer, kKeyA));
    // Save returns a positive result exactly when the case expects a row.
    EXPECT_EQ(m_store.SaveKeyAssignment(c.row) > 0, c.kind >= 0);
    const std::optional<KeyAssignmentRow> stored = Stored(kKeyA);
    if (c.kind < 0) {
      EXPECT_FALSE(stored.has_value());
      continue;
    }
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->fn_layer, kBaseLayer);
    EXPECT_EQ(stored->macro_type, c.kind);
    EXPECT_EQ(stored->macro_value, c.value);
    EXPECT_EQ(stored->macro_value2, c.value2);
    EXPECT_EQ(stored->macro_value3, c.value3);
    EXPECT_EQ(stored->macro_desc, c.row.macro_desc);
    // No kind touches the layout fields, so they stay 0 and empty.
    EXPECT_EQ(stored->layout_value, 0);
    EXPECT_EQ(stored->layout_desc, "");
  }
}

TEST_F(KeyAssignmentTest, TheFactoryFunctionDeletesOnlyThatKeysRow) {
  EXPECT_GT(m_store.SaveKeyAssignment(DisabledAssignment(kProfile, kKeyA, "Disabled")), 0);
  EXPECT_GT(m_store.SaveKeyAssignment(MacroAssignment(kProfile, kKeyFn, 1, "M")), 0);
  // Saving the factory assignment returns 0 and removes key A's row. The Fn key's row, saved just
  // before, is left in place.
  EXPECT_EQ(m_store.SaveKeyAssignment(FactoryAssignment(kProfile, kKeyA)), 0);
  EXPECT_FALSE(Stored(kKeyA).has_value());
  EXPECT_TRUE(Stored(kKeyFn).has_value());
}

}  // namespace
