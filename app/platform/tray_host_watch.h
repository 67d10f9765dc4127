// Whether the desktop has a place to show the tray icon: a StatusNotifier host registered with
// the session's StatusNotifierWatcher, or, with no watcher on the bus (where the indicator falls
// back to an XEmbed icon), an XEmbed tray holding the X screen's tray selection. Part of the tray
// module (appindicator_tray.cpp).
#pragma once

#include <functional>

#include <gio/gio.h>

class TrayHostWatch {
 public:
  // `changed` is called on the UI thread when a watcher or host came or went.
  explicit TrayHostWatch(std::function<void()> changed);
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  // False until the watcher's answer arrived.
  bool HostShown() const;

 private:
  static void OnWatcherAppeared(GDBusConnection* bus, const gchar* name, const gchar* owner,
                                gpointer self);
  static void OnWatcherVanished(GDBusConnection* bus, const gchar* name, gpointer self);
  static void OnWatcherSignal(GDBusConnection* bus, const gchar* sender, const gchar* path,
                              const gchar* interface, const gchar* signal, GVariant* parameters,
                              gpointer self);
  static void OnHostProperty(GObject* bus, GAsyncResult* result, gpointer self);
  // Asks the watcher again; its answer sets m_host.
  void ReadHostProperty();
  void Unsubscribe();
  void Set(bool watcher, bool host);

  std::function<void()> m_changed;
  guint m_name_watch = 0;
  guint m_subscription = 0;
  GDBusConnection* m_bus = nullptr;  // held while the watcher is there
  GCancellable* m_cancel = nullptr;  // the pending property read
  bool m_watcher = false;
  bool m_host = false;
};
