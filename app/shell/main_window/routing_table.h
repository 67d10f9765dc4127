// Which part of the main window handles a control notification: one table,
// tried in order, from control ids (and for some the notification type) to
// the page or frame action that owns them. It is the only place that knows
// which page owns which id.
#pragma once

#include "QorUI/types.h"

enum class Route {
  kNone,  // nobody acts on it
  kTabChange,
  kHomePage,
  kKeyPage,  // keys, profiles, import and export
  kLightPage,  // light modes, per-key colours, music
  kMacroPage,
  kSettingsPage,
  kClose,
  kMinimise,
  kWebSite,
  kStore,
  kAccepted,  // taken with no action
};

// The first rule that matches `id` and `code` decides.
Route FindRoute(UINT id, UINT code);
