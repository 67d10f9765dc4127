// The per-key painting controls of the lighting page: the slot box of family 1
// keyboards (three on-keyboard slots, each with a colour set of its own) and
// the apply button, which has no place on the page.
#pragma once

#include "QorUI/types.h"

class CImageButton;
class MComboBox;
class MTabLayout;

class CustomLightPanel {
 public:
  static constexpr int kSlots = 3;

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  // The slot texts ("Slot 1" ...) and the apply button's title.
  void Relabel();

  // The slot box is shown only where slots exist (family 1).
  void Show(bool custom_mode, bool slots);
  // The chosen slot, 0..2.
  int SelectedSlot() const;
  void SelectSlot(int slot);

 private:
  MComboBox* m_slots = nullptr;
  CImageButton* m_apply = nullptr;
};
