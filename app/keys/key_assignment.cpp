// Builders of the program's own assignment rows.
#include "keys/key_assignment.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "keys/assignment_kind.h"

namespace {

// Fills every field of a row the program writes. The layer is always kBaseLayer, and the kind is
// stored as its enum value, so kShortcut is stored as macro_type 7. `value` goes to macro_value
// and `value2`/`value3` to macro_value2/3.
KeyAssignmentRow Row(int profile, int key_code, AssignmentKind kind, int value, int value2,
                     int value3, std::string desc) {
  KeyAssignmentRow row;
  row.profile = profile;
  row.fn_layer = kBaseLayer;
  row.key_code = key_code;
  row.macro_type = static_cast<int>(kind);
  row.macro_value = value;
  row.macro_value2 = value2;
  row.macro_value3 = value3;
  row.macro_desc = std::move(desc);
  return row;
}

}  // namespace

KeyAssignmentRow FactoryAssignment(int profile, int key_code) {
  return Row(profile, key_code, AssignmentKind::kFactory, 0, 0, 0, {});
}

// macro_value 1 is the only value IsKnownAssignment accepts for kind 1.
KeyAssignmentRow DisabledAssignment(int profile, int key_code, std::string desc) {
  return Row(profile, key_code, AssignmentKind::kDisabled, 1, 0, 0, std::move(desc));
}

// The kind follows the item data: 120 is stored as kind 2 and 500 as kind 12. `key` and `key2` go
// to macro_value2 and macro_value3.
KeyAssignmentRow FunctionAssignment(int profile, int key_code, int item_data, int key, int key2,
                                    std::string name) {
  return Row(profile, key_code, FunctionAssignmentKind(item_data), item_data, key, key2,
             std::move(name));
}

KeyAssignmentRow MacroAssignment(int profile, int key_code, int macro_id, std::string name) {
  return Row(profile, key_code, AssignmentKind::kMacro, macro_id, 0, 0, std::move(name));
}

KeyAssignmentRow ShortcutAssignment(int profile, int key_code, int shortcut, std::string name) {
  return Row(profile, key_code, AssignmentKind::kShortcut, shortcut, 0, 0, std::move(name));
}

// macro_value holds only the t_key_otherdata id; the target profile is kept in that row's
// parameter.
KeyAssignmentRow SwitchProfileAssignment(int profile, int key_code, int other_data_id,
                                         std::string desc) {
  return Row(profile, key_code, AssignmentKind::kSwitchProfile, other_data_id, 0, 0,
             std::move(desc));
}

// Rows on another layer, and macro_type values with no kind (4, negatives, 13 and above), are
// rejected before the value is looked at.
bool IsKnownAssignment(const KeyAssignmentRow& row) {
  const std::optional<AssignmentKind> kind = AssignmentKindFromValue(row.macro_type);
  if (row.fn_layer != kBaseLayer || !kind) return false;
  const int value = row.macro_value;
  switch (*kind) {
    case AssignmentKind::kFactory:
      return false;
    case AssignmentKind::kDisabled:
      return value == 1;
    case AssignmentKind::kFunction:
      // A value of 0 is rejected, so kind 2 takes 1 to 499.
      return value > 0 && value < kHighFunctionItemData;
    case AssignmentKind::kFunctionHigh:
      return value >= kHighFunctionItemData;
    case AssignmentKind::kMouseButton:
      return IsMouseButtonValue(value);
    case AssignmentKind::kReserved:
      // Kind 6 is accepted whatever its values are.
      return true;
    case AssignmentKind::kShortcut:
      return IsShortcutValue(value);
    case AssignmentKind::kMacro:
    case AssignmentKind::kOpenProgram:
    case AssignmentKind::kOpenLink:
    case AssignmentKind::kTypeText:
    case AssignmentKind::kSwitchProfile:
      return value > 0;
  }
  return false;
}

// Rotates the list to start just after `current`. For example, listed {4, 7, 9, 2} with current 9
// gives {2} followed by {4, 7, 9}, which is {2, 4, 7, 9}. With a repeated id, find picks its first
// place. An empty list comes back empty.
std::vector<int> ProfileCycleAfter(const std::vector<int>& listed, int current) {
  const auto at = std::find(listed.begin(), listed.end(), current);
  if (at == listed.end()) return listed;
  std::vector<int> cycle(at + 1, listed.end());
  cycle.insert(cycle.end(), listed.begin(), at + 1);
  return cycle;
}
