// The notification-area icon and its menu. The real one is a StatusNotifierItem through
// libayatana-appindicator (appindicator_tray.cpp); tests use a fake.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TrayMenuItem {
  int command = 0;
  std::string label;
};

class Tray {
 public:
  // Called on the UI thread with the command of the chosen item.
  using CommandHandler = std::function<void(int command)>;
  // Called on the UI thread when IsReachable may have changed.
  using ReachHandler = std::function<void()>;

  virtual ~Tray() = default;
  // Replaces the labels of the menu's items, in order (after a language switch).
  virtual void SetLabels(const std::vector<std::string>& labels) = 0;
  // Takes the icon away for good; nothing is reported afterwards.
  virtual void Remove() = 0;
  virtual bool IsShown() const = 0;
  // Whether the desktop shows the icon, so that a window hidden to the tray can be brought back
  // from it: a StatusNotifier host is registered with the session's watcher, or, with no watcher,
  // an XEmbed tray takes the icon. A watcher's host that comes or goes is told to the handler.
  virtual bool IsReachable() const = 0;
  virtual void SetReachHandler(ReachHandler handler) = 0;
};

struct TrayIcon {
  std::string id;           // unique per program: the device name
  std::string title;        // the tip
  std::string icon_folder;  // absolute; holds the icon as a PNG picture named after icon_name
  std::string icon_name;
};

// The icon with `items` as its menu. Activating the icon (where the desktop offers it, a middle
// click) chooses `activate_command`, which must be one of the items. Null when there is no
// session bus to show it on: then there is no icon, and nothing waits for one.
std::unique_ptr<Tray> CreateAppIndicatorTray(const TrayIcon& icon,
                                             const std::vector<TrayMenuItem>& items,
                                             int activate_command, Tray::CommandHandler handler);
