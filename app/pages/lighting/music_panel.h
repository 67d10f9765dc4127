// The music panel of family 1 keyboards: the bar pattern and its gain, the
// background pattern and its brightness, loaded from the stored music layer.
#pragma once

#include <optional>

#include "QorUI/types.h"
#include "store/store_rows.h"

class MComboBox;
class MSlider;
class MTabLayout;
class MText;

class MusicPanel {
 public:
  static constexpr int kGainStep = 5;  // the gain is the slider position times this

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  void Relabel();
  void Show(bool show);

  // The controls from the layer: boxes on their patterns, gain / 5, background brightness.
  void Load(const MusicLayerRow& layer);

  // The layer changed by a notification of the panel, or nothing for another control.
  std::optional<MusicLayerRow> Changed(UINT id, const MusicLayerRow& layer) const;
  bool Owns(UINT id) const;

 private:
  MText* m_fore_label = nullptr;
  MComboBox* m_fore = nullptr;
  MText* m_gain_label = nullptr;
  MSlider* m_gain = nullptr;
  MText* m_back_label = nullptr;
  MComboBox* m_back = nullptr;
  MText* m_back_brightness_label = nullptr;
  MSlider* m_back_brightness = nullptr;
};
