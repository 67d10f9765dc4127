// Key codes from virtual-key codes, key labels and the assignment kind rules.
#include <gtest/gtest.h>

#include <map>

#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/key_codes.h"
#include "keys/key_label.h"
#include "keys/virtual_key.h"
#include "language/current_language.h"

// The cases trace the ranges. A..Z (65..90) become 4..29. 1..9 (49..57) become 30..38, with 0 (48)
// after them at 39. F1..F12 (112..123) become 58..69, and F13..F24 (124..135) jump to 104..115.
// Keypad 1..9 (97..105) become 89..97, with keypad 0 at 98. 136..139 map to themselves.
TEST(KeyCodeFromVirtualKey, MapsRangesAndNamedKeys) {
  struct Case {
    int vk;
    int code;
    const char* what;
  };
  const Case cases[] = {
      {65, 4, "A"},
      {90, 29, "Z"},
      {49, 30, "1"},
      {57, 38, "9"},
      {48, 39, "0"},
      {112, 58, "F1"},
      {123, 69, "F12"},
      {124, 104, "F13"},
      {135, 115, "F24"},
      {97, 89, "keypad 1"},
      {105, 97, "keypad 9"},
      {96, 98, "keypad 0"},
      {136, 136, "136"},
      {139, 139, "139"},
      {13, 40, "Enter"},
      {27, 41, "Esc"},
      {8, 42, "Backspace"},
      {9, 43, "Tab"},
      {32, 44, "Space"},
      {189, 45, "-"},
      {187, 46, "="},
      {220, 49, "\\"},
      {186, 51, ";"},
      {192, 53, "`"},
      {191, 56, "/"},
      {20, 57, "Caps Lock"},
      {44, 70, "Print Screen"},
      {19, 72, "Pause"},
      {46, 76, "Delete"},
      {39, 79, "Right"},
      {38, 82, "Up"},
      {144, 83, "Num Lock"},
      {111, 84, "keypad /"},
      {107, 87, "keypad +"},
      {108, 88, "separator"},
      {110, 99, "keypad ."},
      {162, 224, "LCtrl"},
      {160, 225, "LShift"},
      {91, 227, "LWin"},
      {165, 230, "RAlt"},
      {92, 231, "RWin"},
      {93, 101, "Application"},
      {254, 175, "Fn"},
      {226, 100, "OEM 102"},
      {173, 235, "mute"},
      {174, 233, "vol down"},
      {175, 234, "vol up"},
      {176, 239, "next"},
      {179, 238, "play"},
      {166, 243, "back"},
      {172, 241, "home"},
      {180, 240, "mail"},
      {181, 232, "media"},
      {182, 249, "my computer"},
      {183, 242, "calculator"},
      // No key code: unlisted codes, mouse buttons, and anything outside a byte.
      {0, 0, "0"},
      {1, 0, "left mouse"},
      {16, 0, "Shift (generic)"},
      {140, 0, "140"},
      {255, 0, "255"},
      {-1, 0, "-1"},
      {256, 0, "256"},
      {65 + 256, 0, "A + 256"},
  };
  // The message gives the label and the raw virtual key, so a failing row can be found in the
  // table.
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeFromVirtualKey(c.vk), c.code) << c.what << " (" << c.vk << ")";
  }
}

// Only the 256 byte values are walked, since every value outside a byte maps to 0.
TEST(KeyCodeFromVirtualKey, NoTwoVirtualKeysShareAKeyCode) {
  std::map<int, int> first_vk;
  for (int vk = 0; vk < 256; ++vk) {
    const int code = KeyCodeFromVirtualKey(vk);
    if (code == 0) continue;
    // emplace keeps the first virtual key seen for each code. A failed insert reports both that
    // earlier key and the current one.
    const auto [it, inserted] = first_vk.emplace(code, vk);
    EXPECT_TRUE(inserted) << "virtual keys " << it->second << " and " << vk << " give " << code;
  }
}

// This depends on the table being one-to-one, as checked above, so each nonzero code has a single
// virtual key to give back.
TEST(VirtualKeyFromKeyCode, InvertsTheTableAndGivesZeroElsewhere) {
  int mapped = 0;
  for (int vk = 0; vk < 256; ++vk) {
    const int code = KeyCodeFromVirtualKey(vk);
    if (code == 0) continue;
    EXPECT_EQ(VirtualKeyFromKeyCode(code), vk) << "key code " << code;
    ++mapped;
  }
  // Guards against a table that maps almost nothing, which would let the loop pass with few
  // checks.
  EXPECT_GT(mapped, 100);
  // No virtual key produces 50, and the other values are zero or outside a byte.
  for (int code : {0, 50, 255, -1, 256}) EXPECT_EQ(VirtualKeyFromKeyCode(code), 0) << code;
}

TEST(KeyLabel, LabelsRangesAndTheNamedKeys) {
  struct Case {
    int code;
    const char* label;
  };
  // Keypad codes 89..98 share the digit labels of 30..39. Keypad Enter (88) reads "Enter" where 40
  // reads "ENTER".
  const Case cases[] = {
      {4, "A"},
      {29, "Z"},
      {30, "1"},
      {38, "9"},
      {39, "0"},
      {89, "1"},
      {97, "9"},
      {98, "0"},
      {58, "F1"},
      {69, "F12"},
      {40, "ENTER"},
      {41, "ESC"},
      {42, "backspace"},
      {49, "\\"},
      {53, "~`"},
      {72, "PASE"},
      {75, "PG UP"},
      {83, "NumLock"},
      {88, "Enter"},
      {99, "."},
      {101, "MENU"},
      {175, "FN"},
      {224, "CTRL"},
      {230, "RALT"},
      // No label: gaps, the F13 range, the right Windows key and functions.
      {0, ""},
      {3, ""},
      {50, ""},
      {100, ""},
      {104, ""},
      {231, ""},
      {234, ""},
      {255, ""},
      {-4, ""},
      {256 + 4, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabel(c.code), c.label) << c.code;
}

TEST(KeyName, MessagesNameKeysAsTheUserFindsThem) {
  struct Case {
    int code;
    const char* english;
    const char* chinese;
  };
  // Unlike KeyLabel, KeyName gives keypad keys a prefix that follows the language, and it also
  // names F13..F24, Page Up and Right Ctrl. A code with no name comes back in hex, as 0xF0 shows.
  const Case cases[] = {
      {0x04, "A", "A"},
      {0x5F, "numpad 7", "小键盘 7"},
      {0x62, "numpad 0", "小键盘 0"},
      {0x58, "numpad Enter", "小键盘 Enter"},
      {0x55, "numpad *", "小键盘 *"},
      {0x1E, "1", "1"},
      {0x68, "F13", "F13"},
      {0x73, "F24", "F24"},
      {0x4B, "Page Up", "Page Up"},
      {0x2D, "-", "-"},
      {0xE4, "Right Ctrl", "Right Ctrl"},
      {0xF0, "0xF0", "0xF0"},
  };
  // The language is global state, so it is set before each call and both names are checked for
  // every code.
  for (const Case& c : cases) {
    SetCurrentLanguage(kLanguageEnglish);
    EXPECT_EQ(KeyName(c.code), c.english) << c.code;
    SetCurrentLanguage(kLanguageChinese);
    EXPECT_EQ(KeyName(c.code), c.chinese) << c.code;
  }
  // Restores English so tests that run afterwards see the default language.
  SetCurrentLanguage(kLanguageEnglish);
}

TEST(AssignmentKind, PickerItemDataChoosesTheKindAndStoredValuesMapBack) {
  // The split is at 500. Values up to 499, whether key codes or function numbers, are kFunction,
  // and 500 or more is kFunctionHigh.
  EXPECT_EQ(FunctionAssignmentKind(0x04), AssignmentKind::kFunction);
  EXPECT_EQ(FunctionAssignmentKind(kFuncMyComputer), AssignmentKind::kFunction);
  EXPECT_EQ(FunctionAssignmentKind(499), AssignmentKind::kFunction);
  EXPECT_EQ(FunctionAssignmentKind(500), AssignmentKind::kFunctionHigh);

  // Every integer from 0 to 12 except 4 is a kind, and the enum's numeric value equals the stored
  // value.
  for (int v : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}) {
    ASSERT_TRUE(AssignmentKindFromValue(v).has_value()) << v;
    EXPECT_EQ(static_cast<int>(*AssignmentKindFromValue(v)), v);
  }
  for (int v : {-1, 4, 13, 255}) EXPECT_FALSE(AssignmentKindFromValue(v).has_value()) << v;
}

TEST(AssignmentKind, RowsFromFilesAreKnownOnlyWithAValueTheirKindTakes) {
  struct Case {
    int layer, kind, value;
    bool known;
  };
  // Each kind takes only certain values. Kind 1 takes only 1, and kind 2 takes 4 and 499 but not
  // 500, while kind 12 takes 500 but not 499. Kind 3 refuses a negative macro, and kind 7 takes 15
  // but not 16. Kinds 0 and 4, numbers outside the enum, and kind 11 with value 0 are unknown, as
  // is any row on layer 1.
  const Case cases[] = {
      {0, 1, 1, true},    {0, 1, 2, false},   {0, 2, 4, true},     {0, 2, 499, true},
      {0, 2, 500, false}, {0, 12, 500, true}, {0, 12, 499, false}, {0, 3, 7, true},
      {0, 3, -7, false},  {0, 5, 8, true},    {0, 5, 4, false},    {0, 6, 123, true},
      {0, 7, 15, true},   {0, 7, 16, false},  {0, 8, 3, true},     {0, 11, 0, false},
      {0, 0, 1, false},   {0, 4, 1, false},   {0, 99, 1, false},   {0, -1, 1, false},
      {1, 1, 1, false},  // another Fn layer: the program shows and plays only the base one
  };
  for (const Case& c : cases) {
    KeyAssignmentRow row;
    // Only layer, kind and value change between cases. The key code is fixed at 0x04 and the other
    // fields keep their defaults.
    row.key_code = 0x04;
    row.fn_layer = c.layer;
    row.macro_type = c.kind;
    row.macro_value = c.value;
    EXPECT_EQ(IsKnownAssignment(row), c.known) << c.layer << " " << c.kind << " " << c.value;
  }
}
