// KeymapLookup on GDK's keymap. A character's keyval is looked up among the keys of the layout
// in use that the virtual keyboard can press, and each candidate key is tried with no modifier,
// Shift, AltGr and both, translated by the keymap itself: a key's level alone does not say which
// modifiers reach it (a key of the ALPHABETIC type and one of FOUR_LEVEL put Shift on different
// levels). AltGr is Mod5, which XKB's LevelThree is on both in X servers and in compositors.
#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include <array>

#include "platform/evdev_codes.h"
#include "platform/gdk_layout_group.h"
#include "platform/keymap_lookup.h"
#include "platform/main_context_call.h"

namespace {

// Keycodes of XKB are the kernel's key codes moved up by 8.
constexpr int kXKeycodeOffset = 8;

guint KeyvalOf(char32_t ch) {
  switch (ch) {
    case U'\n':
    case U'\r':
      return GDK_KEY_Return;
    case U'\t':
      return GDK_KEY_Tab;
    default:
      return gdk_unicode_to_keyval(ch);
  }
}

// A key of the layout the virtual keyboard can press (not every keycode of XKB has a usage: the
// extra level 3 key <LVL3> has none).
bool Sendable(const GdkKeymapKey& key, int group) {
  return key.group == group && key.keycode > kXKeycodeOffset &&
         KeyboardUsageFromEvdevKey(static_cast<int>(key.keycode) - kXKeycodeOffset) != 0;
}

GdkKeymap* DefaultKeymap() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gdk_keymap_get_for_display(display) : nullptr;
}

std::optional<KeyStroke> FindOnMainContext(char32_t ch) {
  GdkKeymap* keymap = DefaultKeymap();
  if (!keymap) return std::nullopt;
  const guint keyval = KeyvalOf(ch);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (!gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) return std::nullopt;
  const int group = CurrentLayoutGroup(gdk_display_get_default());
  struct Modifiers {
    bool shift;
    bool level3;
  };
  constexpr std::array<Modifiers, 4> kTried{
      {{false, false}, {true, false}, {false, true}, {true, true}}};
  std::optional<KeyStroke> found;
  for (const Modifiers& m : kTried) {
    const auto state = static_cast<GdkModifierType>((m.shift ? GDK_SHIFT_MASK : 0) |
                                                    (m.level3 ? GDK_MOD5_MASK : 0));
    for (gint i = 0; i < count && !found; ++i) {
      if (!Sendable(keys[i], group)) continue;
      guint typed = 0;
      if (gdk_keymap_translate_keyboard_state(keymap, keys[i].keycode, state, group, &typed,
                                              nullptr, nullptr, nullptr) &&
          typed == keyval) {
        found = KeyStroke{static_cast<int>(keys[i].keycode) - kXKeycodeOffset, m.shift, m.level3};
      }
    }
    if (found) break;
  }
  g_free(keys);
  return found;
}

int Level3KeyOnMainContext() {
  GdkKeymap* keymap = DefaultKeymap();
  if (!keymap) return 0;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (!gdk_keymap_get_entries_for_keyval(keymap, GDK_KEY_ISO_Level3_Shift, &keys, &count)) return 0;
  const int group = CurrentLayoutGroup(gdk_display_get_default());
  int code = 0;
  for (gint i = 0; i < count && code == 0; ++i) {
    if (keys[i].level == 0 && Sendable(keys[i], group))
      code = static_cast<int>(keys[i].keycode) - kXKeycodeOffset;
  }
  g_free(keys);
  return code;
}

class GdkKeymapLookup final : public KeymapLookup {
 public:
  std::optional<KeyStroke> Find(char32_t ch) override {
    return main_context::Call<std::optional<KeyStroke>>([ch] { return FindOnMainContext(ch); })
        .value_or(std::nullopt);
  }

  int Level3Key() override { return main_context::Call<int>(Level3KeyOnMainContext).value_or(0); }
};

}  // namespace

std::unique_ptr<KeymapLookup> MakeGdkKeymapLookup() {
  return std::make_unique<GdkKeymapLookup>();
}
