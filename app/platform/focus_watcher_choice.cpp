// Which focus watcher serves this session.
#include <utility>

#include "platform/focus_watcher.h"
#include "platform/hyprland_focus_watcher.h"
#include "platform/peer_focus_watcher.h"
#include "platform/sway_focus_watcher.h"
#include "platform/x11_focus_watcher.h"

// Tries the watchers in a fixed order (Sway, Hyprland, then the peer watcher with the installed
// KWin script) and returns the first one created. X11 is the fallback, so `on_focus` is copied
// into each earlier attempt and moved only into the last.
std::unique_ptr<FocusWatcher> CreateFocusWatcher(FocusWatcher::FocusHandler on_focus) {
  if (auto sway = CreateSwayFocusWatcher(on_focus)) return sway;
  if (auto hyprland = CreateHyprlandFocusWatcher(on_focus)) return hyprland;
  if (auto peer = CreatePeerFocusWatcher(on_focus, InstalledKwinScript())) return peer;
  return CreateX11FocusWatcher(std::move(on_focus));
}
