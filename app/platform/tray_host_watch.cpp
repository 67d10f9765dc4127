// The StatusNotifierWatcher's host property, followed on the session bus, and the XEmbed tray's
// selection on X11.
#include "platform/tray_host_watch.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
constexpr const char* kHostProperty = "IsStatusNotifierHostRegistered";
// The limit on one property read, in milliseconds.
constexpr int kCallTimeoutMs = 2000;

// An XEmbed tray owns the selection "_NET_SYSTEM_TRAY_S<screen>" of the X screen.
bool XEmbedTrayPresent() {
  // No default display, or a display that is not X11, counts as having no XEmbed tray.
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  // For example, screen 0 gives "_NET_SYSTEM_TRAY_S0".
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) !=
         None;
}

}  // namespace

TrayHostWatch::TrayHostWatch(std::function<void()> changed) : m_changed(std::move(changed)) {
  // `this` is passed without a destroy notify; the destructor unwatches before the object goes
  // away.
  m_name_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                  &TrayHostWatch::OnWatcherAppeared,
                                  &TrayHostWatch::OnWatcherVanished, this, nullptr);
}

TrayHostWatch::~TrayHostWatch() {
  // Unwatching comes first, so no appeared or vanished callback runs during Unsubscribe.
  g_bus_unwatch_name(m_name_watch);
  Unsubscribe();
}

bool TrayHostWatch::HostShown() const {
  // With a watcher this is its last answer; without one, the X selection is queried on every call.
  return m_watcher ? m_host : XEmbedTrayPresent();
}

void TrayHostWatch::OnWatcherAppeared(GDBusConnection* bus, const gchar*, const gchar* owner,
                                      gpointer self) {
  auto* watch = static_cast<TrayHostWatch*>(self);
  // Drops any earlier bus, subscription and pending read, so at most one of each is held.
  watch->Unsubscribe();
  watch->m_bus = G_DBUS_CONNECTION(g_object_ref(bus));
  // Watchers tell a host's coming and going by their own signals, some also by a property change.
  watch->m_subscription = g_dbus_connection_signal_subscribe(
      bus, owner, nullptr, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &TrayHostWatch::OnWatcherSignal, watch, nullptr);
  // What the desktop showed so far holds until the watcher answers.
  watch->ReadHostProperty();
}

void TrayHostWatch::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
  auto* watch = static_cast<TrayHostWatch*>(self);
  watch->Unsubscribe();
  // With m_watcher false, HostShown falls back to the XEmbed selection, and the handler runs only
  // if that answer differs.
  watch->Set(false, false);
}

void TrayHostWatch::OnWatcherSignal(GDBusConnection*, const gchar*, const gchar*,
                                    const gchar* interface, const gchar* signal, GVariant*,
                                    gpointer self) {
  // The strstr test is a prefix match, so it accepts both StatusNotifierHostRegistered and
  // StatusNotifierHostUnregistered.
  const bool host_signal = std::strcmp(interface, kWatcherInterface) == 0 &&
                           std::strstr(signal, "StatusNotifierHost") == signal;
  const bool property_signal = std::strcmp(interface, "org.freedesktop.DBus.Properties") == 0 &&
                               std::strcmp(signal, "PropertiesChanged") == 0;
  if (host_signal || property_signal) static_cast<TrayHostWatch*>(self)->ReadHostProperty();
}

void TrayHostWatch::ReadHostProperty() {
  // Only a present watcher is asked.
  if (!m_bus) return;
  // Cancelling the earlier read means only the latest answer sets m_host; the cancelled one's
  // callback returns without touching the state.
  if (m_cancel) {
    g_cancellable_cancel(m_cancel);
    g_object_unref(m_cancel);
  }
  m_cancel = g_cancellable_new();
  // NO_AUTO_START keeps the read from starting a watcher through bus activation.
  g_dbus_connection_call(m_bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                         "Get", g_variant_new("(ss)", kWatcherInterface, kHostProperty),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs,
                         m_cancel, &TrayHostWatch::OnHostProperty, this);
}

void TrayHostWatch::OnHostProperty(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  // A cancelled read belongs to a watch that moved on, or is gone.
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  // Any other failure, such as a timeout, an error reply or a missing property, counts as a
  // watcher with no host.
  bool host = false;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // A value that is not a boolean counts as false.
    host = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  if (error) g_error_free(error);
  // A reply of any kind marks the watcher as present.
  static_cast<TrayHostWatch*>(self)->Set(true, host);
}

void TrayHostWatch::Unsubscribe() {
  // The pending read is cancelled before the bus that carries it is released.
  if (m_cancel) {
    g_cancellable_cancel(m_cancel);
    g_object_unref(m_cancel);
    m_cancel = nullptr;
  }
  if (m_bus) {
    if (m_subscription) g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
    g_object_unref(m_bus);
    m_bus = nullptr;
  }
  // Reset even without a bus, so a stale id is never unsubscribed later.
  m_subscription = 0;
}

void TrayHostWatch::Set(bool watcher, bool host) {
  // Comparing HostShown before and after reports only real changes. For example, if the watcher
  // vanishes while the host was true and an XEmbed tray holds the selection, the answer stays true
  // and the handler does not run.
  const bool before = HostShown();
  m_watcher = watcher;
  m_host = host;
  if (HostShown() != before && m_changed) m_changed();
}
