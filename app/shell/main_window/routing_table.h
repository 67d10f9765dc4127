// Which part of the main window handles a control notification or a window message: one table
// each, tried in order, from control ids (and for some the notification type), or from message
// ids, to the page or frame action that owns them. It is the only place that knows which page
// owns which id.
#pragma once

#include "QorUI/types.h"

enum class Route {
  kNone,  // nobody acts on it
  kTabChange,
  kHomePage,
  kKeyPage,    // keys, profiles, import and export
  kLightPage,  // light modes, per-key colours, music
  kMacroPage,
  kSettingsPage,
  kClose,
  kMinimise,
  kWebSite,
  kStore,
};

// The first rule that matches `id` and `code` decides.
Route FindRoute(UINT id, UINT code);

// The page a window message of the pages (a menu's command, a key for the capture field) goes to;
// kNone for the window's own messages.
Route FindWindowMessageRoute(UINT message);
