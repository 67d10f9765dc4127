// The focus watcher of GNOME and KDE Plasma sessions, told by a peer inside
// the desktop shell (GNOME Shell's extension, KWin's script; focus_peer.h)
// over the session bus. Neither compositor offers the focus to other clients,
// and both see native Wayland windows.
//
// The program owns the bus name "org.tervane.Tervane" and serves, at
// "/org/tervane/Tervane/Focus", the interface "org.tervane.Tervane.Focus1":
//   SetFocus(s app_id)      the focused application's id; "" for none
//   SetWindows(av windows)  the open top-level windows, each an a{sv} with
//                           "app_id" (s), "title" (s), and optionally
//                           "desktop_entry" (s, the id of the application's
//                           desktop entry without ".desktop", for the icon)
//                           and "pid" (a number, to leave out the program's own)
// The peer calls; only the owner of the shell's name may (others are refused
// with org.freedesktop.DBus.Error.AccessDenied). The program owning its name
// is what lets either side restart: the extension watches the name and
// reports whenever it gets an owner, and the program loads KWin's script
// again whenever it gets the name or KWin reappears.
#pragma once

#include <memory>
#include <string>

#include "platform/focus_watcher.h"

inline constexpr char kFocusBusName[] = "org.tervane.Tervane";
inline constexpr char kFocusObjectPath[] = "/org/tervane/Tervane/Focus";
inline constexpr char kFocusInterface[] = "org.tervane.Tervane.Focus1";

// Longest application id, and most windows of one list, the program takes.
inline constexpr std::size_t kMaxPeerAppIdBytes = 1024;
inline constexpr std::size_t kMaxPeerWindows = 1024;

// Watches the session bus (DBUS_SESSION_BUS_ADDRESS) when the shell's peer is
// there (FindFocusPeer); `kwin_script` is the script KWin is given. `on_focus`
// is told as CreateFocusWatcher's is, the first time when the peer first
// reports (until then no application is known to have the focus, as told
// with an empty id). Null without a session bus or a peer.
std::unique_ptr<FocusWatcher> CreatePeerFocusWatcher(FocusWatcher::FocusHandler on_focus,
                                                     const std::string& kwin_script);

// Where the program's KWin script lives: in the data set beside the program.
std::string InstalledKwinScript();
