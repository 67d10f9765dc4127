// The ids of the lighting page's controls. Notifications reach the page by id
// (the main window's routing table), so these numbers are fixed.
#pragma once

#include "QorUI/types.h"

enum LightControlId : UINT {
  kLightModeArea = 70,
  kLightModeList = 71,
  kLightPicture = 72,
  kLightSettingsArea = 73,
  kLightBrightnessLabel = 74,
  kLightBrightness = 75,
  kLightSpeedLabel = 76,
  kLightSpeed = 77,
  kLightDirectionLabel = 78,
  kLightLeft = 79,
  kLightRight = 80,
  kLightUp = 81,
  kLightDown = 82,
  kLightGroupALabel = 83,
  kLightGroupA = 84,  // 84-91
  kLightGroupBLabel = 92,
  kLightGroupB = 93,  // 93-100
  kLightGroupCLabel = 101,
  kLightGroupC = 102,  // 102-109
  kLightSlotBox = 110,
  kLightSwatch = 112,
  kLightColourful = 113,
  kLightEditorLabel = 114,
  kLightEditorArea = 115,
  kLightWheel = 116,
  kLightRedLabel = 117,   // 117-119
  kLightRedSlider = 120,  // 120-122
  kLightRedEdit = 123,    // 123-125
  kLightPresets = 126,    // 126-134
  kMusicForeLabel = 135,
  kMusicForeBox = 136,
  kMusicGainLabel = 137,
  kMusicGain = 138,
  kMusicBackLabel = 139,
  kMusicBackBox = 140,
  kMusicBackBrightnessLabel = 141,
  kMusicBackBrightness = 142,
  kMusicEffectLabel = 143,
  kMusicEffectBox = 144,
  kMusicSensitivityLabel = 145,
  kMusicSensitivity = 146,
  kMusicPeriodLabel = 147,
  kMusicPeriodBox = 148,
  kMusicColourLabel = 149,
  kMusicColours = 150,  // 150-156
  kLightAreas = 157,    // each area: a label, then its seven buttons (157-204)
  kLightAreaLast = 204,
  // Not one of the page's numbered controls: the line that says no sound arrives.
  kLightSoundNotice = 1900,
  // Nor is the line that says why the screen is not read.
  kLightScreenNotice = 1901,
  // Nor the note under the mode list on a keyboard that is offered no screen lighting.
  kLightScreenModeNote = 1902,
};

inline constexpr int kColourButtonsPerGroup = 8;
inline constexpr int kPresetButtons = 9;
inline constexpr int kMusicColourButtons = 7;
