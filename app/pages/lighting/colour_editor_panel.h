// The colour controls of the lighting page: the current-colour swatch, the
// colourful box, and the colour editor (wheel, red, green and blue sliders
// and edits, preset colours). It turns a pick on any of them into one colour
// and keeps the sliders and edits in agreement; the page decides what the
// colour is for (the mode's colour or the painting brush).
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

  // Sliders and edits show the colour's red, green and blue.
  void LoadEditor(COLORREF colour);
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
