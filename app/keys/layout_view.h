// The main-window state a layout load changes besides its model data: which pages the tab strip
// offers, the firmware update button, and the keyboard pictures of the pages. (The lighting
// sliders' range comes with the lighting session's modes.)
#pragma once

#include "state/tab_item.h"

class KeyboardPicture;

// The pages that show a keyboard picture, named by their page flag.
enum class PicturePage { kKeyPage, kLightPage, kSettingsPage };

class LayoutView {
 public:
  virtual ~LayoutView() = default;

  // The keys, macros or lighting item, or the settings page's picture.
  virtual void SetTabItemVisible(TabItem item, bool visible) = 0;
  virtual void SetFirmwareButtonVisible(bool visible) = 0;
  // The picture of a page; null when the page has none.
  virtual KeyboardPicture* Picture(PicturePage page) = 0;
};
