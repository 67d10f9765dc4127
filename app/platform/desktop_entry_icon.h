// An application's icon as its desktop entry names it, for desktops whose
// window lists carry no icons.
#pragma once

#include <string>

#include "platform/focus_watcher.h"

// Sets `window`'s icon file from "<desktop_entry>.desktop" when the desktop named the entry,
// else from "<app_id>.desktop" (or its lower-case name): the file the icon theme has for the
// entry's icon at 32 pixels, or the file the entry names. Leaves it empty when there is no such
// entry, icon or file. Only names are looked up here; the file is decoded later, off the UI
// thread (IconDecoder).
void SetDesktopEntryIcon(AppWindow& window, const std::string& desktop_entry = {});
