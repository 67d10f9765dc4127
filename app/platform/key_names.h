// The names the desktop's current keyboard layout gives the keys, for the records and the key
// capture field of the macro page.
#pragma once

#include <memory>
#include <string>

class KeyNames {
 public:
  virtual ~KeyNames() = default;
  // The layout's name of evdev key `code` ("A", "Return", "BackSpace", ...); empty when the
  // layout does not name it. Called on the window thread.
  virtual std::string LayoutKeyName(int code) const = 0;
};

// The names of the display's current XKB layout (through GDK's keymap); without a display, the
// kernel's names of the keys ("A", "ENTER", ...).
std::unique_ptr<KeyNames> MakeLayoutKeyNames();
