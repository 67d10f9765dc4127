// The resume watcher over GDBus.
#include <gio/gio.h>

#include <cstdlib>
#include <utility>

#include "platform/resume_watcher.h"

namespace {

// Calls the handler when logind's PrepareForSleep signal carries false, which means the system has
// woken. The watcher takes ownership of the bus connection it is given.
class GdbusResumeWatcher final : public ResumeWatcher {
 public:
  GdbusResumeWatcher(GDBusConnection* bus, std::function<void()> on_resume)
      : m_bus(bus), m_on_resume(std::move(on_resume)) {
    // The subscription passes `this` as user data with no free function, so the destructor must
    // unsubscribe before the object dies. Copying is deleted because a copy would unsubscribe and
    // unref `m_bus` a second time.
    m_subscription = g_dbus_connection_signal_subscribe(
        m_bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &OnSignal, this, nullptr);
  }
  ~GdbusResumeWatcher() override {
    g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
    g_object_unref(m_bus);
  }
  GdbusResumeWatcher(const GdbusResumeWatcher&) = delete;
  GdbusResumeWatcher& operator=(const GdbusResumeWatcher&) = delete;

 private:
  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer self) {
    // A signal whose arguments are not a single boolean is ignored.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    // Starts as TRUE so that a value left unread never fires the handler.
    gboolean going_to_sleep = TRUE;
    g_variant_get(parameters, "(b)", &going_to_sleep);
    if (!going_to_sleep) static_cast<GdbusResumeWatcher*>(self)->m_on_resume();
  }

  GDBusConnection* m_bus;
  std::function<void()> m_on_resume;
  guint m_subscription = 0;
};

// When TERVANE_TEST_SYSTEM_BUS is set and non-empty, it names a bus address that is used instead
// of the system bus. Returns null on failure, and the error is discarded.
GDBusConnection* OpenBus() {
  GError* error = nullptr;
  GDBusConnection* bus = nullptr;
  if (const char* address = std::getenv("TERVANE_TEST_SYSTEM_BUS"); address && *address) {
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
  } else {
    bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  }
  if (error) g_error_free(error);
  return bus;
}

}  // namespace

std::unique_ptr<ResumeWatcher> CreateResumeWatcher(std::function<void()> on_resume) {
  GDBusConnection* bus = OpenBus();
  // Without a bus there is no watcher, and the caller receives null.
  if (!bus) return nullptr;
  return std::make_unique<GdbusResumeWatcher>(bus, std::move(on_resume));
}
