// The routing rules in the order they are tested. Steps: the frame's own
// notifications; controls whose every notification goes to one page; the
// key picture menu from any control; more such controls; then clicks only.
#include "shell/main_window/routing_table.h"

#include <limits>

#include "QorUI/object.h"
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

constexpr Rule kRules[] = {
    One(kCtrlTabStrip, kNotifyClicked, Route::kTabChange),
    One(kCtrlDeviceList, kNotifyPressed, Route::kHomePage),

    One(66, kAnyType, Route::kKeyPage),
    One(67, kAnyType, Route::kKeyPage),
    One(72, kAnyType, Route::kLightPage),
    One(116, kNotifyColorChanged, Route::kLightPage),
    {123, 125, kAnyType, Route::kLightPage},
    One(207, kAnyType, Route::kMacroPage),
    One(69, kAnyType, Route::kKeyPage),

    {kAnyId, kAnyId, kNotifyKeyMenu, Route::kKeyPage},

    One(71, kAnyType, Route::kLightPage),
    One(213, kAnyType, Route::kMacroPage),
    One(223, kNotifyEditEnded, Route::kMacroPage),
    // The fixed delay is stored when its field is left, as the play count is.
    One(228, kNotifyEditEnded, Route::kMacroPage),
    // The macro page acts on it only while its record list has a selection.
    One(242, kNotifyEditEnded, Route::kMacroPage),

    Click(kCtrlClose, Route::kClose),
    Click(kCtrlMinimise, Route::kMinimise),
    Click(kCtrlWebSite, Route::kWebSite),
    Click(kCtrlStore, Route::kStore),
    Click(60, 64, Route::kKeyPage),
    // Light modes and per-key colours.
    Click(75, Route::kLightPage),
    Click(77, Route::kLightPage),
    Click(79, 82, Route::kLightPage),
    Click(84, 91, Route::kLightPage),
    Click(93, 100, Route::kLightPage),
    Click(102, 110, Route::kLightPage),
    Click(113, Route::kLightPage),
    Click(120, 122, Route::kLightPage),
    Click(126, 134, Route::kLightPage),
    Click(158, 204, Route::kLightPage),
    // Music lighting.
    Click(136, Route::kLightPage),
    Click(138, Route::kLightPage),
    Click(140, Route::kLightPage),
    Click(142, Route::kLightPage),
    Click(144, Route::kLightPage),
    Click(146, Route::kLightPage),
    Click(148, Route::kLightPage),
    Click(150, 156, Route::kLightPage),
    // Macros and their recording.
    Click(210, 212, Route::kMacroPage),
    // The insert button puts the chosen key or delay into the record list.
    Click(216, Route::kMacroPage),
    Click(217, 222, Route::kMacroPage),
    Click(225, 227, Route::kMacroPage),
    Click(230, 231, Route::kMacroPage),
    Click(235, 237, Route::kMacroPage),
    Click(243, Route::kMacroPage),
    Click(246, 251, Route::kSettingsPage),
    Click(43, Route::kAccepted),
    Click(111, Route::kAccepted),
    Click(234, Route::kAccepted),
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
