// The family 1 music panel's controls.
#include "pages/lighting/music_panel.h"

#include "page/page_controls.h"
#include "pages/lighting/light_control_ids.h"

using namespace page_build;

namespace {

constexpr int kGainMax = 200;
constexpr int kGainStart = 60;
constexpr int kBrightnessMax = 100;

constexpr int kTextForeground = 117;
constexpr int kTextBackground = 118;
constexpr int kTextGain = 120;
constexpr int kTextBackBrightness = 121;

// A pattern number with the text that names it.
struct Pattern {
  int number;
  int text;
};
// The list order is the box's display order and the number is each item's data. The foreground
// list has no pattern 0, which the background list starts with.
constexpr Pattern kForePatterns[] = {{9, 108}, {13, 109}, {14, 110}, {17, 111}, {19, 112}, {1, 102},
                                     {2, 103}, {3, 104},  {4, 105},  {5, 106},  {7, 107}};
constexpr Pattern kBackPatterns[] = {{0, 100},  {1, 102},  {2, 103},  {3, 104},
                                     {4, 105},  {7, 107},  {5, 106},  {9, 108},
                                     {13, 109}, {14, 110}, {17, 111}, {19, 112}};

// Builds a hidden box of the patterns with each number as item data and the first item selected.
// It returns null if the box can't be made.
template <std::size_t N>
MComboBox* PatternBox(MTabLayout& layout, UINT id, const Pattern (&patterns)[N]) {
  MComboBox* box = ComboBox(layout, id, kHidden);
  if (!box) return nullptr;
  for (const Pattern& p : patterns) box->AddItem(Text(p.text).c_str(), p.number);
  box->SetCurSel(0);
  return box;
}

template <std::size_t N>
void RenamePatterns(MComboBox* box, const Pattern (&patterns)[N]) {
  if (!box) return;
  // Renames by position, so it must get the same array that PatternBox filled the box from.
  for (std::size_t i = 0; i < N; ++i) box->SetItemText(static_cast<int>(i), Text(patterns[i].text));
  box->UpdateControl(1);
}

MSlider* LevelSlider(MTabLayout& layout, UINT id, int maximum, int start) {
  MSlider* slider = Slider(layout, id, 0, maximum, kHidden);
  if (slider) slider->SetProgress(start);
  return slider;
}

// A stored pattern missing from the box falls back to the first item; a foremode of 0 shows the
// first foreground entry.
void SelectPattern(MComboBox* box, int pattern) {
  if (box && !box->SelectData(pattern)) box->SetCurSel(0);
}

}  // namespace

void MusicPanel::Build(MTabLayout& layout) {
  m_fore_label = Label(layout, kMusicForeLabel, 0, kHidden);
  m_fore = PatternBox(layout, kMusicForeBox, kForePatterns);
  m_gain_label = Label(layout, kMusicGainLabel, 0, kHidden);
  m_gain = LevelSlider(layout, kMusicGain, kGainMax, kGainStart);
  m_back_label = Label(layout, kMusicBackLabel, 0, kHidden);
  m_back = PatternBox(layout, kMusicBackBox, kBackPatterns);
  m_back_brightness_label = Label(layout, kMusicBackBrightnessLabel, 0, kHidden);
  // Background brightness starts at its maximum, 100, unlike the gain, which starts partway.
  m_back_brightness = LevelSlider(layout, kMusicBackBrightness, kBrightnessMax, kBrightnessMax);
  Relabel();
}

// Foreground controls form a column at x 350 and background controls one at x 720, both measured
// up from the client's bottom.
void MusicPanel::Layout(const CRect& client) {
  const int h = client.Height();
  Place(m_fore_label, CRect(355, h - 230, 550, h - 200));
  Place(m_fore, CRect(350, h - 200, 588, h - 162));
  Place(m_gain_label, CRect(355, h - 160, 550, h - 130));
  Place(m_gain, CRect(350, h - 130, 593, h - 80));
  Place(m_back_label, CRect(725, h - 230, 920, h - 200));
  Place(m_back, CRect(720, h - 200, 958, h - 162));
  Place(m_back_brightness_label, CRect(725, h - 160, 920, h - 130));
  Place(m_back_brightness, CRect(720, h - 130, 958, h - 80));
}

void MusicPanel::Relabel() {
  const auto set = [](MText* label, int text) {
    if (label) label->SetTitle(Text(text).c_str());
  };
  set(m_fore_label, kTextForeground);
  set(m_gain_label, kTextGain);
  set(m_back_label, kTextBackground);
  set(m_back_brightness_label, kTextBackBrightness);
  RenamePatterns(m_fore, kForePatterns);
  RenamePatterns(m_back, kBackPatterns);
}

void MusicPanel::Show(bool show) {
  for (MControl* c :
       std::initializer_list<MControl*>{m_fore_label, m_fore, m_gain_label, m_gain, m_back_label,
                                        m_back, m_back_brightness_label, m_back_brightness}) {
    page_build::Show(c, show);
  }
}

void MusicPanel::Load(const MusicLayerRow& layer) {
  SelectPattern(m_fore, layer.foremode);
  // Integer division drops the remainder: an amplitude of 303 puts the slider at 60. Saving that
  // back through Changed writes 300.
  if (m_gain) m_gain->SetProgress(layer.fore_amplitude / kGainStep);
  SelectPattern(m_back, layer.backmode);
  if (m_back_brightness) m_back_brightness->SetProgress(layer.backb_right);
}

// Copies the layer and changes only the field of the notifying control. It gives nothing when the
// control is missing or the id isn't the panel's.
std::optional<MusicLayerRow> MusicPanel::Changed(UINT id, const MusicLayerRow& layer) const {
  MusicLayerRow changed = layer;
  switch (id) {
    case kMusicForeBox:
      if (!m_fore) return std::nullopt;
      changed.foremode = static_cast<int>(m_fore->GetCurData());
      break;
    case kMusicGain:
      if (!m_gain) return std::nullopt;
      // Slider position 60 stores an amplitude of 300.
      changed.fore_amplitude = m_gain->GetProgress() * kGainStep;
      break;
    case kMusicBackBox:
      if (!m_back) return std::nullopt;
      changed.backmode = static_cast<int>(m_back->GetCurData());
      break;
    case kMusicBackBrightness:
      if (!m_back_brightness) return std::nullopt;
      changed.backb_right = m_back_brightness->GetProgress();
      break;
    default:
      return std::nullopt;
  }
  return changed;
}

// The labels give no notifications of their own, so only the two boxes and two sliders count.
bool MusicPanel::Owns(UINT id) const {
  return id == kMusicForeBox || id == kMusicGain || id == kMusicBackBox ||
         id == kMusicBackBrightness;
}
