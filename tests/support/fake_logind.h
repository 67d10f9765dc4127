// FakeLogind: a connection of its own to a private bus standing in for the system bus,
// optionally owning logind's name, that emits logind's PrepareForSleep signal.
#pragma once

#include <gio/gio.h>

#include <string>

class FakeLogind {
 public:
  FakeLogind(const std::string& address, bool owns_name) {
    // As a message-bus connection it registers on the bus before returning; on failure m_bus stays
    // null and Connected reports false.
    m_bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (m_bus && owns_name) {
      // Flags 0 request the name without replacing an owner, so a name already owned elsewhere
      // does not reply 1.
      GVariant* reply = g_dbus_connection_call_sync(
          m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      // 1: the primary owner now.
      guint32 result = 0;
      // A failed call leaves result at 0, so OwnsName reports false.
      if (reply) {
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
      }
      m_owns_name = result == 1;
    }
  }
  ~FakeLogind() {
    if (m_bus) g_object_unref(m_bus);
  }
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  bool Connected() const { return m_bus != nullptr; }
  bool OwnsName() const { return m_owns_name; }

  // The signal has no destination, so every listener on the bus gets it; the flush sends it before
  // the return, and the result is true only if the connection exists and both steps succeed.
  bool Emit(bool going_to_sleep) {
    return m_bus &&
           g_dbus_connection_emit_signal(m_bus, nullptr, "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "PrepareForSleep",
                                         g_variant_new("(b)", going_to_sleep), nullptr) &&
           g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
  }

 private:
  GDBusConnection* m_bus = nullptr;
  bool m_owns_name = false;
};
