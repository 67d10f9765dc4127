// A layout view whose pictures and main-window settings record what a layout
// load did to them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keys/keyboard_picture.h"
#include "keys/layout_view.h"

// RecordedKey holds the five arguments of one AddKeyItem call.
struct RecordedKey {
  std::string name;
  std::string text;
  DWORD key_value = 0;
  CRect rect;
  std::string icon;
};

// RecordingPicture stores each call in public fields instead of drawing, so a test reads back what
// a layout load put on a picture.
class RecordingPicture : public KeyboardPicture {
 public:
  void ClearItem() override {
    keys.clear();
    // clears counts every reset, so a test can tell how many times a load emptied the picture.
    ++clears;
  }
  int AddKeyItem(const std::string& name, const std::string& text, DWORD key_value,
                 const CRect& rect, const std::string& icon) override {
    keys.push_back({name, text, key_value, rect, icon});
    // The returned index is the new key's place in keys, 0 for the first key after a clear.
    return static_cast<int>(keys.size()) - 1;
  }
  void SetControlRect(const CRect& r) override { rect = r; }
  void SetKeyboardImage(const std::string& file) override { image = file; }
  void SetWidthAndHeight(int w, int h) override { size = CSize(w, h); }

  std::vector<RecordedKey> keys;
  int clears = 0;
  CRect rect;
  std::string image;
  CSize size;
};

class RecordingLayoutView : public LayoutView {
 public:
  // tab_items keeps only the last visibility set for each item, and items that were never set stay
  // absent from the map.
  void SetTabItemVisible(TabItem item, bool visible) override { tab_items[item] = visible; }
  void SetFirmwareButtonVisible(bool visible) override { firmware_button = visible; }
  // Each of the three pages maps to its own RecordingPicture; nullptr comes back only for a value
  // outside these enumerators.
  KeyboardPicture* Picture(PicturePage page) override {
    switch (page) {
      case PicturePage::kKeyPage:
        return &key_page;
      case PicturePage::kLightPage:
        return &light_page;
      case PicturePage::kSettingsPage:
        return &settings_page;
    }
    return nullptr;
  }

  std::map<TabItem, bool> tab_items;
  // firmware_button stays nullopt until SetFirmwareButtonVisible is called, so "never set" is told
  // apart from "set hidden".
  std::optional<bool> firmware_button;
  RecordingPicture key_page;
  RecordingPicture light_page;
  RecordingPicture settings_page;
};
