// The per-key painting controls of the lighting page: the slot box of family 1 keyboards (three
// on-keyboard slots, each with a colour set of its own). It shows the lighting session's slot.
#pragma once

#include "QorUI/types.h"

class MComboBox;
class MTabLayout;

class CustomLightPanel {
 public:
  static constexpr int kSlots = 3;

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  // The slot texts ("Slot 1" ...).
  void Relabel();

  // The slot box is shown only where slots exist (family 1), with the slot `slot` (0..2).
  void Show(bool custom_mode, bool slots, int slot);
  // The slot the user picked in the box, 0..2.
  int PickedSlot() const;

 private:
  MComboBox* m_slots = nullptr;
};
