// Short labels of keys, used where a dialog names the key being assigned, and the names messages
// give keys.
#pragma once

#include <string>

// The label of a key code; empty when the code has none.
std::string KeyLabel(int key_code);

// The name a message gives a key, so that the user finds it on the keyboard: "A", "F13",
// "Page Up", keypad keys as "numpad 7" in the current language; "0x%02X" for a code without one.
std::string KeyName(int key_code);
