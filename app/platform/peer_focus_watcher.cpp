// The focus watcher over the session bus. The program's own connection (not
// GIO's shared one, whose loss would end the process) carries the name, the
// object and a watch on the shell's name; all of them answer on GLib's
// default main context, so nothing runs while the focus stays put. A bus that
// closes is connected again (ReconnectBackoff); a shell that leaves the bus
// is waited for, since the bus tells when it comes back.
#include "platform/peer_focus_watcher.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/desktop_entry_icon.h"
#include "platform/environment.h"
#include "platform/focus_peer.h"
#include "platform/reconnect_backoff.h"

namespace {

constexpr std::size_t kMaxTitleBytes = 1024;

constexpr char kIntrospection[] =
    "<node><interface name='org.tervane.Tervane.Focus1'>"
    "<method name='SetFocus'><arg name='app_id' type='s' direction='in'/></method>"
    "<method name='SetWindows'><arg name='windows' type='av' direction='in'/></method>"
    "</interface></node>";

GDBusInterfaceInfo* FocusInterfaceInfo() {
  // Parsed once and kept: it never changes.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

// The session bus of DBUS_SESSION_BUS_ADDRESS, else of $XDG_RUNTIME_DIR/bus;
// never one started for the occasion, as GIO would try through dbus-launch.
GDBusConnection* OpenSessionBus() {
  std::string address;
  if (const char* variable = std::getenv("DBUS_SESSION_BUS_ADDRESS"); variable && *variable) {
    address = variable;
  } else {
    const std::string socket = std::string(g_get_user_runtime_dir()) + "/bus";
    if (!g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)) return nullptr;
    address = "unix:path=" + socket;
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (error) g_error_free(error);
  return bus;
}

// `text` cut to at most `max` bytes without splitting a character.
std::string CutUtf8(const char* text, std::size_t max) {
  std::string cut(text);
  if (cut.size() <= max) return cut;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
  cut.resize(end);
  return cut;
}

std::optional<gint64> NumberOf(GVariant* value) {
  if (!value) return std::nullopt;
  switch (g_variant_classify(value)) {
    case G_VARIANT_CLASS_INT16:
      return g_variant_get_int16(value);
    case G_VARIANT_CLASS_UINT16:
      return g_variant_get_uint16(value);
    case G_VARIANT_CLASS_INT32:
      return g_variant_get_int32(value);
    case G_VARIANT_CLASS_UINT32:
      return g_variant_get_uint32(value);
    case G_VARIANT_CLASS_INT64:
      return g_variant_get_int64(value);
    case G_VARIANT_CLASS_DOUBLE:
      return static_cast<gint64>(g_variant_get_double(value));
    default:
      return std::nullopt;
  }
}

struct PeerWindow {
  std::string app_id;
  std::string title;
  std::string desktop_entry;
  std::optional<gint64> pid;
};

// One window of SetWindows; none when it is no a{sv} or names no application.
std::optional<PeerWindow> ReadWindow(GVariant* element) {
  GVariant* entry = g_variant_get_variant(element);
  std::optional<PeerWindow> window;
  if (g_variant_is_of_type(entry, G_VARIANT_TYPE_VARDICT)) {
    const char* app_id = "";
    const char* title = "";
    const char* desktop_entry = "";
    g_variant_lookup(entry, "app_id", "&s", &app_id);
    g_variant_lookup(entry, "title", "&s", &title);
    g_variant_lookup(entry, "desktop_entry", "&s", &desktop_entry);
    GVariant* pid = g_variant_lookup_value(entry, "pid", nullptr);
    if (*app_id && std::char_traits<char>::length(app_id) <= kMaxPeerAppIdBytes) {
      window = PeerWindow{app_id, CutUtf8(title, kMaxTitleBytes),
                          CutUtf8(desktop_entry, kMaxPeerAppIdBytes), NumberOf(pid)};
    }
    if (pid) g_variant_unref(pid);
  }
  g_variant_unref(entry);
  return window;
}

class PeerFocusWatcher;

// What each callback of the bus reaches the watcher through. The watcher
// forgets itself here before it drops the connection, so a callback that GIO
// still delivers afterwards finds no watcher; the last reference frees it.
struct CallbackTarget {
  PeerFocusWatcher* watcher;
  int refs;
};

gpointer Ref(CallbackTarget* target) {
  ++target->refs;
  return target;
}
void Unref(gpointer data) {
  auto* target = static_cast<CallbackTarget*>(data);
  if (--target->refs == 0) delete target;
}
void UnrefClosure(gpointer data, GClosure*) {
  Unref(data);
}

PeerFocusWatcher* WatcherOf(gpointer data) {
  return static_cast<CallbackTarget*>(data)->watcher;
}

class PeerFocusWatcher final : public FocusWatcher {
 public:
  PeerFocusWatcher(GDBusConnection* bus, std::unique_ptr<FocusPeer> peer, FocusHandler on_focus)
      : m_peer(std::move(peer)),
        m_on_focus(std::move(on_focus)),
        m_backoff([this] { return Reconnect(); }) {
    Follow(bus);
    m_backoff.Connected();
  }

  ~PeerFocusWatcher() override {
    if (m_tell) g_source_remove(m_tell);
    if (m_bus && !m_host_owner.empty()) m_peer->Stop(m_bus);
    Drop();
  }

  PeerFocusWatcher(const PeerFocusWatcher&) = delete;
  PeerFocusWatcher& operator=(const PeerFocusWatcher&) = delete;

  std::vector<AppWindow> ListWindows() override {
    const gint64 own_pid = getpid();
    std::set<std::string> listed;
    std::vector<AppWindow> list;
    for (const PeerWindow& window : m_windows) {
      if (window.pid == own_pid || listed.count(window.app_id)) continue;
      AppWindow entry;
      entry.app_id = window.app_id;
      entry.title = window.title.empty() ? window.app_id : window.title;
      SetDesktopEntryIcon(entry, window.desktop_entry);
      listed.insert(entry.app_id);
      list.push_back(std::move(entry));
    }
    return list;
  }

 private:
  void Follow(GDBusConnection* bus) {
    static const GDBusInterfaceVTable vtable = {
        &PeerFocusWatcher::OnMethodCall, nullptr, nullptr, {}};
    m_bus = bus;
    m_target = new CallbackTarget{this, 1};
    m_registration = g_dbus_connection_register_object(bus, kFocusObjectPath, FocusInterfaceInfo(),
                                                       &vtable, Ref(m_target), &Unref, nullptr);
    m_closed = g_signal_connect_data(bus, "closed", G_CALLBACK(&PeerFocusWatcher::OnClosed),
                                     Ref(m_target), &UnrefClosure, GConnectFlags{});
    // The shell's owner is asked for before the name is taken, so that it is
    // known when the extension, seeing the name, calls.
    m_host_watch = g_bus_watch_name_on_connection(
        bus, m_peer->HostName(), G_BUS_NAME_WATCHER_FLAGS_NONE, &PeerFocusWatcher::OnHostAppeared,
        &PeerFocusWatcher::OnHostVanished, Ref(m_target), &Unref);
    m_name = g_bus_own_name_on_connection(bus, kFocusBusName, G_BUS_NAME_OWNER_FLAGS_NONE,
                                          &PeerFocusWatcher::OnNameAcquired,
                                          &PeerFocusWatcher::OnNameLost, Ref(m_target), &Unref);
  }

  bool Reconnect() {
    GDBusConnection* bus = OpenSessionBus();
    if (!bus) return false;
    Follow(bus);
    return true;
  }

  void Drop() {
    if (!m_bus) return;
    m_target->watcher = nullptr;
    g_signal_handler_disconnect(m_bus, m_closed);
    g_bus_unwatch_name(m_host_watch);
    g_bus_unown_name(m_name);
    g_dbus_connection_unregister_object(m_bus, m_registration);
    Unref(std::exchange(m_target, nullptr));
    if (!g_dbus_connection_is_closed(m_bus)) {
      g_dbus_connection_close(m_bus, nullptr, nullptr, nullptr);
    }
    g_object_unref(std::exchange(m_bus, nullptr));
    m_name_owned = false;
    m_host_owner.clear();
  }

  // The bus closed: no application is known to have the focus until a new
  // connection hears from the peer.
  void Lose() {
    Drop();
    m_focus.clear();
    m_windows.clear();
    m_backoff.Lost();
    Tell();
  }

  // The peer starts reporting once the program holds its name and the
  // shell is there, in either order.
  void StartPeerWhenBothAreThere() {
    if (m_name_owned && !m_host_owner.empty()) m_peer->Start(m_bus);
  }

  static void OnClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
    if (PeerFocusWatcher* watcher = WatcherOf(data)) watcher->Lose();
  }

  static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
    PeerFocusWatcher* watcher = WatcherOf(data);
    if (!watcher) return;
    watcher->m_name_owned = true;
    watcher->StartPeerWhenBothAreThere();
  }

  static void OnNameLost(GDBusConnection*, const gchar*, gpointer data) {
    if (PeerFocusWatcher* watcher = WatcherOf(data)) watcher->m_name_owned = false;
  }

  static void OnHostAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    PeerFocusWatcher* watcher = WatcherOf(data);
    if (!watcher) return;
    watcher->m_host_owner = owner;
    watcher->StartPeerWhenBothAreThere();
  }

  // The shell left the bus (it ended, or restarts): it reports again when
  // it is back.
  static void OnHostVanished(GDBusConnection*, const gchar*, gpointer data) {
    PeerFocusWatcher* watcher = WatcherOf(data);
    if (!watcher || watcher->m_host_owner.empty()) return;
    watcher->m_host_owner.clear();
    watcher->m_focus.clear();
    watcher->m_windows.clear();
    watcher->Tell();
  }

  static void OnMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data) {
    PeerFocusWatcher* watcher = WatcherOf(data);
    if (!watcher) {
      g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED,
                                                    "Tervane is ending");
      return;
    }
    watcher->TakeCall(sender, method, parameters, invocation);
  }

  // GDBus has already refused calls of other methods or argument types.
  void TakeCall(const gchar* sender, const std::string& method, GVariant* parameters,
                GDBusMethodInvocation* invocation) {
    if (!sender || m_host_owner != sender) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                                            "only the owner of %s reports the focus to Tervane",
                                            m_peer->HostName());
      return;
    }
    if (method == "SetFocus") {
      const char* app_id = "";
      g_variant_get(parameters, "(&s)", &app_id);
      if (std::char_traits<char>::length(app_id) > kMaxPeerAppIdBytes) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "an application id has at most %zu bytes",
                                              kMaxPeerAppIdBytes);
        return;
      }
      m_focus = app_id;
      g_dbus_method_invocation_return_value(invocation, nullptr);
      ScheduleTell();
      return;
    }
    GVariant* windows = g_variant_get_child_value(parameters, 0);
    const gsize count = g_variant_n_children(windows);
    if (count > kMaxPeerWindows) {
      g_variant_unref(windows);
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "a list holds at most %zu windows", kMaxPeerWindows);
      return;
    }
    m_windows.clear();
    for (gsize i = 0; i < count; ++i) {
      GVariant* element = g_variant_get_child_value(windows, i);
      if (std::optional<PeerWindow> window = ReadWindow(element)) {
        m_windows.push_back(std::move(*window));
      }
      g_variant_unref(element);
    }
    g_variant_unref(windows);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  // A shell tells a switch between windows as a focus on none followed by
  // the next window's: calls that arrived together are told once, as the
  // last of them.
  void ScheduleTell() {
    if (!m_tell) m_tell = g_idle_add(&PeerFocusWatcher::OnTell, this);
  }

  static gboolean OnTell(gpointer self) {
    auto* watcher = static_cast<PeerFocusWatcher*>(self);
    watcher->m_tell = 0;
    watcher->Tell();
    return G_SOURCE_REMOVE;
  }

  // The handler comes last: it may end this watcher.
  void Tell() {
    if (m_told && m_focus == m_last_told) return;
    m_told = true;
    m_last_told = m_focus;
    m_on_focus(m_last_told);
  }

  std::unique_ptr<FocusPeer> m_peer;
  FocusHandler m_on_focus;
  GDBusConnection* m_bus = nullptr;
  CallbackTarget* m_target = nullptr;
  guint m_registration = 0;
  gulong m_closed = 0;
  guint m_name = 0;
  guint m_host_watch = 0;
  bool m_name_owned = false;
  std::string m_host_owner;  // the shell's unique name while it is on the bus
  std::string m_focus;
  std::vector<PeerWindow> m_windows;
  guint m_tell = 0;
  bool m_told = false;
  std::string m_last_told;
  ReconnectBackoff m_backoff;
};

}  // namespace

std::unique_ptr<FocusWatcher> CreatePeerFocusWatcher(FocusWatcher::FocusHandler on_focus,
                                                     const std::string& kwin_script) {
  GDBusConnection* bus = OpenSessionBus();
  if (!bus) return nullptr;
  std::unique_ptr<FocusPeer> peer = FindFocusPeer(bus, kwin_script);
  if (!peer) {
    g_object_unref(bus);
    return nullptr;
  }
  return std::make_unique<PeerFocusWatcher>(bus, std::move(peer), std::move(on_focus));
}

std::string InstalledKwinScript() {
  return GetModuleDirectory() + "kwin/tervane-focus/contents/code/main.js";
}
