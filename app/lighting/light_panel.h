// What the lighting page's panels share: their controls are created in the
// page's layout (hidden until a mode shows them), looked up in the language
// file, and shown, hidden and placed without caring whether they exist.
#pragma once

#include <string>
#include <string_view>

#include "QorUI/control.h"
#include "QorUI/panel.h"
#include "language/language_text.h"

namespace light_panel {

// The page's controls start hidden: Show mode shows those of the current mode.
template <typename T>
T* Create(MTabLayout& layout, const char* class_name, UINT id, const std::string& title = "") {
  return dynamic_cast<T*>(layout.CreateControl(class_name, id, CRect(), title.c_str(), 0));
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
