// The window messages the pages' menus post to the main window, with the chosen command in
// lParam. The routing table sends each to the page it names; the numbers are fixed.
#pragma once

#include "QorUI/types.h"

inline constexpr UINT kKeyMenuMessage = 1825;
inline constexpr UINT kProfileMenuMessage = 1826;
inline constexpr UINT kMacroMenuMessage = 1827;
