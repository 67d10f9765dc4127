// What the pages and their panels build their controls with: a control made in the page's layout
// with its language text, then placed, shown, enabled and relabelled where it exists (a control
// the factory could not make is left out rather than stopping the page).
#pragma once

#include <string>

#include "QorUI/control_font.h"
#include "QorUI/edit.h"
#include "QorUI/panel.h"
#include "language/language_text.h"

namespace page_build {

inline constexpr ARGB kWhite = 0xFFFFFFFF;

inline std::string Text(int number) {
  return LoadText(kTextSection, number);
}

// `text` 0 for none.
template <typename T>
T* Create(MTabLayout& layout, const char* class_name, UINT id, int text = 0, int visible = 1) {
  return dynamic_cast<T*>(
      layout.CreateControl(class_name, id, CRect(), text ? Text(text).c_str() : "", visible));
}

// A text field of the skin's edit face in white, taking at most `limit` characters.
inline MEdit* CreateEditField(MTabLayout& layout, UINT id, int limit, bool digits_only,
                              int visible = 1) {
  auto* field = Create<MEdit>(layout, "MEdit", id, 0, visible);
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

inline void Show(MControl* control, bool show) {
  if (control) control->SetVisible(show ? 1 : 0);
}

inline void Enable(MControl* control, bool enabled) {
  if (control) control->SetEnabled(enabled ? 1 : 0);
}

}  // namespace page_build
