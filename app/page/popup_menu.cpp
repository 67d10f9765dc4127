// One way of opening a popup menu for every page.
#include "page/popup_menu.h"

#include "QorUI/host.h"
#include "QorUI/menu_wnd.h"
#include "QorUI/paint_manager.h"

bool OpenPopupMenu(MControl& owner, UINT message, const std::vector<PopupMenuItem>& items,
                   const PopupMenuLook& look) {
  PaintManager* manager = owner.GetManager();
  Host* host = Host::Current();
  if (!manager || !host) return false;
  // The menu frees itself once its window is gone.
  auto* menu = new MenuWnd(&owner);
  if (!menu->Create(manager->GetPaintWnd(), host->GetCursorPos(), message, "img_menu_bk.png",
                    look.corner, look.width, BACK_MODE_FRAME)) {
    delete menu;
    return false;
  }
  for (const PopupMenuItem& item : items) menu->AddMenu(item.text, item.command);
  menu->ShowWindow(SW_SHOW);
  return true;
}
