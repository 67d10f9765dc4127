// What the lighting page's panels share: their controls are created in the
// page's layout (hidden until a mode shows them), looked up in the language
// file, and shown, hidden and placed without caring whether they exist.
#pragma once

#include <string>
#include <string_view>

#include "QorUI/combo_box.h"
#include "QorUI/control.h"
#include "QorUI/panel.h"
#include "QorUI/slider.h"
#include "QorUI/static_controls.h"
#include "language/language_text.h"

namespace light_panel {

// The page's controls start hidden: Show mode shows those of the current mode.
template <typename T>
T* Create(MTabLayout& layout, const char* class_name, UINT id, const std::string& title = "") {
  return dynamic_cast<T*>(layout.CreateControl(class_name, id, CRect(), title.c_str(), 0));
}

inline constexpr ARGB kTextColour = 0xFFFFFFFF;
// The skin's panel surface and rim, for the areas the controls stand on.
inline constexpr COLORREF kSurfaceColour = 0x201810;
inline constexpr ARGB kSurfaceRim = 0xFF2E424C;

inline MText* Label(MTabLayout& layout, UINT id, const std::string& title = "") {
  MText* label = Create<MText>(layout, "MText", id, title);
  if (label) label->SetTextColor(kTextColour);
  return label;
}

inline MSlider* Slider(MTabLayout& layout, UINT id, int minimum, int maximum) {
  MSlider* slider = Create<MSlider>(layout, "MSlider", id);
  if (!slider) return nullptr;
  slider->SetImage("img_slider_track.png", 1);
  slider->SetThumbImage("img_slider_thumb.png");
  slider->SetMinProgress(minimum);
  slider->SetMaxProgress(maximum);
  return slider;
}

inline MComboBox* ComboBox(MTabLayout& layout, UINT id) {
  MComboBox* box = Create<MComboBox>(layout, "MComboBox", id);
  if (!box) return nullptr;
  box->SetImage("img_combobox.png", 4);
  box->SetTextColor(kTextColour);
  return box;
}

// A translucent surface with the skin's rim.
inline CArea* Surface(MTabLayout& layout, UINT id, int alpha) {
  CArea* area = Create<CArea>(layout, "CArea", id);
  if (!area) return nullptr;
  area->SetTransparent(alpha, alpha, kSurfaceColour);
  area->SetFrame(1, kSurfaceRim);
  return area;
}

inline void Show(MControl* control, bool show) {
  if (control && (control->IsVisible() != 0) != show) control->SetVisible(show ? 1 : 0);
}

inline void Place(MControl* control, const CRect& rect) {
  if (control) control->SetRect(rect);
}

inline std::string Text(int number) {
  return LoadText(kTextSection, number);
}
inline std::string Text(std::string_view key) {
  return LoadText(kTextSection, key);
}

// A rectangle `step` pixels further right per index.
inline CRect Stepped(CRect first, int index, int step) {
  first.OffsetRect(index * step, 0);
  return first;
}

}  // namespace light_panel
