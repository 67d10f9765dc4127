// The mode parameter controls: creation, places, texts and what a mask shows.
#include "pages/lighting/light_mode_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "QorUI/buttons.h"
#include "QorUI/color_controls.h"
#include "lighting/six_areas.h"
#include "page/page_controls.h"

using namespace page_build;
using lighting::DirectionPair;
using lighting::DirectionRadio;

namespace {

// Distance between neighbouring colour-group and area buttons, used with Stepped.
constexpr int kButtonStep = 35;

// The multicolour button (index 0 of groups A and C) shows an image over this colour.
constexpr COLORREF kMulticolour = lighting::kWhite;

// One entry per colour group: the label's id, the id of its first button (the others follow it
// consecutively), and the key used both as the buttons' group name and as the label's text.
struct GroupLook {
  UINT label;
  UINT first;
  const char* text_key;
};
constexpr GroupLook kGroupLooks[] = {
    {kLightGroupALabel, kLightGroupA, "IDC_LIGHT_STC_COLORS"},
    {kLightGroupBLabel, kLightGroupB, "IDC_LIGHT_STC_COLORSS"},
    {kLightGroupCLabel, kLightGroupC, "IDC_LIGHT_STC_COLORSSS"},
};
constexpr const char* kColourfulImage = "btn_colorful.png";

// Each area takes kAreaChoices + 1 consecutive ids, its label first and then its buttons. With the
// seven choices the id table lays out, area 1's label is 157, area 2's is 165, and area 6's is 197
// with buttons 198..204.
constexpr UINT AreaLabelId(int area) {
  return kLightAreas + static_cast<UINT>(area - 1) * (lighting::kAreaChoices + 1);
}

// Serves both as the area buttons' group name and as the key of the area label's text.
std::string AreaKey(int area) {
  return "IDC_LIGHT_CUSTOM_STC_AREA" + std::to_string(area);
}

// Where each area sits: its label's top-left; the buttons follow below it.
// The areas read in order, two to a row, as they lie on the keyboard from the
// left.
CPoint AreaOrigin(int area, int h) {
  // For example, area 3 has at = 2, giving column 620 and y = h - 225. Area 6 has at = 5, giving
  // column 920 and y = h - 170.
  constexpr int kColumnLeft[] = {620, 920};
  constexpr int kRowStep = 55;
  const int at = area - 1;
  return {kColumnLeft[at % 2], h - 280 + (at / 2) * kRowStep};
}

// Texts of the radios: left and right, then up and down.
constexpr int kTextLeft = 114;
constexpr int kTextRight = 115;
constexpr int kTextUp = 547;
constexpr int kTextDown = 548;
constexpr int kTextBrightness = 82;
constexpr int kTextSpeed = 83;
constexpr int kTextDirection = 85;

// Radios sharing a group name form one exclusive set: left and right share one name, up and down
// another. Returns null when creation fails.
CRadioButton* Radio(MTabLayout& layout, UINT id, const char* group) {
  CRadioButton* radio = Create<CRadioButton>(layout, "CRadioButton", id, 0, kHidden);
  if (!radio) return nullptr;
  radio->SetGroupName(group);
  radio->SetTextColor(page_build::kWhite);
  return radio;
}

// Colour and group are set only on a button that was created; null is returned otherwise.
CColorButton* ColourButton(MTabLayout& layout, UINT id, COLORREF colour, const std::string& group) {
  CColorButton* button = Create<CColorButton>(layout, "CColorButton", id, 0, kHidden);
  if (!button) return nullptr;
  button->SetColor(colour);
  button->SetGroupName(group.c_str());
  return button;
}

// Checks the button at index and clears all the others. An index outside 0..N-1, such as -1,
// clears every button.
template <std::size_t N>
void CheckOne(const std::array<CColorButton*, N>& buttons, int index) {
  for (std::size_t i = 0; i < N; ++i) {
    if (buttons[i]) buttons[i]->SetControlCheck(static_cast<int>(i) == index ? 1 : 0);
  }
}

// The off radio is cleared before the on radio is checked. A missing radio is skipped.
void CheckRadio(CRadioButton* first, CRadioButton* second, DirectionRadio shown) {
  CRadioButton* on = shown == DirectionRadio::kLeftOrUp ? first : second;
  CRadioButton* off = on == first ? second : first;
  if (off) off->SetCheck(0);
  if (on) on->SetCheck(1);
}

}  // namespace

// Everything starts hidden; Show makes controls visible according to the mode's mask.
void LightModePanel::Build(MTabLayout& layout) {
  m_brightness_label = Label(layout, kLightBrightnessLabel, 0, kHidden);
  // Levels start at 1; the layout load sets the maxima.
  m_brightness = Slider(layout, kLightBrightness, 1, 1, kHidden);
  m_speed_label = Label(layout, kLightSpeedLabel, 0, kHidden);
  m_speed = Slider(layout, kLightSpeed, 1, 1, kHidden);
  m_direction_label = Label(layout, kLightDirectionLabel, 0, kHidden);
  m_left = Radio(layout, kLightLeft, "IDC_LIGHT_STC_DIRECTION1");
  m_right = Radio(layout, kLightRight, "IDC_LIGHT_STC_DIRECTION1");
  m_up = Radio(layout, kLightUp, "IDC_LIGHT_STC_DIRECTION2");
  m_down = Radio(layout, kLightDown, "IDC_LIGHT_STC_DIRECTION2");
  for (int g = 0; g < kGroups; ++g) {
    const GroupLook& look = kGroupLooks[g];
    Group& group = m_groups[g];
    group.label = Label(layout, look.label, 0, kHidden);
    for (int i = 0; i < kColourButtonsPerGroup; ++i) {
      // When GroupColour gives nothing, that button is the multicolour one: a white button with
      // the colourful image on top.
      const std::optional<COLORREF> colour = lighting::GroupColour(g, i);
      group.buttons[i] =
          ColourButton(layout, look.first + i, colour.value_or(kMulticolour), look.text_key);
      if (!colour && group.buttons[i]) group.buttons[i]->SetImage(kColourfulImage, 1);
    }
  }
  for (int a = 1; a <= lighting::kAreas; ++a) {
    Area& area = m_areas[a - 1];
    area.label = Label(layout, AreaLabelId(a), 0, kHidden);
    for (int i = 0; i < lighting::kAreaChoices; ++i) {
      // Button i of area a gets the id label + 1 + i, which is the mapping AreaClickOf reverses.
      area.buttons[i] =
          ColourButton(layout, AreaLabelId(a) + 1 + i, lighting::AreaColour(a, i), AreaKey(a));
    }
  }
  Relabel();
}

void LightModePanel::Layout(const CRect& client) {
  const int h = client.Height();
  Place(m_brightness_label, CRect(350, h - 255, 510, h - 225));
  Place(m_brightness, CRect(345, h - 225, 588, h - 175));
  Place(m_speed_label, CRect(350, h - 175, 510, h - 145));
  Place(m_speed, CRect(345, h - 145, 588, h - 95));
  Place(m_direction_label, CRect(350, h - 85, 510, h - 55));
  // Wide enough for the radios' names beside their boxes.
  Place(m_left, CRect(365, h - 55, 440, h - 25));
  // Up and down take the same rects as left and right; Show never shows both pairs at once.
  Place(m_up, CRect(365, h - 55, 440, h - 25));
  Place(m_right, CRect(445, h - 55, 520, h - 25));
  Place(m_down, CRect(445, h - 55, 520, h - 25));
  // All three groups share one place, and Show decides from the mask which of them are visible.
  for (Group& group : m_groups) {
    Place(group.label, CRect(740, h - 230, 890, h - 200));
    // Group B's black button has no place: its seven colours start where the others' do.
    int slot = 0;
    for (CColorButton* button : group.buttons) {
      // The skip tests the id, not the position. slot does not advance for the skipped button, so
      // group B's second button lands in slot 0.
      if (button && button->GetControlID() == kLightGroupB) continue;
      Place(button, Stepped(CRect(762, h - 200, 792, h - 170), slot++, kButtonStep));
    }
  }
  for (int a = 1; a <= lighting::kAreas; ++a) {
    const CPoint at = AreaOrigin(a, h);
    Area& area = m_areas[a - 1];
    Place(area.label, CRect(at.x, at.y, at.x + 150, at.y + 30));
    for (int i = 0; i < lighting::kAreaChoices; ++i) {
      Place(area.buttons[i],
            Stepped(CRect(at.x + 22, at.y + 30, at.x + 52, at.y + 60), i, kButtonStep));
    }
  }
}

void LightModePanel::Relabel() {
  // Takes MControlFont* so that labels and radios are titled through one null check.
  const auto set = [](MControlFont* control, const std::string& text) {
    if (control) control->SetTitle(text.c_str());
  };
  set(m_brightness_label, Text(kTextBrightness));
  set(m_speed_label, Text(kTextSpeed));
  set(m_direction_label, Text(kTextDirection));
  set(m_left, Text(kTextLeft));
  set(m_right, Text(kTextRight));
  set(m_up, Text(kTextUp));
  set(m_down, Text(kTextDown));
  // Group labels use the same key as their buttons' group name.
  for (int g = 0; g < kGroups; ++g) set(m_groups[g].label, Text(kGroupLooks[g].text_key));
  for (int a = 1; a <= lighting::kAreas; ++a) set(m_areas[a - 1].label, Text(AreaKey(a)));
}

// Levels start at 1 whatever the maximum: a maximum below that (no model loaded yet) must not
// pull the minimum down with it, or the thumb could show and store level 0.
void LightModePanel::SetSliderMaxima(int brightness_max, int speed_max) {
  // Walks two slider-and-maximum pairs; a slider that was not created is skipped.
  for (auto [slider, maximum] : {std::pair{m_brightness, brightness_max}, {m_speed, speed_max}}) {
    if (!slider) continue;
    slider->SetMaxProgress(std::max(1, maximum));
    slider->SetMinProgress(1);
  }
}

// Each mask bit switches its controls on. A hidden slider has its progress set to 0 rather than
// the row's value.
void LightModePanel::Show(int mask, const LightRow& row, CommandFamily family) {
  const bool brightness = mask & lighting::kMaskBrightness;
  page_build::Show(m_brightness_label, brightness);
  page_build::Show(m_brightness, brightness);
  if (m_brightness) m_brightness->SetProgress(brightness ? row.brightness : 0);
  const bool speed = mask & lighting::kMaskSpeed;
  page_build::Show(m_speed_label, speed);
  page_build::Show(m_speed, speed);
  if (m_speed) m_speed->SetProgress(speed ? row.speed : 0);

  const bool left_right = mask & lighting::kMaskLeftRight;
  // Left-right wins when the mask carries both direction bits, so at most one radio pair is shown.
  const bool up_down = !left_right && (mask & lighting::kMaskUpDown);
  page_build::Show(m_direction_label, left_right || up_down);
  page_build::Show(m_left, left_right);
  page_build::Show(m_right, left_right);
  page_build::Show(m_up, up_down);
  page_build::Show(m_down, up_down);
  if (left_right) {
    // ShownDirection turns the row's stored direction into the radio to check, which depends on
    // the family.
    CheckRadio(m_left, m_right,
               lighting::ShownDirection(family, DirectionPair::kLeftRight, row.direction));
  }
  if (up_down) {
    CheckRadio(m_up, m_down,
               lighting::ShownDirection(family, DirectionPair::kUpDown, row.direction));
  }

  // Every group is given the same row.colorindex to check, and each group is shown when its entry
  // in kGroupMasks is set in the mask.
  for (int g = 0; g < kGroups; ++g) ShowGroup(m_groups[g], mask & lighting::kGroupMasks[g], row.colorindex);
  const bool areas = mask & lighting::kMaskSixAreas;
  for (int a = 1; a <= lighting::kAreas; ++a) {
    ShowArea(m_areas[a - 1], areas, lighting::AreaChoice(row, a));
  }
}

// Checks a button only when the group is shown; a hidden group keeps whatever check state it had.
void LightModePanel::ShowGroup(Group& group, bool show, int index) {
  page_build::Show(group.label, show);
  for (CColorButton* button : group.buttons) page_build::Show(button, show);
  if (show) CheckOne(group.buttons, index);
}

void LightModePanel::ShowArea(Area& area, bool show, int choice) {
  page_build::Show(area.label, show);
  for (CColorButton* button : area.buttons) page_build::Show(button, show);
  if (show) CheckOne(area.buttons, choice);
}

int LightModePanel::Brightness() const {
  // Reads 0 when the slider was never created.
  return m_brightness ? m_brightness->GetProgress() : 0;
}

int LightModePanel::Speed() const {
  return m_speed ? m_speed->GetProgress() : 0;
}

// Left and up both map to the first radio. PairOf supplies the axis separately, so a direction
// needs both functions.
std::optional<DirectionRadio> LightModePanel::RadioOf(UINT id) {
  if (id == kLightLeft || id == kLightUp) return DirectionRadio::kLeftOrUp;
  if (id == kLightRight || id == kLightDown) return DirectionRadio::kRightOrDown;
  return std::nullopt;
}

std::optional<DirectionPair> LightModePanel::PairOf(UINT id) {
  if (id == kLightLeft || id == kLightRight) return DirectionPair::kLeftRight;
  if (id == kLightUp || id == kLightDown) return DirectionPair::kUpDown;
  return std::nullopt;
}

// For example, id 95 falls in group B (93..100) and gives 2. The three ranges do not overlap, so
// the first match is the only one; label ids fall outside every range.
std::optional<int> LightModePanel::ColourIndexOf(UINT id) {
  for (const GroupLook& look : kGroupLooks) {
    if (id >= look.first && id < look.first + kColourButtonsPerGroup)
      return static_cast<int>(id - look.first);
  }
  return std::nullopt;
}

// The strict > leaves the label's own id out. With the id table's seven choices, id 166 gives area
// 2, choice 0.
std::optional<LightModePanel::AreaClick> LightModePanel::AreaClickOf(UINT id) {
  for (int a = 1; a <= lighting::kAreas; ++a) {
    const UINT label = AreaLabelId(a);
    if (id > label && id <= label + lighting::kAreaChoices)
      return AreaClick{a, static_cast<int>(id - label - 1)};
  }
  return std::nullopt;
}

// Labels are not owned; only the sliders, radios, group buttons and area buttons are.
bool LightModePanel::Owns(UINT id) {
  return id == kLightBrightness || id == kLightSpeed || RadioOf(id) || ColourIndexOf(id) ||
         AreaClickOf(id);
}
