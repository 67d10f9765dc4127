// The slot box.
#include "pages/lighting/custom_light_panel.h"

#include <algorithm>
#include <string>

#include "page/page_controls.h"
#include "pages/lighting/light_control_ids.h"

using namespace page_build;

namespace {
constexpr int kTextSlot = 86;

// Slots are shown counted from 1: slot 0 reads as the slot text followed by " 1".
std::string SlotText(int slot) {
  return Text(kTextSlot) + " " + std::to_string(slot + 1);
}
}  // namespace

void CustomLightPanel::Build(MTabLayout& layout) {
  m_slots = ComboBox(layout, kLightSlotBox, kHidden);
  if (m_slots) {
    // Each item's position is its slot and its data is slot + 1. The first slot is selected at
    // build time.
    for (int slot = 0; slot < kSlots; ++slot) m_slots->AddItem(SlotText(slot).c_str(), slot + 1);
    m_slots->SetCurSel(0);
  }
  Relabel();
}

// The slot box stands where the speed slider of other modes does (the custom mode has none).
void CustomLightPanel::Layout(const CRect& client) {
  const int h = client.Height();
  Place(m_slots, CRect(350, h - 160, 588, h - 122));
}

void CustomLightPanel::Relabel() {
  if (!m_slots) return;
  // Stops at the item count, so a box holding fewer than kSlots items is only partly retitled.
  for (int slot = 0; slot < kSlots && slot < m_slots->GetCount(); ++slot)
    m_slots->SetItemText(slot, SlotText(slot));
  m_slots->UpdateControl(1);
}

void CustomLightPanel::Show(bool custom_mode, bool slots, int slot) {
  page_build::Show(m_slots, custom_mode && slots);
  if (!m_slots) return;
  m_slots->SetEnabled(custom_mode && slots ? 1 : 0);
  // Sets the selection only when it differs from the given slot.
  if (m_slots->GetCurSel() != slot) m_slots->SetCurSel(slot);
}

int CustomLightPanel::PickedSlot() const {
  // A negative selection and a box that was never created both give slot 0.
  return m_slots ? std::max(0, m_slots->GetCurSel()) : 0;
}
