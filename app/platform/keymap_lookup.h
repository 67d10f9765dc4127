// Which key of the desktop's keyboard layout types a character, and with which modifiers: what
// the type-a-text action needs to type through the virtual keyboard instead of the clipboard.
#pragma once

#include <memory>
#include <optional>

struct KeyStroke {
  int code = 0;         // evdev key code
  bool shift = false;   // held with Shift
  bool level3 = false;  // held with AltGr (the layout's level 3 key)

  bool operator==(const KeyStroke&) const = default;
};

class KeymapLookup {
 public:
  virtual ~KeymapLookup() = default;
  // The key typing code point `ch` in the layout in use, with the fewest modifiers; nothing
  // when that layout has no key for it (also a character reached only through a dead key or a
  // compose sequence). A line break is the Return key, a tab the Tab key.
  virtual std::optional<KeyStroke> Find(char32_t ch) = 0;
  // The evdev code of the key that is AltGr in that layout; 0 when it has none.
  virtual int Level3Key() = 0;
};

// GDK's keymap of the default display, on X11 and Wayland alike. Any thread: a lookup is run on
// the thread of the GLib main context and waited for (two seconds at most, then nothing is
// found). The layout in use is the group the user switched to on X11; on Wayland, where the
// compositor tells a client its layout only while it has the keyboard, the first layout.
std::unique_ptr<KeymapLookup> MakeGdkKeymapLookup();
