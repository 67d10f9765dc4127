// The module of the notification-area icon.
#include "platform/modules/module_entries.h"

Tray* TervaneMakeTray(const TrayIcon* icon, const std::vector<TrayMenuItem>* items,
                      int activate_command, Tray::CommandHandler* handler) {
  // The caller's handler is moved into the tray, and ownership of the tray passes out through the
  // raw pointer.
  return CreateAppIndicatorTray(*icon, *items, activate_command, std::move(*handler)).release();
}
