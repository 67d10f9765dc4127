// The assignment rows the program itself creates, one per kind, always on the
// base layer, with the values each kind stores.
#pragma once

#include <string>
#include <vector>

#include "store/store_rows.h"

// Kind 0 with every value 0: saving it deletes the key's row, so the key gets
// its factory function back.
KeyAssignmentRow FactoryAssignment(int profile, int key_code);

// `desc` is the language text that names a disabled key.
KeyAssignmentRow DisabledAssignment(int profile, int key_code, std::string desc);

// A function picked from the function picker: a key code or program function
// below item data 500, another function from 500 on. With item data and key
// both 0 the row deletes the assignment like the factory function.
KeyAssignmentRow FunctionAssignment(int profile, int key_code, int item_data, int key, int key2,
                                    std::string name);

KeyAssignmentRow MacroAssignment(int profile, int key_code, int macro_id, std::string name);

// `shortcut` is 1 to 15; `name` its language text.
KeyAssignmentRow ShortcutAssignment(int profile, int key_code, int shortcut, std::string name);

// A kind 11 action: `other_data_id` is its t_key_otherdata row, whose
// parameter is the profile to switch to or kNextProfile; `desc` names it.
KeyAssignmentRow SwitchProfileAssignment(int profile, int key_code, int other_data_id,
                                         std::string desc);

// Whether a row read from a profile file is one the program can carry out and show: on the base
// layer, of a kind it knows, with a value that kind takes (disabled 1, a function below 500 or
// from 500 on as its kind says, a macro or an action by a positive id, a mouse button 1, 2, 3, 7
// or 8, a shortcut 1 to 15; kind 6 is kept as it comes).
bool IsKnownAssignment(const KeyAssignmentRow& row);

// The listed profiles in the order "next profile" visits them from `current`: the one below it
// first, from the top again after the bottom, `current` itself last. The list as it is when
// `current` is not in it.
std::vector<int> ProfileCycleAfter(const std::vector<int>& listed, int current);
