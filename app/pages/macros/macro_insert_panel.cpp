// The insert panel's controls, the key capture and the records it makes.
#include "pages/macros/macro_insert_panel.h"

#include "QorUI/buttons.h"
#include "QorUI/combo_box.h"
#include "QorUI/edit.h"
#include "QorUI/messages.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "QorUI/text.h"
#include "keys/macro_limits.h"
#include "macros/recorded_keys.h"
#include "page/page_controls.h"
#include "pages/macros/macro_page_ids.h"

using namespace page_build;

namespace {

constexpr int kTextInsert = 306;
constexpr int kTextRecordKeys = 302;
constexpr int kTextRecordKeysAndMouse = 303;
constexpr int kTextMouseButtons[] = {307, 308, 309};
constexpr int kTextInsertEvent = 310;
constexpr int kTextKey = 335;
constexpr int kTextMouse = 336;
constexpr int kTextDelay = 316;

constexpr int kKeyFieldLimit = 60;
constexpr int kDelayFieldDigits = 4;
// The three radios share this group, so one check stands for the choice of event.
constexpr const char* kEventGroup = "MACRO_EVENT";

CRadioButton* CreateRadio(MTabLayout& layout, UINT id, int text, Shown shown = Shown::kYes) {
  auto* radio = Create<CRadioButton>(layout, "CRadioButton", id, text, shown);
  if (radio) {
    radio->SetGroupName(kEventGroup);
    radio->SetTextColor(kWhite);
  }
  return radio;
}

}  // namespace

// The mouse radio, mouse button box and record mode box are made hidden, and Layout never places
// them. Reset at the end leaves the key radio checked with an empty capture.
void MacroInsertPanel::Build(MTabLayout& layout) {
  m_label = Create<MText>(layout, "MText", kInsertLabel, kTextInsert);
  if (m_label) m_label->SetTextColor(kWhite);
  // Recording takes keys only: the combo box's choice is kept out of sight.
  m_record_mode = Create<MComboBox>(layout, "MComboBox", kRecordMode, 0, kHidden);
  if (m_record_mode) {
    m_record_mode->SetImage("img_combobox.png", 4);
    m_record_mode->AddItem(Text(kTextRecordKeys).c_str(), 0);
    m_record_mode->AddItem(Text(kTextRecordKeysAndMouse).c_str(), 1);
  }
  m_key_radio = CreateRadio(layout, kInsertKeyRadio, kTextKey);
  m_mouse_radio = CreateRadio(layout, kInsertMouseRadio, kTextMouse, kHidden);
  m_delay_radio = CreateRadio(layout, kInsertDelayRadio, kTextDelay);
  m_key_field = CreateEditField(layout, kKeyCaptureEdit, kKeyFieldLimit, false);
  // Keys are caught, not typed: the field's entry only shows them.
  if (m_key_field) m_key_field->SetReadOnly(1);
  m_delay_field = CreateEditField(layout, kInsertDelayEdit, kDelayFieldDigits, true, kHidden);
  m_mouse_button = Create<MComboBox>(layout, "MComboBox", kMouseButtonCombo, 0, kHidden);
  if (m_mouse_button) {
    m_mouse_button->SetImage("img_combobox.png", 4);
    m_mouse_button->SetTextColor(kWhite);
    for (int text : kTextMouseButtons) m_mouse_button->AddItem(Text(text).c_str());
  }
  m_insert = Create<MButton>(layout, "MButton", kInsertButton, kTextInsertEvent);
  if (m_insert) m_insert->SetImage("btn_apply.png", 4);
  Reset();
}

// The coordinates are fixed and ignore the client. The key and delay fields share one rectangle
// because Choose shows only one of them.
void MacroInsertPanel::Layout(const CRect&) {
  // Below the playback settings; the mouse choice and the combo box 209 take no place.
  Place(m_label, CRect(350, 490, 610, 520));
  Place(m_key_radio, CRect(350, 525, 470, 555));
  Place(m_delay_radio, CRect(480, 525, 630, 555));
  Place(m_key_field, CRect(350, 565, 510, 597));
  Place(m_delay_field, CRect(350, 565, 510, 597));
  Place(m_insert, CRect(520, 562, 660, 600));
}

void MacroInsertPanel::Relabel() {
  SetText(m_label, kTextInsert);
  SetText(m_key_radio, kTextKey);
  SetText(m_mouse_radio, kTextMouse);
  SetText(m_delay_radio, kTextDelay);
  SetText(m_insert, kTextInsertEvent);
  if (m_record_mode) m_record_mode->SetItemText(0, Text(kTextRecordKeys));
  if (m_record_mode) m_record_mode->SetItemText(1, Text(kTextRecordKeysAndMouse));
  // Three matches the three entries of kTextMouseButtons.
  for (int i = 0; i < 3 && m_mouse_button; ++i)
    m_mouse_button->SetItemText(i, Text(kTextMouseButtons[i]));
}

void MacroInsertPanel::Reset() {
  if (m_record_mode) m_record_mode->SetCurSel(0);
  m_captured_key = 0;
  m_captured_name.clear();
  Choose(kInsertKeyRadio);
}

// The hidden mouse radio, mouse button and record mode box are left as they are.
void MacroInsertPanel::SetEnabled(bool enabled) {
  for (MControl* control : std::initializer_list<MControl*>{m_key_radio, m_delay_radio, m_key_field,
                                                            m_delay_field, m_insert}) {
    if (control) control->SetEnabled(enabled ? 1 : 0);
  }
}

// The radio's input is shown emptied, the others hidden.
void MacroInsertPanel::Choose(UINT radio) {
  // Any id other than the delay radio checks the key radio. The caught key is cleared, so a key
  // caught before switching can't turn into a record.
  if (CRadioButton* chosen = radio == kInsertDelayRadio ? m_delay_radio : m_key_radio)
    chosen->SetCheck(1);
  if (m_key_field) m_key_field->SetEditText("");
  if (m_delay_field) m_delay_field->SetEditText("");
  if (m_mouse_button) m_mouse_button->SetCurSel(0);
  m_captured_key = 0;
  m_captured_name.clear();
  Show(m_key_field, radio == kInsertKeyRadio);
  Show(m_delay_field, radio == kInsertDelayRadio);
}

// Radios act only on a click. The key field's begin and end switch capture on and off, and any
// other notification from it is still taken as handled.
bool MacroInsertPanel::OnNotify(UINT id, UINT code) {
  switch (id) {
    case kInsertKeyRadio:
    case kInsertDelayRadio:
      if (code != kNotifyClicked) return false;
      Choose(id);
      return true;
    case kKeyCaptureEdit:
      if (code == kNotifyEditBegan) {
        m_capturing = true;
        m_captured_key = 0;
        m_captured_name.clear();
        if (m_key_field) m_key_field->SetEditText("");
      } else if (code == kNotifyEditEnded) {
        m_capturing = false;
        // Whatever the entry did with the keys (Escape puts its old text back), the field names
        // the key that was caught.
        if (m_key_field) m_key_field->SetEditText(m_captured_name);
      }
      return true;
    default:
      return false;
  }
}

// While capturing, every key message is reported as handled, so the caller treats it as consumed.
// The code is an evdev key code, which is mapped to a virtual key.
bool MacroInsertPanel::OnWindowKey(WPARAM message, LPARAM code) {
  if (!m_capturing) return false;
  // The key pressed last is the one meant; releases (a modifier let go last) change nothing.
  if (message != WM_KEYDOWN) return true;
  const int evdev_code = static_cast<int>(code);
  const int virtual_key = VirtualKeyFromEvdevKey(evdev_code);
  // A key with no virtual key is ignored and leaves the earlier caught key in place.
  if (virtual_key == 0) return true;
  m_captured_key = virtual_key;
  m_captured_name = RecordedKeyName(evdev_code, virtual_key, m_names, KeyNaming::kCapture);
  if (m_key_field) m_key_field->SetEditText(m_captured_name);
  return true;
}

// Delay checked: one pause record named by the delay text, with key 0 and the typed delay. A delay
// of zero or less gives no records. Otherwise the caught key gives a press then a release, both
// with key_delay; with no key caught, nothing.
std::vector<InsertedRecord> MacroInsertPanel::Records(int key_delay) const {
  if (m_delay_radio && m_delay_radio->GetCheck()) {
    const int delay = m_delay_field ? text::ParseDecimal(m_delay_field->GetEditText()) : 0;
    if (delay <= 0) return {};
    return {{Text(kTextDelay), kRecordPause, 0, delay}};
  }
  if (m_captured_key == 0) return {};
  return {{m_captured_name, kRecordPressed, m_captured_key, key_delay},
          {m_captured_name, kRecordReleased, m_captured_key, key_delay}};
}
