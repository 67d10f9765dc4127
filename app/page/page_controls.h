// What the window and its pages build their controls with: a control made in its parent (a page's
// layout or the window) with its language text, then placed, shown, enabled and relabelled where
// it exists. A control the factory could not make is left out rather than stopping the page.
#pragma once

#include <string>

#include "QorUI/combo_box.h"
#include "QorUI/control_font.h"
#include "QorUI/edit.h"
#include "QorUI/panel.h"
#include "QorUI/slider.h"
#include "QorUI/static_controls.h"
#include "language/language_text.h"

namespace page_build {

inline constexpr ARGB kWhite = 0xFFFFFFFF;
// The skin's panel surface and rim, for the areas controls stand on.
inline constexpr COLORREF kSurfaceColour = 0x201810;
inline constexpr ARGB kSurfaceRim = 0xFF2E424C;

// Whether a control is shown once made. The lighting page's controls wait until a mode shows
// them.
enum class Shown { kNo, kYes };
inline constexpr Shown kHidden = Shown::kNo;

template <typename T, typename Parent>
T* Create(Parent& parent, const char* class_name, UINT id, const std::string& title,
          Shown shown = Shown::kYes) {
  return dynamic_cast<T*>(
      parent.CreateControl(class_name, id, CRect(), title.c_str(), shown == Shown::kYes ? 1 : 0));
}

// `text` is a language text number, 0 for none.
template <typename T, typename Parent>
T* Create(Parent& parent, const char* class_name, UINT id, int text = 0,
          Shown shown = Shown::kYes) {
  return Create<T>(parent, class_name, id, text ? Text(text) : std::string(), shown);
}

// White text.
inline MText* Label(MTabLayout& layout, UINT id, const std::string& title,
                    Shown shown = Shown::kYes) {
  MText* label = Create<MText>(layout, "MText", id, title, shown);
  if (label) label->SetTextColor(kWhite);
  return label;
}
inline MText* Label(MTabLayout& layout, UINT id, int text = 0, Shown shown = Shown::kYes) {
  return Label(layout, id, text ? Text(text) : std::string(), shown);
}

inline MSlider* Slider(MTabLayout& layout, UINT id, int minimum, int maximum,
                       Shown shown = Shown::kYes) {
  MSlider* slider = Create<MSlider>(layout, "MSlider", id, 0, shown);
  if (!slider) return nullptr;
  slider->SetImage("img_slider_track.png", 1);
  slider->SetThumbImage("img_slider_thumb.png");
  slider->SetMinProgress(minimum);
  slider->SetMaxProgress(maximum);
  return slider;
}

inline MComboBox* ComboBox(MTabLayout& layout, UINT id, Shown shown = Shown::kYes) {
  MComboBox* box = Create<MComboBox>(layout, "MComboBox", id, 0, shown);
  if (!box) return nullptr;
  box->SetImage("img_combobox.png", 4);
  box->SetTextColor(kWhite);
  return box;
}

// A translucent surface with the skin's rim.
inline CArea* Surface(MTabLayout& layout, UINT id, int alpha, Shown shown = Shown::kYes) {
  CArea* area = Create<CArea>(layout, "CArea", id, 0, shown);
  if (!area) return nullptr;
  area->SetTransparent(alpha, alpha, kSurfaceColour);
  area->SetFrame(1, kSurfaceRim);
  return area;
}

// A translucent band in the frame's colour, without a rim.
inline CArea* Band(MTabLayout& layout, UINT id, int alpha, COLORREF colour,
                   Shown shown = Shown::kYes) {
  CArea* area = Create<CArea>(layout, "CArea", id, 0, shown);
  if (area) area->SetTransparent(alpha, alpha, colour);
  return area;
}

// A text field of the skin's edit face in white, taking at most `limit` characters.
inline MEdit* CreateEditField(MTabLayout& layout, UINT id, int limit, bool digits_only,
                              Shown shown = Shown::kYes) {
  auto* field = Create<MEdit>(layout, "MEdit", id, 0, shown);
  if (!field) return nullptr;
  field->SetImage("img_editbox.png", 4);
  field->SetTextColor(kWhite);
  field->SetLimitText(limit);
  field->SetNumberOnly(digits_only ? 1 : 0);
  return field;
}

inline void SetText(MControlFont* control, int text) {
  if (control) control->SetTitle(Text(text).c_str());
}

inline void Place(MControl* control, const CRect& rect) {
  if (control) control->SetRect(rect);
}

// Changes nothing, and repaints nothing, when the control already is as asked.
inline void Show(MControl* control, bool show) {
  if (control && (control->IsVisible() != 0) != show) control->SetVisible(show ? 1 : 0);
}

inline void Enable(MControl* control, bool enabled) {
  if (control) control->SetEnabled(enabled ? 1 : 0);
}

// A rectangle `step` pixels further right per index.
inline CRect Stepped(CRect first, int index, int step) {
  first.OffsetRect(index * step, 0);
  return first;
}

}  // namespace page_build
