// The colour controls of the lighting page: the current-colour swatch, the
// colourful box, and the colour editor (wheel, red, green and blue sliders
// and edits, preset colours). It turns a pick on any of them into one colour
// and keeps the others in step with it: the sliders and edits show its
// components, the wheel's marker sits on it and only a preset of that colour
// is ringed. The page decides what the colour is for (the mode's colour or
// the painting brush).
#pragma once

#include <array>
#include <optional>

#include "QorUI/types.h"
#include "pages/lighting/light_control_ids.h"

class CArea;
class CCheckButton;
class CColorButton;
class CirclePalette;
class MEdit;
class MSlider;
class MTabLayout;
class MText;

class ColourEditorPanel {
 public:
  static constexpr int kComponents = 3;

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  void Relabel();

  void Show(bool editor, bool swatch, bool colourful_box);

  // The editor shows the colour; `one_colour` false (a multicoloured mode)
  // rings no preset.
  void LoadEditor(COLORREF colour, bool one_colour);
  void SetSwatch(COLORREF colour);
  void SetColourful(bool colourful);
  bool IsColourful() const;

  // The colour a notification of the editor picked, or nothing when it is not
  // a pick: the wheel's (27), a preset's (2), the sliders' (2) or the edits'
  // (26). An edit's number is clamped to 0..255 and its text rewritten when
  // that changed it; the other controls are brought into agreement.
  std::optional<COLORREF> TakePick(UINT id, UINT code, LPARAM lParam);

 private:
  COLORREF FromSliders() const;
  COLORREF FromEdits();
  void LoadSliders(COLORREF colour);
  void LoadEdits(COLORREF colour);
  void LoadWheel(COLORREF colour);
  // Rings the first preset of the colour, and no other.
  void RingPreset(std::optional<COLORREF> colour);

  CColorButton* m_swatch = nullptr;
  CCheckButton* m_colourful = nullptr;
  MText* m_label = nullptr;
  CArea* m_area = nullptr;
  CirclePalette* m_wheel = nullptr;
  std::array<MText*, kComponents> m_component_labels{};
  std::array<MSlider*, kComponents> m_sliders{};
  std::array<MEdit*, kComponents> m_edits{};
  std::array<CColorButton*, kPresetButtons> m_presets{};
};
