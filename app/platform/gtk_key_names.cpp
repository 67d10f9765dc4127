// Key names from GDK's keymap of the display's XKB layout, in the group the user switched to. A
// printable key is named by what its first level types, upper-cased ("A", "1", "-"); any other
// key, and every key of the keypad, by its keysym name ("Return", "Page_Up", "KP_Add"), so that a
// keypad digit never reads like the digit above the letters. Keypad digits are named by their
// Num Lock level ("KP_7"), since the records keep them as keypad digits whatever Num Lock says.
#include <gdk/gdk.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>

#include "platform/gdk_layout_group.h"
#include "platform/key_names.h"

namespace {

// X keycodes are the kernel's key codes moved up by 8.
constexpr int kXKeycodeOffset = 8;

bool IsKeypad(int code) {
  switch (code) {
    case KEY_KPSLASH:
    case KEY_KPASTERISK:
    case KEY_KPMINUS:
    case KEY_KPPLUS:
    case KEY_KPENTER:
    case KEY_KPEQUAL:
    case KEY_KPCOMMA:
      return true;
    default:
      return code >= KEY_KP7 && code <= KEY_KPDOT;
  }
}

bool IsKeypadDigit(int code) {
  switch (code) {
    case KEY_KP0:
    case KEY_KP1:
    case KEY_KP2:
    case KEY_KP3:
    case KEY_KP4:
    case KEY_KP5:
    case KEY_KP6:
    case KEY_KP7:
    case KEY_KP8:
    case KEY_KP9:
    case KEY_KPDOT:
      return true;
    default:
      return false;
  }
}

std::string NameOfKeyval(guint keyval, bool keypad) {
  const gunichar ch = gdk_keyval_to_unicode(gdk_keyval_to_upper(keyval));
  if (!keypad && ch > ' ' && g_unichar_isprint(ch)) {
    char utf8[8] = {};
    g_unichar_to_utf8(ch, utf8);
    return utf8;
  }
  const char* name = gdk_keyval_name(keyval);
  return name ? name : "";
}

// The kernel's name without its "KEY_" prefix.
std::string KernelName(int code) {
  const char* name = libevdev_event_code_get_name(EV_KEY, static_cast<unsigned>(code));
  if (!name) return {};
  const std::string text(name);
  return text.rfind("KEY_", 0) == 0 ? text.substr(4) : text;
}

class LayoutKeyNames final : public KeyNames {
 public:
  std::string LayoutKeyName(int code) const override {
    GdkDisplay* display = gdk_display_get_default();
    GdkKeymap* keymap = display ? gdk_keymap_get_for_display(display) : nullptr;
    if (!keymap) return KernelName(code);
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keycode(keymap, static_cast<guint>(code + kXKeycodeOffset),
                                            &keys, &keyvals, &count)) {
      return {};
    }
    const int group = CurrentLayoutGroup(display);
    const int level = IsKeypadDigit(code) ? 1 : 0;
    std::string name;
    for (int i = 0; i < count && name.empty(); ++i) {
      if (keys[i].group == group && keys[i].level == level)
        name = NameOfKeyval(keyvals[i], IsKeypad(code));
    }
    for (int i = 0; i < count && name.empty(); ++i) {
      if (keyvals[i] != 0) name = NameOfKeyval(keyvals[i], IsKeypad(code));
    }
    g_free(keys);
    g_free(keyvals);
    return name;
  }
};

}  // namespace

std::unique_ptr<KeyNames> MakeLayoutKeyNames() {
  return std::make_unique<LayoutKeyNames>();
}
