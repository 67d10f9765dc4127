// The slot box and the apply button.
#include "lighting/custom_light_panel.h"

#include <string>

#include "QorUI/buttons.h"
#include "lighting/light_control_ids.h"
#include "lighting/light_panel.h"

using namespace light_panel;

namespace {
constexpr int kTextSlot = 86;
constexpr int kTextApply = 87;

std::string SlotText(int slot) {
  return Text(kTextSlot) + " " + std::to_string(slot + 1);
}
}  // namespace

void CustomLightPanel::Build(MTabLayout& layout) {
  m_slots = ComboBox(layout, kLightSlotBox);
  if (m_slots) {
    for (int slot = 0; slot < kSlots; ++slot) m_slots->AddItem(SlotText(slot).c_str(), slot + 1);
    m_slots->SetCurSel(0);
  }
  m_apply = Create<CImageButton>(layout, "CImageButton", kLightApply);
  if (m_apply) {
    m_apply->SetImage("btn_apply.png", 4);
    m_apply->SetTextColor(kTextColour);
  }
  Relabel();
}

// The slot box stands where the speed slider of other modes does (the custom
// mode has none); the apply button keeps no place, having nothing to do.
void CustomLightPanel::Layout(const CRect& client) {
  const int h = client.Height();
  Place(m_slots, CRect(350, h - 160, 588, h - 122));
}

void CustomLightPanel::Relabel() {
  if (m_slots) {
    for (int slot = 0; slot < kSlots && slot < m_slots->GetCount(); ++slot)
      m_slots->SetItemText(slot, SlotText(slot));
    m_slots->UpdateControl(1);
  }
  if (m_apply) m_apply->SetTitle(Text(kTextApply).c_str());
}

void CustomLightPanel::Show(bool custom_mode, bool slots) {
  light_panel::Show(m_slots, custom_mode && slots);
  light_panel::Show(m_apply, custom_mode);
  if (m_slots) m_slots->SetEnabled(custom_mode && slots ? 1 : 0);
}

int CustomLightPanel::SelectedSlot() const {
  return m_slots ? std::max(0, m_slots->GetCurSel()) : 0;
}

void CustomLightPanel::SelectSlot(int slot) {
  if (m_slots) m_slots->SetCurSel(slot);
}
