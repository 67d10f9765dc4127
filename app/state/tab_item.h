// The items of the main window's tab strip, by item id, and the tab index of the lighting page.
#pragma once

enum class TabItem : int {
  kHome = 0,
  kKeys = 1,
  kMacros = 2,
  kLighting = 3,
  kSettings = 5,
  // Not a page of its own: the keyboard picture of the settings page, shown by the page flags.
  kSettingsPicture = 7,
};

// Index of the lighting tab in the strip, whose current index the shared state keeps.
inline constexpr int kLightingTabIndex = 3;
