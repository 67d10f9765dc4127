// Which application's window has the input focus, told as it changes, and the
// open windows a profile can be linked to. An application is named by its id:
// the class of an X window's WM_CLASS (an XWayland game's too), or a Wayland
// compositor's app_id. Each kind of desktop has its own implementation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AppWindow {
  std::string app_id;
  // The window's title, UTF-8; the app id when the window has none.
  std::string title;
  // The window's icon nearest 32 pixels square, as ARGB (alpha in the top
  // byte, not premultiplied), row by row; empty when the window has none.
  int icon_width = 0;
  int icon_height = 0;
  std::vector<std::uint32_t> icon_argb;
  // Where the window has no icon of its own: the image file of its
  // application's icon, for the caller to decode off the UI thread
  // (IconDecoder); empty for none.
  std::string icon_file;
};

class FocusWatcher {
 public:
  using FocusHandler = std::function<void(const std::string& app_id)>;

  virtual ~FocusWatcher() = default;
  // The open top-level windows the desktop lists, one per application id, in
  // the desktop's order; the program's own windows are left out. Called on
  // the thread of GLib's default main context, like the handler.
  virtual std::vector<AppWindow> ListWindows() = 0;
};

// The focus watcher of this session: the compositor's own (sway, Hyprland) when its
// IPC answers, else the desktop shell's (GNOME Shell's extension, KWin's script) when
// it is on the session bus, since those see native Wayland windows too, else the X
// display's (DISPLAY), whose root window's _NET_ACTIVE_WINDOW changes are watched.
// No watcher polls. `on_focus` runs on the thread of GLib's default main context
// with the focused application's id: once soon after the start, then at each
// change to another application; the id is empty when no window, an unnamed
// one or a window the watcher cannot see (a native Wayland one, for the X
// display's) has the focus, and while the watcher has lost its desktop: it then
// connects again (a GLib timeout only while disconnected, waits growing from a
// quarter second to eight seconds) and tells the focus once more. Null when
// none can be reached.
std::unique_ptr<FocusWatcher> CreateFocusWatcher(FocusWatcher::FocusHandler on_focus);
