// The focus watcher of a Hyprland session, over the compositor's IPC sockets.
#pragma once

#include <memory>

#include "platform/focus_watcher.h"

// Watches the event socket of the Hyprland instance named by
// HYPRLAND_INSTANCE_SIGNATURE for `activewindow` events, without polling;
// `on_focus` is told as CreateFocusWatcher's is: also with an empty id when
// the compositor goes away or sends what cannot be read, and with the focus
// again once a new connection answers. Null when the variable is unset or no
// socket of that instance answers.
std::unique_ptr<FocusWatcher> CreateHyprlandFocusWatcher(FocusWatcher::FocusHandler on_focus);
