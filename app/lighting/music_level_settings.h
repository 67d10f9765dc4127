// The family 2 music panel's choices (the effect, sensitivity, period and colour the keyboard's
// level report carries) as the settings file keeps them.
#pragma once

#include <array>

class SettingsStore;

struct MusicLevelValues {
  int effect = 1;
  int sensitivity = 100;  // slider position: a factor of 2.0
  int colour = 0;         // 0..6: red, green, blue, yellow, magenta, cyan, white
  int period = 33;        // milliseconds between level reports

  bool operator==(const MusicLevelValues&) const = default;
};

inline constexpr std::array<int, 2> kMusicEffects = {1, 2};
inline constexpr std::array<int, 3> kMusicPeriods = {33, 66, 99};
inline constexpr int kMaxMusicSensitivity = 200;
inline constexpr int kMusicLevelColours = 7;

// The stored values; one that is missing or out of range keeps its default.
MusicLevelValues ReadMusicLevel(SettingsStore& settings);
// Stores the values that differ from `before`; false when one could not be stored.
bool WriteMusicLevel(SettingsStore& settings, const MusicLevelValues& before,
                     const MusicLevelValues& after);
// Whether each value is one the panel offers.
bool IsValidMusicLevel(const MusicLevelValues& values);
