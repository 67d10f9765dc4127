// The focus watcher over Xlib, on a connection of its own beside the
// toolkit's. The server reports each change of the root window's
// _NET_ACTIVE_WINDOW as a PropertyNotify, which wakes a source on GLib's
// default main context: nothing runs while the focus stays put. Window
// managers that follow EWMH keep that property, as do GNOME's and KDE's
// XWayland for X clients (games too); a native Wayland window reads as none.
// A server that goes away (an XWayland that restarts) is recorded rather than
// ending the process; the watcher then opens the display again
// (ReconnectBackoff) and tells the focus once more.
#include <X11/Xatom.h>
#include <glib.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/reconnect_backoff.h"
#include "platform/x11_error_watch.h"
#include "platform/x11_focus_watcher.h"
#include "platform/x11_handles.h"
#include "platform/x11_window_props.h"

namespace {

// Windows read for one list, and longs of one window's icons (a 256 px icon
// and all smaller ones fit).
constexpr long kMaxWindows = 256;
constexpr long kMaxIconLongs = 128 * 1024;
constexpr int kIconSize = 32;

class X11FocusWatcher;

// Ready while Xlib holds events it has already read, which the connection's
// descriptor no longer shows, as well as when the descriptor has more.
struct ConnectionSource {
  GSource base;
  X11FocusWatcher* watcher;
  Display* display;
  gpointer fd_tag;
};

class X11FocusWatcher final : public FocusWatcher {
 public:
  X11FocusWatcher(Display* display, FocusHandler on_focus)
      : m_display_name(DisplayString(display)),
        m_on_focus(std::move(on_focus)),
        m_backoff([this] { return Reconnect(); }) {
    Follow(display);
    m_backoff.Connected();
  }

  ~X11FocusWatcher() override { Drop(); }

  X11FocusWatcher(const X11FocusWatcher&) = delete;
  X11FocusWatcher& operator=(const X11FocusWatcher&) = delete;

  std::vector<AppWindow> ListWindows() override {
    if (!m_display) return {};
    Display* d = m_display.get();
    std::vector<unsigned long> windows =
        ReadLongs(d, m_root, m_atoms.client_list, XA_WINDOW, kMaxWindows);
    if (windows.empty()) {
      windows = ReadLongs(d, m_root, m_atoms.client_list_stacking, XA_WINDOW, kMaxWindows);
    }
    const unsigned long own_pid = static_cast<unsigned long>(getpid());
    std::set<std::string> listed;
    std::vector<AppWindow> list;
    for (unsigned long window : windows) {
      AppWindow entry;
      entry.app_id = ReadAppId(d, window, m_atoms);
      if (entry.app_id.empty() || listed.count(entry.app_id)) continue;
      const std::vector<unsigned long> pid = ReadLongs(d, window, m_atoms.wm_pid, XA_CARDINAL, 1);
      if (!pid.empty() && pid.front() == own_pid) continue;
      entry.title = ReadTitle(d, window, m_atoms);
      if (entry.title.empty()) entry.title = entry.app_id;
      X11Icon icon =
          PickIcon(ReadLongs(d, window, m_atoms.wm_icon, XA_CARDINAL, kMaxIconLongs), kIconSize);
      entry.icon_width = icon.width;
      entry.icon_height = icon.height;
      entry.icon_argb = std::move(icon.argb);
      listed.insert(entry.app_id);
      list.push_back(std::move(entry));
    }
    return list;
  }

 private:
  static gboolean Prepare(GSource* base, gint* timeout) {
    *timeout = -1;
    return XEventsQueued(reinterpret_cast<ConnectionSource*>(base)->display, QueuedAlready) > 0;
  }
  static gboolean Check(GSource* base) {
    auto* source = reinterpret_cast<ConnectionSource*>(base);
    return XEventsQueued(source->display, QueuedAlready) > 0 ||
           g_source_query_unix_fd(base, source->fd_tag) != 0;
  }
  static gboolean Dispatch(GSource* base, GSourceFunc, gpointer) {
    // The watcher destroys this source when it loses the connection.
    reinterpret_cast<ConnectionSource*>(base)->watcher->TakeEvents();
    return G_SOURCE_CONTINUE;
  }
  static GSourceFuncs* SourceFuncs() {
    static GSourceFuncs funcs = {&Prepare, &Check, &Dispatch, nullptr, {}, {}};
    return &funcs;
  }

  // Watches the root window of `display` from now on, and reads its focus first.
  void Follow(Display* display) {
    m_errors.emplace(display, ConnectionLoss::kRecorded);
    m_display.reset(display);
    m_root = DefaultRootWindow(display);
    m_atoms = X11Atoms::Intern(display);
    XSelectInput(display, m_root, PropertyChangeMask);
    XFlush(display);
    m_source = g_source_new(SourceFuncs(), sizeof(ConnectionSource));
    auto* source = reinterpret_cast<ConnectionSource*>(m_source);
    source->watcher = this;
    source->display = display;
    source->fd_tag = g_source_add_unix_fd(m_source, ConnectionNumber(display),
                                          static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_attach(m_source, nullptr);
    m_first_read = g_idle_add(&X11FocusWatcher::OnFirstRead, this);
  }

  bool Reconnect() {
    Display* display = XOpenDisplay(m_display_name.c_str());
    if (!display) return false;
    Follow(display);
    return true;
  }

  void Drop() {
    if (m_first_read) g_source_remove(std::exchange(m_first_read, 0));
    if (m_source) {
      g_source_destroy(m_source);
      g_source_unref(std::exchange(m_source, nullptr));
    }
    // A lost connection's close meets the loss again: the watch outlives it.
    m_display.reset();
    m_errors.reset();
  }

  // The server is gone: no application is known to have the focus until the
  // display opens again.
  void Lose() {
    Drop();
    m_backoff.Lost();
    Tell({});
  }

  static gboolean OnFirstRead(gpointer self) {
    auto* watcher = static_cast<X11FocusWatcher*>(self);
    watcher->m_first_read = 0;
    watcher->Tell(watcher->ReadFocusedAppId());
    return G_SOURCE_REMOVE;
  }

  // Several changes waiting at once are read once, as the last of them.
  void TakeEvents() {
    Display* d = m_display.get();
    bool changed = false;
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      changed = changed || (event.type == PropertyNotify && event.xproperty.window == m_root &&
                            event.xproperty.atom == m_atoms.active_window);
    }
    if (m_errors->ConnectionLost()) return Lose();
    if (changed) Tell(ReadFocusedAppId());
  }

  std::string ReadFocusedAppId() {
    Display* d = m_display.get();
    const std::optional<Window> active = ReadWindow(d, m_root, m_atoms.active_window);
    if (!active || *active == None) return {};
    // A window destroyed since the change reads as one without a class.
    return ReadAppId(d, *active, m_atoms);
  }

  // The handler comes last: it may end this watcher.
  void Tell(std::string app_id) {
    if (m_told && app_id == m_last_told) return;
    m_told = true;
    m_last_told = app_id;
    m_on_focus(app_id);
  }

  std::string m_display_name;
  std::optional<X11ErrorWatch> m_errors;
  X11DisplayPtr m_display;
  Window m_root = None;
  X11Atoms m_atoms{};
  FocusHandler m_on_focus;
  GSource* m_source = nullptr;
  guint m_first_read = 0;
  bool m_told = false;
  std::string m_last_told;
  ReconnectBackoff m_backoff;
};

}  // namespace

std::unique_ptr<FocusWatcher> CreateX11FocusWatcher(FocusWatcher::FocusHandler on_focus) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  return std::make_unique<X11FocusWatcher>(display, std::move(on_focus));
}
