// The music level choices in the settings file.
#include "lighting/music_level_settings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "QorUI/text.h"
#include "state/settings_store.h"

namespace {

// These names are the keys under which the four choices are kept. Reading and writing both use
// them, so a renamed key finds no stored value and falls back to its default.
constexpr const char* kEffectSetting = "music_effect";
constexpr const char* kSensitivitySetting = "music_sensitivity";
constexpr const char* kPeriodSetting = "music_period";
constexpr const char* kColourSetting = "music_colour";

template <std::size_t N>
bool OneOf(const std::array<int, N>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Empty when the setting is absent or stored as empty text; otherwise whatever text::ParseDecimal
// gives, which the callers still range-check.
std::optional<int> Stored(SettingsStore& settings, const char* name) {
  const std::optional<std::string> text = settings.ReadSettingString(name);
  if (!text || text->empty()) return std::nullopt;
  return text::ParseDecimal(*text);
}

}  // namespace

// Uses the same ranges ReadMusicLevel enforces value by value: effect and period must be listed
// values, sensitivity is 0..200 inclusive, and colour is 0..6.
bool IsValidMusicLevel(const MusicLevelValues& v) {
  return OneOf(kMusicEffects, v.effect) && v.sensitivity >= 0 &&
         v.sensitivity <= kMaxMusicSensitivity && OneOf(kMusicPeriods, v.period) && v.colour >= 0 &&
         v.colour < kMusicLevelColours;
}

// Each value is checked on its own, so one damaged entry does not discard the rest. A stored
// period of 50, not in {33, 66, 99}, becomes 33, while a valid stored effect of 2 is kept.
MusicLevelValues ReadMusicLevel(SettingsStore& settings) {
  const MusicLevelValues defaults;
  MusicLevelValues values;
  const int effect = Stored(settings, kEffectSetting).value_or(defaults.effect);
  values.effect = OneOf(kMusicEffects, effect) ? effect : defaults.effect;
  const int sensitivity = Stored(settings, kSensitivitySetting).value_or(defaults.sensitivity);
  values.sensitivity =
      sensitivity >= 0 && sensitivity <= kMaxMusicSensitivity ? sensitivity : defaults.sensitivity;
  const int period = Stored(settings, kPeriodSetting).value_or(defaults.period);
  values.period = OneOf(kMusicPeriods, period) ? period : defaults.period;
  const int colour = Stored(settings, kColourSetting).value_or(defaults.colour);
  values.colour = colour >= 0 && colour < kMusicLevelColours ? colour : defaults.colour;
  return values;
}

// Unchanged values are never written. The && chain stops at the first failed write, so the values
// after it (in the order effect, sensitivity, period, colour) are not attempted and the result is
// false.
bool WriteMusicLevel(SettingsStore& settings, const MusicLevelValues& before,
                     const MusicLevelValues& after) {
  const auto write = [&settings](const char* name, int old_value, int new_value) {
    return old_value == new_value || settings.WriteSettingString(name, std::to_string(new_value));
  };
  return write(kEffectSetting, before.effect, after.effect) &&
         write(kSensitivitySetting, before.sensitivity, after.sensitivity) &&
         write(kPeriodSetting, before.period, after.period) &&
         write(kColourSetting, before.colour, after.colour);
}
