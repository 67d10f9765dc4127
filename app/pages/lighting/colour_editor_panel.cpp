// The colour editor's controls and picks.
#include "pages/lighting/colour_editor_panel.h"

#include <string>

#include "QorUI/buttons.h"
#include "QorUI/color_controls.h"
#include "QorUI/edit.h"
#include "QorUI/text.h"
#include "lighting/light_row_rules.h"
#include "page/page_controls.h"

using namespace page_build;

namespace {

// Handed to Surface as the editor area's alpha value when the area is built.
constexpr int kAreaAlpha = 140;
constexpr int kButtonStep = 35;
// Vertical distance between the red, green and blue rows in Layout.
constexpr int kRowStep = 30;

// Text ids that Relabel reads, so the colourful box and the editor label are retitled each time
// the page is relabelled.
constexpr int kTextColourful = 113;
constexpr int kTextEditor = 546;
// Indexed by component in the same order Component uses (0 red, 1 green, 2 blue) and the same
// order as the id offsets kLightRedLabel + i.
constexpr const char* kComponentNames[] = {"R", "G", "B"};

// Black, red, green, blue, yellow, magenta, cyan, white, black.
constexpr COLORREF kPresetColours[kPresetButtons] = {0,        255,      65280,    16711680, 65535,
                                                     16711935, 16776960, 16777215, 0};
// The last preset has no place on the page.
constexpr int kPlacedPresets = kPresetButtons - 1;

// Reads one channel of the colour through the lighting helpers. Index 0 gives red and 1 gives
// green; any other index gives blue, so callers keep the index below kComponents.
int Component(COLORREF colour, int index) {
  switch (index) {
    case 0:
      return lighting::Red(colour);
    case 1:
      return lighting::Green(colour);
    default:
      return lighting::Blue(colour);
  }
}

// Linear search over the control array. Null entries are skipped, so a control that failed to be
// created never matches. Returns -1 when no control has the id, which TakePick reads as "not from
// this group".
template <typename T, std::size_t N>
int IndexOf(const std::array<T*, N>& controls, UINT id) {
  for (std::size_t i = 0; i < N; ++i) {
    if (controls[i] && controls[i]->GetControlID() == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Every control starts hidden, and Show decides later what is visible. Any Create may return null,
// so each later use of a member checks its pointer first.
void ColourEditorPanel::Build(MTabLayout& layout) {
  m_swatch = Create<CColorButton>(layout, "CColorButton", kLightSwatch, 0, kHidden);
  if (m_swatch) {
    m_swatch->SetGroupName("IDC_CUSTOMLIGHT_STC_LIGHTCOLOR");
    // It only shows the colour; a click must not check it.
    m_swatch->SetEnabled(0);
  }
  m_colourful = Create<CCheckButton>(layout, "CCheckButton", kLightColourful, 0, kHidden);
  if (m_colourful) m_colourful->SetTextColor(kWhite);
  m_label = Label(layout, kLightEditorLabel, 0, kHidden);
  m_area = Surface(layout, kLightEditorArea, kAreaAlpha, kHidden);
  m_wheel = Create<CirclePalette>(layout, "CirclePalette", kLightWheel, 0, kHidden);
  if (m_wheel) m_wheel->SetImage("img_palette.png", 1);
  // Each kind of control for component i gets the id base + i, so the red, green and blue controls
  // of a kind have consecutive ids that IndexOf can match.
  for (int i = 0; i < kComponents; ++i) {
    m_component_labels[i] = Label(layout, kLightRedLabel + i, kComponentNames[i], kHidden);
    // The range 0..255 matches one colour channel, which is what LoadSliders and FromSliders
    // exchange.
    m_sliders[i] = Slider(layout, kLightRedSlider + i, 0, 255, kHidden);
    m_edits[i] = Create<MEdit>(layout, "MEdit", kLightRedEdit + i, 0, kHidden);
    if (m_edits[i]) {
      m_edits[i]->SetImage("img_editbox.png", 4);
      m_edits[i]->SetTextColor(kWhite);
      // Number-only with at most three characters. Three digits still reach 999, so FromEdits
      // clamps what it reads.
      m_edits[i]->SetNumberOnly(1);
      m_edits[i]->SetLimitText(3);
    }
  }
  // All nine presets are created and coloured, including the last one, which Layout leaves without
  // a place.
  for (int i = 0; i < kPresetButtons; ++i) {
    m_presets[i] = Create<CColorButton>(layout, "CColorButton", kLightPresets + i, 0, kHidden);
    if (!m_presets[i]) continue;
    m_presets[i]->SetColor(kPresetColours[i]);
    m_presets[i]->SetGroupName("IDC_LIGHT_STC_DEFAULTCOLOR");
  }
  // Sets the titles at build time so the controls have text before the first language change.
  Relabel();
}

// Each x is fixed and each y is measured up from the client's bottom edge, so the panel stays
// anchored to the foot of the page when the height changes.
void ColourEditorPanel::Layout(const CRect& client) {
  const int h = client.Height();
  Place(m_swatch, CRect(740, h - 255, 790, h - 215));
  Place(m_colourful, CRect(820, h - 255, 920, h - 215));
  Place(m_label, CRect(740, h - 205, 840, h - 175));
  Place(m_area, CRect(720, h - 175, 1270, h - 25));
  Place(m_wheel, CRect(720, h - 165, 851, h - 34));
  // A colour shown before the wheel had its place gets its marker now.
  if (m_wheel) m_wheel->SetSelectColor(m_wheel->GetSelectColor());
  // With h = 600 the rows run 435..465 (red), 465..495 (green) and 495..525 (blue). Each edit sits
  // 2 px below the top of its row and 4 px above the bottom.
  for (int i = 0; i < kComponents; ++i) {
    const int dy = i * kRowStep;
    Place(m_component_labels[i], CRect(880, h - 165 + dy, 902, h - 135 + dy));
    Place(m_sliders[i], CRect(902, h - 165 + dy, 1150, h - 135 + dy));
    Place(m_edits[i], CRect(1155, h - 163 + dy, 1202, h - 139 + dy));
  }
  // Only the first kPlacedPresets buttons get a rect, each taken from Stepped with kButtonStep.
  for (int i = 0; i < kPlacedPresets; ++i) {
    Place(m_presets[i], Stepped(CRect(902, h - 65, 932, h - 35), i, kButtonStep));
  }
}

void ColourEditorPanel::Relabel() {
  if (m_colourful) m_colourful->SetTitle(Text(kTextColourful).c_str());
  if (m_label) m_label->SetTitle(Text(kTextEditor).c_str());
}

// Three independent switches: the swatch and the colourful box can show without the editor. The
// presets follow the editor, the unplaced ninth included.
void ColourEditorPanel::Show(bool editor, bool swatch, bool colourful_box) {
  page_build::Show(m_swatch, swatch);
  page_build::Show(m_colourful, colourful_box);
  page_build::Show(m_label, editor);
  page_build::Show(m_area, editor);
  page_build::Show(m_wheel, editor);
  for (int i = 0; i < kComponents; ++i) {
    page_build::Show(m_component_labels[i], editor);
    page_build::Show(m_sliders[i], editor);
    page_build::Show(m_edits[i], editor);
  }
  for (CColorButton* preset : m_presets) page_build::Show(preset, editor);
}

// Loads every editor control from one colour. When one_colour is false, nullopt is passed, so
// RingPreset clears every preset.
void ColourEditorPanel::LoadEditor(COLORREF colour, bool one_colour) {
  LoadSliders(colour);
  LoadEdits(colour);
  LoadWheel(colour);
  RingPreset(one_colour ? std::optional<COLORREF>(colour) : std::nullopt);
}

void ColourEditorPanel::LoadWheel(COLORREF colour) {
  if (m_wheel) m_wheel->SetSelectColor(colour);
}

// Compares the optional with each preset colour; nullopt equals none of them, so all presets are
// cleared. For black (0), preset 0 matches first and is ringed, while preset 8, also 0, stays
// unchecked because ringed is already true. Missing buttons are skipped and do not change ringed.
void ColourEditorPanel::RingPreset(std::optional<COLORREF> colour) {
  bool ringed = false;
  for (int i = 0; i < kPresetButtons; ++i) {
    if (!m_presets[i]) continue;
    const bool chosen = !ringed && colour == kPresetColours[i];
    ringed = ringed || chosen;
    m_presets[i]->SetControlCheck(chosen ? 1 : 0);
  }
}

void ColourEditorPanel::LoadSliders(COLORREF colour) {
  for (int i = 0; i < kComponents; ++i) {
    // Each slider is set to its own channel, a value from 0 to 255.
    if (m_sliders[i]) m_sliders[i]->SetProgress(Component(colour, i));
  }
}

void ColourEditorPanel::LoadEdits(COLORREF colour) {
  for (int i = 0; i < kComponents; ++i) {
    if (m_edits[i]) m_edits[i]->SetEditText(std::to_string(Component(colour, i)));
  }
}

void ColourEditorPanel::SetSwatch(COLORREF colour) {
  if (m_swatch) m_swatch->SetColor(colour);
}

void ColourEditorPanel::SetColourful(bool colourful) {
  if (m_colourful) m_colourful->SetCheck(colourful ? 1 : 0);
}

bool ColourEditorPanel::IsColourful() const {
  // Reads false when the box was never created.
  return m_colourful && m_colourful->GetCheck() != 0;
}

COLORREF ColourEditorPanel::FromSliders() const {
  int c[kComponents] = {};
  // A slider that was not created counts as 0.
  for (int i = 0; i < kComponents; ++i) c[i] = m_sliders[i] ? m_sliders[i]->GetProgress() : 0;
  return lighting::ComposeColour(c[0], c[1], c[2]);
}

// Not const, because it may rewrite an edit's text. Each edit's number is parsed and clamped, and
// the text is written back only when clamping changed it; for example, a typed 300 comes back as
// "255". A missing edit contributes 0.
COLORREF ColourEditorPanel::FromEdits() {
  int c[kComponents] = {};
  for (int i = 0; i < kComponents; ++i) {
    if (!m_edits[i]) continue;
    const int typed = text::ParseDecimal(m_edits[i]->GetEditText());
    c[i] = lighting::ClampComponent(typed);
    // An empty edit reads as 0 and stays empty while the user types.
    if (c[i] != typed) m_edits[i]->SetEditText(std::to_string(c[i]));
  }
  return lighting::ComposeColour(c[0], c[1], c[2]);
}

// Each branch finds where the colour came from, refreshes only the controls that did not produce
// it, and returns the colour. Returning nullopt lets the caller go on to its other handlers.
std::optional<COLORREF> ColourEditorPanel::TakePick(UINT id, UINT code, LPARAM lParam) {
  // The control picked from already shows the colour; the others follow it.
  if (id == kLightWheel && code == kNotifyColorChanged) {
    // The wheel sends its new colour in lParam.
    const auto colour = static_cast<COLORREF>(lParam);
    LoadSliders(colour);
    LoadEdits(colour);
    RingPreset(colour);
    return colour;
  }
  // Slider moves arrive with the clicked code, the same code as preset clicks, so presets are
  // tested first and sliders second.
  if (code == kNotifyClicked) {
    if (const int preset = IndexOf(m_presets, id); preset >= 0) {
      // one_colour is true, so a preset is ringed. Clicking the ninth preset (black) rings the
      // first, because RingPreset rings only the first match.
      LoadEditor(kPresetColours[preset], true);
      return kPresetColours[preset];
    }
    if (IndexOf(m_sliders, id) >= 0) {
      const COLORREF colour = FromSliders();
      LoadEdits(colour);
      LoadWheel(colour);
      RingPreset(colour);
      return colour;
    }
  }
  // Each edit change re-reads all three edits, not only the one that changed.
  if (code == kNotifyEditChanged && IndexOf(m_edits, id) >= 0) {
    const COLORREF colour = FromEdits();
    LoadSliders(colour);
    LoadWheel(colour);
    RingPreset(colour);
    return colour;
  }
  return std::nullopt;
}
