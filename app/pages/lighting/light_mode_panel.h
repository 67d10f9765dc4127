// The mode parameters of the lighting page: brightness and speed sliders, the
// two direction radio pairs, the three colour button groups and the six areas
// of the six-area mode. It shows the controls a mode's parameter mask names
// and loads them from the mode's row; the page stores what the user changes.
#pragma once

#include <array>
#include <optional>

#include "QorUI/types.h"
#include "lighting/light_row_rules.h"
#include "pages/lighting/light_control_ids.h"

class CColorButton;
class CRadioButton;
class MControl;
class MSlider;
class MTabLayout;
class MText;

class LightModePanel {
 public:
  // A click on a colour group or area button, as the row stores it.
  struct AreaClick {
    int area;    // 1..6
    int choice;  // 0..6
  };

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  void Relabel();
  void SetSliderMaxima(int brightness_max, int speed_max);

  // Shows the controls of `mask`, hides the others, and loads them from `row`.
  void Show(int mask, const LightRow& row, CommandFamily family);

  int Brightness() const;
  int Speed() const;
  // The radio a click on `id` chose, or nothing for another control.
  static std::optional<lighting::DirectionRadio> RadioOf(UINT id);
  static std::optional<lighting::DirectionPair> PairOf(UINT id);
  // The colorindex of a colour group button (button − the group's first), or nothing.
  static std::optional<int> ColourIndexOf(UINT id);
  static std::optional<AreaClick> AreaClickOf(UINT id);
  // Whether `id` is one of the parameter controls above.
  static bool Owns(UINT id);

 private:
  struct Group {
    MText* label = nullptr;
    std::array<CColorButton*, kColourButtonsPerGroup> buttons{};
  };
  struct Area {
    MText* label = nullptr;
    std::array<CColorButton*, lighting::kAreaChoices> buttons{};
  };
  static constexpr int kGroups = 3;

  void ShowGroup(Group& group, bool show, int index);
  void ShowArea(Area& area, bool show, int choice);

  MText* m_brightness_label = nullptr;
  MSlider* m_brightness = nullptr;
  MText* m_speed_label = nullptr;
  MSlider* m_speed = nullptr;
  MText* m_direction_label = nullptr;
  CRadioButton* m_left = nullptr;
  CRadioButton* m_right = nullptr;
  CRadioButton* m_up = nullptr;
  CRadioButton* m_down = nullptr;
  std::array<Group, kGroups> m_groups;
  std::array<Area, lighting::kAreas> m_areas;
};
