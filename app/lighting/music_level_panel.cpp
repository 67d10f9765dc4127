// The family 2 music panel's controls and stored choices.
#include "lighting/music_level_panel.h"

#include <optional>
#include <string>

#include "QorUI/color_controls.h"
#include "QorUI/text.h"
#include "lighting/light_panel.h"
#include "lighting/music_level_sender.h"
#include "page/page_settings.h"

using namespace light_panel;

namespace {

// Passed to Stepped in Layout with each colour button's index, so every button's place comes from
// the first button's rectangle and this step.
constexpr int kButtonStep = 35;

// Text ids of the four labels; Relabel reads them again, so a change of language retitles the
// labels without rebuilding the panel.
constexpr int kTextEffect = 541;
constexpr int kTextSensitivity = 542;
constexpr int kTextPeriod = 543;
constexpr int kTextMusicColour = 544;

// The effects by number with their names.
constexpr int kEffects[][2] = {{1, 90}, {2, 91}};
// The only periods the period box offers and LoadStored accepts; any other stored period falls
// back to the default.
constexpr int kPeriods[] = {33, 66, 99};
// Red, green, blue, yellow, magenta, cyan, white: colour index 0..6.
constexpr COLORREF kColourValues[kMusicColourButtons] = {255,      65280,    16711680, 65535,
                                                         16711935, 16776960, 16777215};

// Names under which Store writes each choice as decimal text and LoadStored reads it back;
// renaming one would lose what is already stored under it.
constexpr const char* kEffectSetting = "music_effect";
constexpr const char* kSensitivitySetting = "music_sensitivity";
constexpr const char* kPeriodSetting = "music_period";
constexpr const char* kColourSetting = "music_colour";

// Item text for the period box: 66 gives "66ms", while the item's data stays the bare number 66.
std::string PeriodText(int ms) {
  return std::to_string(ms) + "ms";
}

// Checks only the first column of kEffects, the effect numbers: a stored 3 fails here, so
// LoadStored keeps the default effect.
bool IsEffect(int value) {
  for (const auto& e : kEffects)
    if (e[0] == value) return true;
  return false;
}

bool IsPeriod(int value) {
  for (int p : kPeriods)
    if (p == value) return true;
  return false;
}

}  // namespace

MusicLevelPanel::MusicLevelPanel(PageSettings& settings, MusicLevelChoice& choice)
    : m_settings(settings), m_choice(choice) {}

// A control that could not be created stays null, and every later method checks each pointer
// before using it. LoadStored runs once the controls exist, so it can select the stored values in
// them.
void MusicLevelPanel::Build(MTabLayout& layout) {
  m_effect_label = Label(layout, kMusicEffectLabel);
  m_effect = ComboBox(layout, kMusicEffectBox);
  if (m_effect) {
    for (const auto& e : kEffects) m_effect->AddItem(Text(e[1]).c_str(), e[0]);
  }
  m_sensitivity_label = Label(layout, kMusicSensitivityLabel);
  m_sensitivity = Slider(layout, kMusicSensitivity, 0, kSensitivityMax);
  m_period_label = Label(layout, kMusicPeriodLabel);
  m_period = ComboBox(layout, kMusicPeriodBox);
  if (m_period) {
    for (int p : kPeriods) m_period->AddItem(PeriodText(p).c_str(), p);
  }
  m_colour_label = Label(layout, kMusicColourLabel);
  for (int i = 0; i < kMusicColourButtons; ++i) {
    // Button ids are consecutive from kMusicColours, which OnNotify relies on to turn an id back
    // into the colour index id - kMusicColours.
    m_colours[i] = Create<CColorButton>(layout, "CColorButton", kMusicColours + i);
    if (!m_colours[i]) continue;
    m_colours[i]->SetColor(kColourValues[i]);
    m_colours[i]->SetGroupName("IDC_LIGHT_STC_MUSICCOLORS");
  }
  LoadStored();
  Relabel();
}

// Values that are missing or out of range keep their defaults.
void MusicLevelPanel::LoadStored() {
  // Gives nothing for a missing or empty setting and otherwise what ParseDecimal returns; value_or
  // then puts in the default.
  const auto stored = [this](const char* name) -> std::optional<int> {
    const std::optional<std::string> text = m_settings.ReadSettingString(name);
    if (!text || text->empty()) return std::nullopt;
    return text::ParseDecimal(*text);
  };
  const int effect = stored(kEffectSetting).value_or(MusicLevelChoice::kDefaultEffect);
  m_choice.effect = IsEffect(effect) ? effect : MusicLevelChoice::kDefaultEffect;
  const int sensitivity =
      stored(kSensitivitySetting).value_or(MusicLevelChoice::kDefaultSensitivity);
  // A stored -5, or anything above kSensitivityMax, gives the default; 0 and kSensitivityMax
  // themselves are kept.
  m_choice.sensitivity = sensitivity >= 0 && sensitivity <= kSensitivityMax
                             ? sensitivity
                             : MusicLevelChoice::kDefaultSensitivity;
  const int period = stored(kPeriodSetting).value_or(MusicLevelChoice::kDefaultPeriod);
  m_choice.period = IsPeriod(period) ? period : MusicLevelChoice::kDefaultPeriod;
  const int colour = stored(kColourSetting).value_or(MusicLevelChoice::kDefaultColour);
  // Only indexes 0 to kMusicColourButtons - 1 name a button; a stored 7 gives the default colour.
  m_choice.colour =
      colour >= 0 && colour < kMusicColourButtons ? colour : MusicLevelChoice::kDefaultColour;

  // The controls take the checked values in m_choice rather than the raw stored text, so the page
  // and the choice agree.
  if (m_effect) m_effect->SelectData(m_choice.effect);
  if (m_sensitivity) m_sensitivity->SetProgress(m_choice.sensitivity);
  if (m_period) m_period->SelectData(m_choice.period);
  for (int i = 0; i < kMusicColourButtons; ++i) {
    if (m_colours[i]) m_colours[i]->SetControlCheck(i == m_choice.colour ? 1 : 0);
  }
}

// Every rectangle has a fixed x and a y measured up from the client's bottom edge, so the panel
// stays at the bottom as the height changes.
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
    // Items are retitled by position, which matches only because Build added them in kEffects
    // order.
    for (int i = 0; i < static_cast<int>(std::size(kEffects)); ++i)
      m_effect->SetItemText(i, Text(kEffects[i][1]));
    m_effect->UpdateControl(1);
  }
}

void MusicLevelPanel::Show(bool show) {
  for (MControl* c :
       std::initializer_list<MControl*>{m_effect_label, m_effect, m_sensitivity_label,
                                        m_sensitivity, m_period_label, m_period, m_colour_label}) {
    light_panel::Show(c, show);
  }
  // The colour buttons are shown or hidden with the other controls, so the panel is always shown
  // or hidden whole.
  for (CColorButton* button : m_colours) light_panel::Show(button, show);
}

// Each control handled here updates m_choice first and then writes its setting. Any id that is not
// one of this panel's controls returns false.
bool MusicLevelPanel::OnNotify(UINT id) {
  if (id == kMusicEffectBox && m_effect) {
    m_choice.effect = static_cast<int>(m_effect->GetCurData());
    Store(kEffectSetting, m_choice.effect);
    return true;
  }
  if (id == kMusicSensitivity && m_sensitivity) {
    m_choice.sensitivity = m_sensitivity->GetProgress();
    Store(kSensitivitySetting, m_choice.sensitivity);
    return true;
  }
  if (id == kMusicPeriodBox && m_period) {
    // An item without a period keeps the current one.
    const int period = static_cast<int>(m_period->GetCurData());
    if (period != 0) {
      m_choice.period = period;
      Store(kPeriodSetting, period);
    }
    return true;
  }
  // The range covers exactly the buttons Build created, so the index is always within 0 to
  // kMusicColourButtons - 1.
  if (id >= kMusicColours && id < kMusicColours + kMusicColourButtons) {
    m_choice.colour = static_cast<int>(id - kMusicColours);
    Store(kColourSetting, m_choice.colour);
    return true;
  }
  return false;
}

// Stored as decimal text, the form that LoadStored parses back.
void MusicLevelPanel::Store(const char* name, int value) {
  m_settings.WriteSettingString(name, std::to_string(value));
}
