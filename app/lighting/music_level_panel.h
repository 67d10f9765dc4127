// The music panel of family 2 keyboards, which draw their own music effect:
// the effect, the sensitivity, the capture period and the colour. The choices
// go to the level capture at once and are kept in the settings file, so the
// user finds them again after a restart.
#pragma once

#include <array>

#include "QorUI/types.h"
#include "lighting/light_control_ids.h"

class CColorButton;
class MComboBox;
class MSlider;
class MTabLayout;
class MText;
class PageSettings;
struct MusicLevelChoice;

class MusicLevelPanel {
 public:
  static constexpr int kSensitivityMax = 200;

  MusicLevelPanel(PageSettings& settings, MusicLevelChoice& choice);

  // Builds the controls with the stored choices, which the capture takes up too.
  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  void Relabel();
  void Show(bool show);

  // A notification of the panel's controls: stores the choice; false for other controls.
  bool OnNotify(UINT id);

 private:
  void LoadStored();
  void Store(const char* name, int value);

  PageSettings& m_settings;
  MusicLevelChoice& m_choice;

  MText* m_effect_label = nullptr;
  MComboBox* m_effect = nullptr;
  MText* m_sensitivity_label = nullptr;
  MSlider* m_sensitivity = nullptr;
  MText* m_period_label = nullptr;
  MComboBox* m_period = nullptr;
  MText* m_colour_label = nullptr;
  std::array<CColorButton*, kMusicColourButtons> m_colours{};
};
