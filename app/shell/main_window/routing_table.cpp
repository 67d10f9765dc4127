// The routing rules in the order they are tested. Steps: the frame's own
// notifications; controls whose every notification goes to one page; the
// key picture menu from any control; more such controls; then clicks only.
#include "shell/main_window/routing_table.h"

#include <limits>

#include "QorUI/messages.h"
#include "QorUI/object.h"
#include "page/window_messages.h"
#include "pages/keys/key_page_ids.h"
#include "pages/lighting/light_control_ids.h"
#include "pages/macros/macro_page_ids.h"
#include "pages/settings/settings_ids.h"
#include "shell/main_window/frame_ids.h"

namespace {

constexpr UINT kAnyType = 0;
constexpr UINT kAnyId = std::numeric_limits<UINT>::max();

struct Rule {
  UINT first;  // kAnyId: every control
  UINT last;
  UINT code;  // kAnyType: every notification type
  Route route;
};

constexpr Rule One(UINT id, UINT code, Route route) {
  return {id, id, code, route};
}
constexpr Rule Click(UINT first, UINT last, Route route) {
  return {first, last, kNotifyClicked, route};
}
constexpr Rule Click(UINT id, Route route) {
  return {id, id, kNotifyClicked, route};
}

// The last control of a run of buttons.
constexpr UINT Last(UINT first, int count) {
  return first + static_cast<UINT>(count) - 1;
}

constexpr Rule kRules[] = {
    One(kCtrlTabStrip, kNotifyClicked, Route::kTabChange),
    One(kCtrlDeviceList, kNotifyPressed, Route::kHomePage),

    One(kProfileList, kAnyType, Route::kKeyPage),
    One(kKeyPicture, kAnyType, Route::kKeyPage),
    One(kLightPicture, kAnyType, Route::kLightPage),
    One(kLightWheel, kNotifyColorChanged, Route::kLightPage),
    {kLightRedEdit, Last(kLightRedEdit, 3), kAnyType, Route::kLightPage},
    One(kMacroList, kAnyType, Route::kMacroPage),
    One(kKeyPicker, kAnyType, Route::kKeyPage),

    {kAnyId, kAnyId, kNotifyKeyMenu, Route::kKeyPage},

    One(kLightModeList, kAnyType, Route::kLightPage),
    One(kKeyCaptureEdit, kAnyType, Route::kMacroPage),
    One(kPlayTimesEdit, kNotifyEditEnded, Route::kMacroPage),
    // The fixed delay is stored when its field is left, as the play count is.
    One(kFixedDelayEdit, kNotifyEditEnded, Route::kMacroPage),
    // The macro page acts on it only while its record list has a selection.
    One(kRecordList, kNotifyEditEnded, Route::kMacroPage),

    Click(kCtrlClose, Route::kClose),
    Click(kCtrlMinimise, Route::kMinimise),
    Click(kCtrlWebSite, Route::kWebSite),
    Click(kCtrlStore, Route::kStore),
    Click(kProfileAdd, kProfileExport, Route::kKeyPage),
    // Light modes and per-key colours.
    Click(kLightBrightness, Route::kLightPage),
    Click(kLightSpeed, Route::kLightPage),
    Click(kLightLeft, kLightDown, Route::kLightPage),
    Click(kLightGroupA, Last(kLightGroupA, kColourButtonsPerGroup), Route::kLightPage),
    Click(kLightGroupB, Last(kLightGroupB, kColourButtonsPerGroup), Route::kLightPage),
    Click(kLightGroupC, Last(kLightGroupC, kColourButtonsPerGroup), Route::kLightPage),
    Click(kLightSlotBox, Route::kLightPage),
    Click(kLightColourful, Route::kLightPage),
    Click(kLightRedSlider, Last(kLightRedSlider, 3), Route::kLightPage),
    Click(kLightPresets, Last(kLightPresets, kPresetButtons), Route::kLightPage),
    Click(kLightAreas + 1, kLightAreaLast, Route::kLightPage),
    // Music lighting.
    Click(kMusicForeBox, Route::kLightPage),
    Click(kMusicGain, Route::kLightPage),
    Click(kMusicBackBox, Route::kLightPage),
    Click(kMusicBackBrightness, Route::kLightPage),
    Click(kMusicEffectBox, Route::kLightPage),
    Click(kMusicSensitivity, Route::kLightPage),
    Click(kMusicPeriodBox, Route::kLightPage),
    Click(kMusicColours, Last(kMusicColours, kMusicColourButtons), Route::kLightPage),
    // Macros and their recording.
    Click(kInsertKeyRadio, kInsertDelayRadio, Route::kMacroPage),
    // The insert button puts the chosen key or delay into the record list.
    Click(kInsertButton, Route::kMacroPage),
    Click(kNewMacroButton, kRenameMacroButton, Route::kMacroPage),
    Click(kDelayRecordedRadio, kDelayFixedRadio, Route::kMacroPage),
    Click(kStartRecordingButton, kStopRecordingButton, Route::kMacroPage),
    Click(kMoveUpButton, kDeleteRecordButton, Route::kMacroPage),
    Click(kCtrlLanguage, kCtrlFirmwareUpdate, Route::kSettingsPage),
    Click(kCtrlCloseBehaviour, Route::kSettingsPage),
};

struct MessageRule {
  UINT message;
  Route route;
};

constexpr MessageRule kMessageRules[] = {
    {kKeyMenuMessage, Route::kKeyPage},
    {kProfileMenuMessage, Route::kKeyPage},
    {kMacroMenuMessage, Route::kMacroPage},
    // The window's keys, for the macro page's key capture field.
    {WM_INPUT, Route::kMacroPage},
};

bool Matches(const Rule& rule, UINT id, UINT code) {
  const bool id_matches = rule.first == kAnyId || (id >= rule.first && id <= rule.last);
  return id_matches && (rule.code == kAnyType || rule.code == code);
}

}  // namespace

Route FindRoute(UINT id, UINT code) {
  for (const Rule& rule : kRules) {
    if (Matches(rule, id, code)) return rule.route;
  }
  return Route::kNone;
}

Route FindWindowMessageRoute(UINT message) {
  for (const MessageRule& rule : kMessageRules) {
    if (rule.message == message) return rule.route;
  }
  return Route::kNone;
}
