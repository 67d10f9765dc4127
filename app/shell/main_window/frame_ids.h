// The ids the main window's frame is built and routed by: the frame controls (the home page's
// are its own), the five page layouts, the tab strip's item indices, and the
// notification type of the key picture's menu. Notifications arrive by
// control id, so these numbers are fixed.
#pragma once

#include "QorUI/types.h"
#include "page/window_messages.h"
#include "pages/home/home_ids.h"
#include "state/tab_item.h"

enum FrameControlId : UINT {
  kCtrlBackground = 30,
  kCtrlBorderLeft = 31,
  kCtrlBorderTop = 32,
  kCtrlBorderRight = 33,
  kCtrlBorderBottom = 34,
  kCtrlCaptionLine = 35,
  kCtrlCaptionBand = 36,
  kCtrlLogo = 37,
  kCtrlCaptionText = 38,
  kCtrlPageTitle = 39,
  kCtrlPageIcon = 40,
  kCtrlClose = 41,
  kCtrlMinimise = 42,
  kCtrlWebSite = 44,
  kCtrlStore = 45,
  kCtrlBattery = 46,
  kCtrlConnectionIcon = 47,
  kCtrlTabStripBack = 48,
  kCtrlTabStrip = 49,
  kPageHome = 50,
  kPageKeys = 51,
  kPageLighting = 52,
  kPageMacros = 53,
  kPageSettings = 54,
};

// Positions of the items in the strip (their item ids are TabItem).
enum TabIndex : int {
  kTabIndexHome = 0,
  kTabIndexKeys = 1,
  kTabIndexMacros = 2,
  kTabIndexLighting = kLightingTabIndex,
  kTabIndexSettings = 4,
};

// The key picture's menu reports its commands with its message's number as notification type.
inline constexpr UINT kNotifyKeyMenu = kKeyMenuMessage;
