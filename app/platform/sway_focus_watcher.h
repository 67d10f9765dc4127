// The focus watcher for sway, over the compositor's IPC socket named by
// SWAYSOCK. It tells the focused application's id (a native window's app_id,
// an XWayland window's class) as FocusWatcher's handler promises: once soon
// after the start, then at each change, on GLib's default main context. Null
// when SWAYSOCK is unset or its socket cannot be connected.
#pragma once

#include <memory>

#include "platform/focus_watcher.h"

std::unique_ptr<FocusWatcher> CreateSwayFocusWatcher(FocusWatcher::FocusHandler on_focus);
