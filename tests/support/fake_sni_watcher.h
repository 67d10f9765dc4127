// FakeSniWatcher: the desktop's StatusNotifierWatcher on a bus, on a connection of its own: it
// owns the watcher's name, takes items' registrations, and says whether a host (a panel that
// shows the icons) is registered, by its property, its signals and a property change, as the
// watchers of Plasma, waybar and the GNOME extension do. Its calls are answered while the
// thread's main context turns.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

class FakeSniWatcher {
 public:
  explicit FakeSniWatcher(const std::string& address) {
    m_bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!m_bus) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        &FakeSniWatcher::OnCall, &FakeSniWatcher::OnGetProperty, nullptr, {}};
    m_object = g_dbus_connection_register_object(m_bus, kPath, node->interfaces[0], &vtable, this,
                                                 nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kName, 0u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    guint32 result = 0;
    if (reply) {
      g_variant_get(reply, "(u)", &result);
      g_variant_unref(reply);
    }
    // 1: the primary owner now.
    m_owns_name = m_object && result == 1;
  }
  ~FakeSniWatcher() {
    if (!m_bus) return;
    if (m_object) g_dbus_connection_unregister_object(m_bus, m_object);
    g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
  }
  FakeSniWatcher(const FakeSniWatcher&) = delete;
  FakeSniWatcher& operator=(const FakeSniWatcher&) = delete;

  bool OwnsName() const { return m_owns_name; }
  // Called each time a program reads whether a host is registered.
  void OnHostRead(std::function<void()> read) { m_host_read = std::move(read); }
  const std::vector<std::string>& Items() const { return m_items; }

  // A host registers with the watcher, or the last one goes.
  bool SetHost(bool registered) {
    m_host = registered;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", "IsStatusNotifierHostRegistered",
                          g_variant_new_boolean(registered));
    return Emit(kInterface,
                registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered",
                nullptr) &&
           Emit("org.freedesktop.DBus.Properties", "PropertiesChanged",
                g_variant_new("(sa{sv}as)", kInterface, &changed, nullptr)) &&
           g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
  }

  // The watcher leaves the bus, as when the panel that runs it ends.
  void Leave() {
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "ReleaseName", g_variant_new("(s)", kName), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    m_owns_name = false;
  }

 private:
  static constexpr const char* kName = "org.kde.StatusNotifierWatcher";
  static constexpr const char* kPath = "/StatusNotifierWatcher";
  static constexpr const char* kInterface = "org.kde.StatusNotifierWatcher";
  static constexpr const char* kInterfaceXml =
      "<node><interface name='org.kde.StatusNotifierWatcher'>"
      "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
      "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
      "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
      "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
      "<property name='ProtocolVersion' type='i' access='read'/>"
      "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
      "<signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
      "<signal name='StatusNotifierHostRegistered'/>"
      "<signal name='StatusNotifierHostUnregistered'/>"
      "</interface></node>";

  bool Emit(const char* interface, const char* signal, GVariant* parameters) {
    return g_dbus_connection_emit_signal(m_bus, nullptr, kPath, interface, signal, parameters,
                                         nullptr);
  }

  static void OnCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer self) {
    auto* watcher = static_cast<FakeSniWatcher*>(self);
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
      // An item names its object path; the bus name is its sender's.
      const std::string item = service[0] == '/' ? std::string(sender) + service : service;
      watcher->m_items.push_back(item);
      watcher->Emit(kInterface, "StatusNotifierItemRegistered", g_variant_new("(s)", item.c_str()));
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError**, gpointer self) {
    auto* watcher = static_cast<FakeSniWatcher*>(self);
    if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) {
      if (watcher->m_host_read) watcher->m_host_read();
      return g_variant_new_boolean(watcher->m_host);
    }
    if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    for (const std::string& item : watcher->m_items)
      g_variant_builder_add(&items, "s", item.c_str());
    return g_variant_builder_end(&items);
  }

  GDBusConnection* m_bus = nullptr;
  guint m_object = 0;
  bool m_owns_name = false;
  bool m_host = false;
  std::vector<std::string> m_items;
  std::function<void()> m_host_read;
};
