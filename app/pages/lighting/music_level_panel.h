// The family 2 music panel: the effect, sensitivity, period and colour of the level reports the
// keyboard draws its own effect from. It shows the lighting session's choices and turns a click
// into the changed choices.
#pragma once

#include <array>
#include <optional>

#include "QorUI/types.h"
#include "lighting/music_level_settings.h"
#include "pages/lighting/light_control_ids.h"

class CColorButton;
class MComboBox;
class MSlider;
class MTabLayout;
class MText;

class MusicLevelPanel {
 public:
  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  void Relabel();
  void Show(bool show);

  void Load(const MusicLevelValues& values);
  // The choices a notification of the panel's controls makes of `current`; nothing for other
  // controls.
  std::optional<MusicLevelValues> Changed(UINT id, const MusicLevelValues& current) const;
  bool Owns(UINT id) const;

 private:
  MText* m_effect_label = nullptr;
  MComboBox* m_effect = nullptr;
  MText* m_sensitivity_label = nullptr;
  MSlider* m_sensitivity = nullptr;
  MText* m_period_label = nullptr;
  MComboBox* m_period = nullptr;
  MText* m_colour_label = nullptr;
  std::array<CColorButton*, kMusicColourButtons> m_colours{};
};
