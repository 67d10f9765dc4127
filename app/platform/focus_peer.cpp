// Finding the shell's peer, and loading KWin's script.
#include "platform/focus_peer.h"

#include <string>
#include <utility>

namespace {

// Synchronous questions to the bus and the shell: at the start and at the end.
constexpr int kSyncTimeoutMs = 1000;
constexpr int kKwinCallTimeoutMs = 5000;
constexpr char kGnomeShell[] = "org.gnome.Shell";
constexpr char kKwin[] = "org.kde.KWin";
// GNOME Shell's state of an enabled extension.
constexpr double kExtensionEnabled = 1;

struct VariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

VariantPtr CallSync(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                    const char* method, GVariant* parameters, const GVariantType* reply_type) {
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path, interface, method, parameters,
                                                reply_type, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                kSyncTimeoutMs, nullptr, nullptr);
  return VariantPtr(reply);
}

bool HasOwner(GDBusConnection* bus, const char* name) {
  const VariantPtr reply =
      CallSync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
               "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"));
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

bool GnomeExtensionEnabled(GDBusConnection* bus) {
  const VariantPtr reply = CallSync(
      bus, kGnomeShell, "/org/gnome/Shell", "org.gnome.Shell.Extensions", "GetExtensionInfo",
      g_variant_new("(s)", kGnomeExtensionUuid), G_VARIANT_TYPE("(a{sv})"));
  if (!reply) return false;
  const VariantPtr info(g_variant_get_child_value(reply.get(), 0));
  double state = 0;
  return g_variant_lookup(info.get(), "state", "d", &state) && state == kExtensionEnabled;
}

class GnomeShellPeer final : public FocusPeer {
 public:
  const char* HostName() const override { return kGnomeShell; }
  // The extension watches the program's name: it reports by itself.
  void Start(GDBusConnection*) override {}
  void Stop(GDBusConnection*) override {}
};

// KWin runs a script loaded through its scripting interface until KWin ends
// or the script is unloaded. Loading it anew each time the program takes its
// name is what makes the script report the focus it finds at its start.
class KwinPeer final : public FocusPeer {
 public:
  explicit KwinPeer(std::string script_path) : m_script_path(std::move(script_path)) {}
  ~KwinPeer() override { Cancel(); }
  KwinPeer(const KwinPeer&) = delete;
  KwinPeer& operator=(const KwinPeer&) = delete;

  const char* HostName() const override { return kKwin; }

  // An earlier start still under way is given up; a copy loaded before (by
  // an earlier run of the program) is unloaded first.
  void Start(GDBusConnection* bus) override {
    Cancel();
    m_cancel = g_cancellable_new();
    Call(bus, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
         g_variant_new("(s)", kKwinScriptName), &KwinPeer::OnUnloaded);
  }

  // Waits for KWin's answer, at most a second: the program ends right after.
  void Stop(GDBusConnection* bus) override {
    Cancel();
    CallSync(bus, kKwin, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
             g_variant_new("(s)", kKwinScriptName), G_VARIANT_TYPE("(b)"));
  }

 private:
  void Cancel() {
    if (!m_cancel) return;
    g_cancellable_cancel(m_cancel);
    g_object_unref(std::exchange(m_cancel, nullptr));
  }

  void Call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
            GVariant* parameters, GAsyncReadyCallback done) {
    g_dbus_connection_call(bus, kKwin, path, interface, method, parameters, nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, kKwinCallTimeoutMs, m_cancel, done,
                           this);
  }

  // The reply to a call; null with `error` set when it failed, and null with
  // `cancelled` set when this peer gave the start up (and may be gone).
  static VariantPtr Finish(GObject* bus, GAsyncResult* result, bool& cancelled, GError** error) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, error);
    cancelled = !reply && g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    return VariantPtr(reply);
  }

  static void OnUnloaded(GObject* bus, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    bool cancelled = false;
    // Whether a copy was loaded does not matter.
    Finish(bus, result, cancelled, &error);
    if (error) g_error_free(error);
    if (cancelled) return;
    auto* peer = static_cast<KwinPeer*>(self);
    peer->Call(G_DBUS_CONNECTION(bus), "/Scripting", "org.kde.kwin.Scripting", "loadScript",
               g_variant_new("(ss)", peer->m_script_path.c_str(), kKwinScriptName),
               &KwinPeer::OnLoaded);
  }

  static void OnLoaded(GObject* bus, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    bool cancelled = false;
    const VariantPtr reply = Finish(bus, result, cancelled, &error);
    if (cancelled) return g_error_free(error);
    auto* peer = static_cast<KwinPeer*>(self);
    gint32 id = -1;
    if (reply && g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(i)"))) {
      g_variant_get(reply.get(), "(i)", &id);
    }
    if (id < 0) {
      g_printerr("tervane: KWin did not load %s (%s): per-application profiles see no focus\n",
                 peer->m_script_path.c_str(), error ? error->message : "refused");
      if (error) g_error_free(error);
      return;
    }
    peer->m_script_id = id;
    // Plasma 6 keeps a loaded script under /Scripting, Plasma 5 at the top.
    peer->Run(G_DBUS_CONNECTION(bus), "/Scripting/Script" + std::to_string(id));
  }

  void Run(GDBusConnection* bus, const std::string& path) {
    Call(bus, path.c_str(), "org.kde.kwin.Script", "run", nullptr, &KwinPeer::OnRun);
    m_run_path = path;
  }

  static void OnRun(GObject* bus, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    bool cancelled = false;
    const VariantPtr reply = Finish(bus, result, cancelled, &error);
    if (cancelled) return g_error_free(error);
    auto* peer = static_cast<KwinPeer*>(self);
    const std::string older_path = "/" + std::to_string(peer->m_script_id);
    // Qt says there is no such object; other buses that the object has no such method.
    const bool elsewhere = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
                           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    if (!reply && elsewhere && peer->m_run_path != older_path) {
      g_error_free(error);
      peer->Run(G_DBUS_CONNECTION(bus), older_path);
      return;
    }
    if (!reply) {
      g_printerr("tervane: KWin did not run %s (%s): per-application profiles see no focus\n",
                 peer->m_script_path.c_str(), error->message);
      g_error_free(error);
    }
  }

  std::string m_script_path;
  GCancellable* m_cancel = nullptr;
  gint32 m_script_id = -1;
  std::string m_run_path;
};

}  // namespace

std::unique_ptr<FocusPeer> FindFocusPeer(GDBusConnection* bus, const std::string& script_path) {
  if (HasOwner(bus, kKwin) && g_file_test(script_path.c_str(), G_FILE_TEST_IS_REGULAR)) {
    return std::make_unique<KwinPeer>(script_path);
  }
  if (HasOwner(bus, kGnomeShell) && GnomeExtensionEnabled(bus)) {
    return std::make_unique<GnomeShellPeer>();
  }
  return nullptr;
}
