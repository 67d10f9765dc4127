// An application's icon as its desktop entry names it, for desktops whose
// window lists carry no icons.
#pragma once

#include <string>

#include "platform/focus_watcher.h"

// Fills `window`'s icon from "<desktop_entry>.desktop" when the desktop named
// the entry, else from "<app_id>.desktop" (or its lower-case name), in the
// icon theme at 32 pixels; leaves it empty when there is no such entry or icon.
void SetDesktopEntryIcon(AppWindow& window, const std::string& desktop_entry = {});
