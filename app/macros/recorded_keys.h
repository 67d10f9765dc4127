// What a key of the keyboard becomes in a macro record: the Windows virtual-key code the records
// keep (databases and exported files rely on it) and the name shown for it. Both the recording
// and the key capture field of the macro page name keys this way.
#pragma once

#include <string>

class KeyNames;

// The virtual-key code the records keep for evdev key `code`: keypad keys give their keypad codes
// whatever Num Lock says (96-105, 110, and 108 for the keypad Enter), the modifiers their left-
// and right-hand codes, media and application keys the codes of the program's functions; 0 for a
// key no record can keep.
int VirtualKeyFromEvdevKey(int code);

enum class KeyNaming {
  kRecording,  // the fixed names, media and application keys included
  kCapture,    // the key capture field: media and application keys take the layout's names
};

// The fixed name of a virtual-key code ("Shift", "Num Lock", "Web-Home"); empty for the keys the
// layout names.
std::string FixedKeyName(int virtual_key, KeyNaming naming);

// The name a record shows for evdev key `code` whose virtual-key code is `virtual_key`.
std::string RecordedKeyName(int code, int virtual_key, const KeyNames& names, KeyNaming naming);
