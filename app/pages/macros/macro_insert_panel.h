// The macro page's insert panel: the user picks a key in the key capture field (which reads the
// window's own keys while it has the focus) or types a delay, and the insert button puts it into
// the record list after the selected record: a key as a press and a release record, a delay as a
// record of its own (type 1, which plays as a pause and counts as no action). Mouse buttons are
// not offered: the macro player cannot play them.
#pragma once

#include <string>
#include <vector>

#include "QorUI/types.h"

class CRadioButton;
class KeyNames;
class MButton;
class MComboBox;
class MEdit;
class MTabLayout;
class MText;

// One record the insert button makes.
struct InsertedRecord {
  std::string desc;
  int type = 0;
  int value = 0;
  int delay = 0;

  bool operator==(const InsertedRecord&) const = default;
};

class MacroInsertPanel {
 public:
  explicit MacroInsertPanel(const KeyNames& names) : m_names(names) {}

  void Build(MTabLayout& layout);
  void Layout(const CRect& client);
  void Relabel();
  // The inputs as a newly shown macro has them: the key choice, an empty field.
  void Reset();
  void SetEnabled(bool enabled);

  // Notifications of the panel's fields and radio buttons; true when taken.
  bool OnNotify(UINT id, UINT code);
  // A key of the window (WM_INPUT: WM_KEYDOWN or WM_KEYUP, the kernel key code); true when the
  // capture field took it.
  bool OnWindowKey(WPARAM message, LPARAM code);
  bool IsCapturing() const { return m_capturing; }

  // What the insert button inserts, key records with `key_delay` after each; nothing when no key
  // was captured or no delay typed.
  std::vector<InsertedRecord> Records(int key_delay) const;

 private:
  void Choose(UINT radio);

  const KeyNames& m_names;
  bool m_capturing = false;
  int m_captured_key = 0;  // virtual-key code, 0 for none
  std::string m_captured_name;

  // Owned by the page's layout.
  MText* m_label = nullptr;
  MComboBox* m_record_mode = nullptr;
  CRadioButton* m_key_radio = nullptr;
  CRadioButton* m_mouse_radio = nullptr;
  CRadioButton* m_delay_radio = nullptr;
  MEdit* m_key_field = nullptr;
  MEdit* m_delay_field = nullptr;
  MComboBox* m_mouse_button = nullptr;
  MButton* m_insert = nullptr;
};
