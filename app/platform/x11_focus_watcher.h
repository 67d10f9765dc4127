// The focus watcher of an X display (X11 sessions, and XWayland windows on Wayland ones).
#pragma once

#include <memory>

#include "platform/focus_watcher.h"

// Watches the root window of the display named by DISPLAY as CreateFocusWatcher
// promises; null when no display can be opened.
std::unique_ptr<FocusWatcher> CreateX11FocusWatcher(FocusWatcher::FocusHandler on_focus);
