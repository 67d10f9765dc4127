// The family 2 music panel's controls.
#include "pages/lighting/music_level_panel.h"

#include <optional>
#include <string>

#include "QorUI/color_controls.h"
#include "QorUI/text.h"
#include "page/page_controls.h"

using namespace page_build;

namespace {

// The distance Layout hands Stepped for the colour buttons, each by its index; each button's box
// is 30 wide.
constexpr int kButtonStep = 35;

constexpr int kTextEffect = 541;
constexpr int kTextSensitivity = 542;
constexpr int kTextPeriod = 543;
constexpr int kTextMusicColour = 544;

// The effects' names, in the order of kMusicEffects.
constexpr int kEffectTexts[] = {90, 91};
// Red, green, blue, yellow, magenta, cyan, white: colour index 0..6.
constexpr COLORREF kColourValues[kMusicColourButtons] = {255,      65280,    16711680, 65535,
                                                         16711935, 16776960, 16777215};

// A period item's text, so 250 gives "250ms"; the item's data stays the plain number, which Load
// and Changed use.
std::string PeriodText(int ms) {
  return std::to_string(ms) + "ms";
}

}  // namespace

// Every control starts hidden until Show(true), and any of them may come back null, so each later
// use checks it first. The effect box takes kMusicEffects[i] as item data with kEffectTexts[i] as
// its text, so kEffectTexts needs at least as many entries as kMusicEffects.
void MusicLevelPanel::Build(MTabLayout& layout) {
  m_effect_label = Label(layout, kMusicEffectLabel, 0, kHidden);
  m_effect = ComboBox(layout, kMusicEffectBox, kHidden);
  if (m_effect) {
    for (std::size_t i = 0; i < kMusicEffects.size(); ++i)
      m_effect->AddItem(Text(kEffectTexts[i]).c_str(), kMusicEffects[i]);
  }
  m_sensitivity_label = Label(layout, kMusicSensitivityLabel, 0, kHidden);
  m_sensitivity = Slider(layout, kMusicSensitivity, 0, kMaxMusicSensitivity, kHidden);
  m_period_label = Label(layout, kMusicPeriodLabel, 0, kHidden);
  m_period = ComboBox(layout, kMusicPeriodBox, kHidden);
  if (m_period) {
    for (int p : kMusicPeriods) m_period->AddItem(PeriodText(p).c_str(), p);
  }
  m_colour_label = Label(layout, kMusicColourLabel, 0, kHidden);
  for (int i = 0; i < kMusicColourButtons; ++i) {
    // All buttons get one group name. Load checks only the button whose index equals values.colour
    // and clears the rest, so the index is the colour choice.
    m_colours[i] = Create<CColorButton>(layout, "CColorButton", kMusicColours + i, 0, kHidden);
    if (!m_colours[i]) continue;
    m_colours[i]->SetColor(kColourValues[i]);
    m_colours[i]->SetGroupName("IDC_LIGHT_STC_MUSICCOLORS");
  }
  // Sets the label and effect texts that Build left empty.
  Relabel();
}

// The boxes are found by item data, not position: the effect value and the period in ms. A colour
// outside 0..kMusicColourButtons-1 leaves every button unchecked.
void MusicLevelPanel::Load(const MusicLevelValues& values) {
  if (m_effect) m_effect->SelectData(values.effect);
  if (m_sensitivity) m_sensitivity->SetProgress(values.sensitivity);
  if (m_period) m_period->SelectData(values.period);
  for (int i = 0; i < kMusicColourButtons; ++i) {
    if (m_colours[i]) m_colours[i]->SetControlCheck(i == values.colour ? 1 : 0);
  }
}

// Every row is measured up from the client's bottom. With a height of 600 the effect label spans
// 370..400 and the period box 546..576.
void MusicLevelPanel::Layout(const CRect& client) {
  const int h = client.Height();
  Place(m_effect_label, CRect(350, h - 230, 510, h - 200));
  Place(m_effect, CRect(352, h - 200, 588, h - 170));
  Place(m_sensitivity_label, CRect(350, h - 164, 510, h - 134));
  Place(m_sensitivity, CRect(352, h - 134, 588, h - 84));
  Place(m_period_label, CRect(350, h - 84, 510, h - 54));
  Place(m_period, CRect(352, h - 54, 588, h - 24));
  Place(m_colour_label, CRect(740, h - 230, 890, h - 200));
  for (int i = 0; i < kMusicColourButtons; ++i) {
    Place(m_colours[i], Stepped(CRect(750, h - 200, 780, h - 170), i, kButtonStep));
  }
}

void MusicLevelPanel::Relabel() {
  const auto set = [](MText* label, int text) {
    if (label) label->SetTitle(Text(text).c_str());
  };
  set(m_effect_label, kTextEffect);
  set(m_sensitivity_label, kTextSensitivity);
  set(m_period_label, kTextPeriod);
  set(m_colour_label, kTextMusicColour);
  if (m_effect) {
    // Items are renamed by position, which holds because Build added them in kEffectTexts order.
    // Period items carry numbers only and need no new text.
    for (int i = 0; i < static_cast<int>(std::size(kEffectTexts)); ++i)
      m_effect->SetItemText(i, Text(kEffectTexts[i]));
    m_effect->UpdateControl(1);
  }
}

void MusicLevelPanel::Show(bool show) {
  for (MControl* c :
       std::initializer_list<MControl*>{m_effect_label, m_effect, m_sensitivity_label,
                                        m_sensitivity, m_period_label, m_period, m_colour_label}) {
    page_build::Show(c, show);
  }
  for (CColorButton* button : m_colours) page_build::Show(button, show);
}

// Only the controls whose notifications change a value; the labels are left out. The colour ids
// run from kMusicColours to kMusicColourButtons - 1 above it.
bool MusicLevelPanel::Owns(UINT id) const {
  return id == kMusicEffectBox || id == kMusicSensitivity || id == kMusicPeriodBox ||
         (id >= kMusicColours && id < kMusicColours + kMusicColourButtons);
}

std::optional<MusicLevelValues> MusicLevelPanel::Changed(UINT id,
                                                         const MusicLevelValues& current) const {
  // Starts from `current` so a notification changes only the one field its control holds.
  MusicLevelValues next = current;
  if (id == kMusicEffectBox && m_effect) {
    next.effect = static_cast<int>(m_effect->GetCurData());
  } else if (id == kMusicSensitivity && m_sensitivity) {
    next.sensitivity = m_sensitivity->GetProgress();
  } else if (id == kMusicPeriodBox && m_period) {
    // An item without a period keeps the current one.
    if (const int period = static_cast<int>(m_period->GetCurData()); period != 0)
      next.period = period;
  } else if (id >= kMusicColours && id < kMusicColours + kMusicColourButtons) {
    // The button's offset from the first colour id is the colour index, so kMusicColours + 3 gives
    // colour 3.
    next.colour = static_cast<int>(id - kMusicColours);
  } else {
    // Reached for ids the panel doesn't own, and also when the matching control was never created.
    return std::nullopt;
  }
  return next;
}
