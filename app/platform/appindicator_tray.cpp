// The tray icon as a StatusNotifierItem. The desktop opens the menu on a click; the item the
// activation chooses is the indicator's secondary activation target.
#include <libayatana-appindicator/app-indicator.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/tray.h"
#include "platform/tray_host_watch.h"

namespace {

// GLib finds the session bus through the address variable or the user's runtime folder;
// without either it would try to start a bus of its own.
bool HaveSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  // The runtime folder counts only when its "bus" entry exists and is a socket. For example,
  // XDG_RUNTIME_DIR=/run/user/N is checked at /run/user/N/bus.
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Each menu widget carries its command as object data, so one static handler serves every item and
// passes the command to m_handler.
class AppIndicatorTray final : public Tray {
 public:
  AppIndicatorTray(const TrayIcon& icon, const std::vector<TrayMenuItem>& items,
                   int activate_command, CommandHandler handler)
      : m_handler(std::move(handler)), m_host([this] {
          if (m_reach_handler) m_reach_handler();
        }) {
    m_indicator = app_indicator_new_with_path(icon.id.c_str(), icon.icon_name.c_str(),
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                              icon.icon_folder.c_str());
    app_indicator_set_title(m_indicator, icon.title.c_str());
    m_menu = GTK_MENU(gtk_menu_new());
    // Sinks the menu's floating reference so the tray owns it. Remove destroys the menu and then
    // drops that reference.
    g_object_ref_sink(m_menu);
    for (const TrayMenuItem& item : items) {
      GtkWidget* widget = gtk_menu_item_new_with_label(item.label.c_str());
      g_object_set_data(G_OBJECT(widget), kCommandKey, GINT_TO_POINTER(item.command));
      // The signal's data is `this`, so Remove can disconnect every item's handler by that pointer
      // alone.
      g_signal_connect(widget, "activate", G_CALLBACK(&AppIndicatorTray::OnActivate), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), widget);
      gtk_widget_show(widget);
      m_items.push_back(widget);
      // If no item's command equals `activate_command`, no secondary target is set. If several
      // match, the last one set is the one kept.
      if (item.command == activate_command) {
        app_indicator_set_secondary_activate_target(m_indicator, widget);
      }
    }
    app_indicator_set_menu(m_indicator, m_menu);
    app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_ACTIVE);
  }

  ~AppIndicatorTray() override { Remove(); }

  // Labels match items by position. Surplus labels, or items left without one, are left alone.
  void SetLabels(const std::vector<std::string>& labels) override {
    for (std::size_t i = 0; i < labels.size() && i < m_items.size(); ++i) {
      gtk_menu_item_set_label(GTK_MENU_ITEM(m_items[i]), labels[i].c_str());
    }
  }

  // A second call, from the destructor after an explicit Remove, finds no indicator and returns.
  // Before anything is freed, the handlers are disconnected so a late activation cannot reach this
  // object.
  void Remove() override {
    m_reach_handler = nullptr;
    if (!m_indicator) return;
    app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_PASSIVE);
    for (GtkWidget* item : m_items) {
      g_signal_handlers_disconnect_by_data(item, this);
    }
    m_items.clear();
    g_object_unref(m_indicator);
    m_indicator = nullptr;
    gtk_widget_destroy(GTK_WIDGET(m_menu));
    g_object_unref(m_menu);
    m_menu = nullptr;
  }

  bool IsShown() const override { return m_indicator != nullptr; }
  // Reachable needs both the indicator and a host the watch reports as shown.
  bool IsReachable() const override { return m_indicator && m_host.HostShown(); }
  void SetReachHandler(ReachHandler handler) override { m_reach_handler = std::move(handler); }

 private:
  static constexpr const char* kCommandKey = "tervane-command";

  static void OnActivate(GtkMenuItem* item, gpointer self) {
    auto* tray = static_cast<AppIndicatorTray*>(self);
    const int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kCommandKey));
    if (tray->m_handler) tray->m_handler(command);
  }

  CommandHandler m_handler;
  ReachHandler m_reach_handler;
  TrayHostWatch m_host;
  AppIndicator* m_indicator = nullptr;
  GtkMenu* m_menu = nullptr;
  std::vector<GtkWidget*> m_items;
};

}  // namespace

std::unique_ptr<Tray> CreateAppIndicatorTray(const TrayIcon& icon,
                                             const std::vector<TrayMenuItem>& items,
                                             int activate_command, Tray::CommandHandler handler) {
  // Without a session bus no tray is made and the caller receives null.
  if (!HaveSessionBus()) return nullptr;
  return std::make_unique<AppIndicatorTray>(icon, items, activate_command, std::move(handler));
}
