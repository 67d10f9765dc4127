// The pages' popup menus: a skinned menu at the pointer whose chosen command comes back to the
// window as a window message (command in lParam), and which frees itself once it is closed.
#pragma once

#include <string>
#include <vector>

#include "QorUI/types.h"

class MControl;

struct PopupMenuItem {
  UINT command;
  std::string text;
};

struct PopupMenuLook {
  int width = 180;
  int corner = 8;
};

// Opens the menu for `owner`'s window at the pointer; false when it could not be opened (no
// host, no window).
bool OpenPopupMenu(MControl& owner, UINT message, const std::vector<PopupMenuItem>& items,
                   const PopupMenuLook& look = {});
