// The settings page's controls, in creation order, and their texts.
#include "shell/settings_page.h"

#include "QorUI/buttons.h"
#include "QorUI/combo_box.h"
#include "QorUI/device_controls.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "language/current_language.h"
#include "language/language_text.h"

namespace {

// The ids run from 244 to 252 in the order Build creates the controls.
enum SettingsControlId : UINT {
  kCtrlBackground = 244,
  kCtrlLanguageLabel = 245,
  kCtrlLanguage = 246,
  kCtrlAutostart = 247,
  kCtrlResetKeys = 248,
  kCtrlRestore = 249,
  kCtrlProgramUpdate = 250,
  kCtrlFirmwareUpdate = 251,
  kCtrlPicture = 252,
};

// Numbers of texts in kTextSection, read through LoadText. The update view uses the same 156 and
// 157 as its message captions, so a box is titled like the button.
constexpr int kTextLanguage = 150;
constexpr int kTextAutostart = 151;
constexpr int kTextResetKeys = 152;
constexpr int kTextRestore = 153;
constexpr int kTextProgramUpdate = 156;
constexpr int kTextFirmwareUpdate = 157;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr COLORREF kPanelColour = 0x555028;
// The same value is passed as both alpha arguments of SetTransparent.
constexpr int kPanelAlpha = 70;

// Controls are made with an empty rectangle, and Layout places them later. The result is null when
// creation fails or the control is not a T, which is why every use below checks the pointer. A
// text number of 0 gives an empty title.
template <typename T>
T* Create(MTabLayout& layout, const char* class_name, UINT id, int text = 0) {
  const std::string title = text ? LoadText(kTextSection, text) : std::string();
  return dynamic_cast<T*>(layout.CreateControl(class_name, id, CRect(), title.c_str()));
}

MButton* CreateApplyButton(MTabLayout& layout, const char* class_name, UINT id, int text) {
  auto* button = Create<MButton>(layout, class_name, id, text);
  if (button) button->SetImage("btn_apply.png", 4);
  return button;
}

void SetText(MControlFont* control, int text) {
  if (control) control->SetTitle(LoadText(kTextSection, text).c_str());
}

void Place(MControl* control, const CRect& rect) {
  if (control) control->SetRect(rect);
}

}  // namespace

// The language list is filled before SelectData, so the entry whose data equals the current
// language can be found and shown as selected.
void SettingsPage::Build(MTabLayout& layout) {
  m_background = Create<CArea>(layout, "CArea", kCtrlBackground);
  if (m_background) m_background->SetTransparent(kPanelAlpha, kPanelAlpha, kPanelColour);
  m_language_label = Create<MText>(layout, "MText", kCtrlLanguageLabel, kTextLanguage);
  if (m_language_label) m_language_label->SetTextColor(kWhite);
  m_language = Create<MComboBox>(layout, "MComboBox", kCtrlLanguage);
  if (m_language) {
    m_language->SetImage("img_combobox.png", 4);
    m_language->SetTextColor(kWhite);
    m_language->AddItem("Chinese(简体中文)", kLanguageChinese);
    m_language->AddItem("English", kLanguageEnglish);
    m_language->SelectData(CurrentLanguage());
  }
  // Checked when the program starts with the desktop; that setting comes
  // with the settings actions, so the box starts unchecked.
  m_autostart = Create<CCheckButton>(layout, "CCheckButton", kCtrlAutostart, kTextAutostart);
  if (m_autostart) {
    m_autostart->SetImage("btn_checkbox.png", 8);
    m_autostart->SetTextColor(kWhite);
  }
  m_reset_keys = CreateApplyButton(layout, "MButton", kCtrlResetKeys, kTextResetKeys);
  m_restore = CreateApplyButton(layout, "MButton", kCtrlRestore, kTextRestore);
  // Both update buttons are made from the "UpgradeButton" class and kept as MButton, so Create
  // returns null if that class is not an MButton.
  m_program_update =
      CreateApplyButton(layout, "UpgradeButton", kCtrlProgramUpdate, kTextProgramUpdate);
  m_firmware_update =
      CreateApplyButton(layout, "UpgradeButton", kCtrlFirmwareUpdate, kTextFirmwareUpdate);
  if (m_firmware_update) m_firmware_update->SetTextColor(kWhite);
  // The picture is not kept in a member, so neither Layout nor Relabel reaches it again.
  if (auto* picture = Create<KeyboardCtrl>(layout, "KeyboardCtrl", kCtrlPicture))
    picture->SetKeyboardCtrlMode(kModeLightPreview);
}

// Every position is fixed except the bottom of the background, which follows the window. With a
// client height of 720, it spans rows 50 to 719.
void SettingsPage::Layout(const CRect& client) {
  // The reset button (248) and the picture (252) have no place on the page.
  Place(m_background, CRect(80, 50, 320, client.Height() - 1));
  Place(m_language_label, CRect(105, 120, 260, 150));
  Place(m_language, CRect(100, 150, 300, 188));
  Place(m_autostart, CRect(100, 200, 300, 238));
  Place(m_restore, CRect(100, 360, 300, 398));
  Place(m_program_update, CRect(100, 415, 300, 453));
  Place(m_firmware_update, CRect(100, 470, 300, 508));
}

// Texts are read again through LoadText, so they follow the language now current. The reset button
// is relabelled too, even though Layout never places it.
void SettingsPage::Relabel() {
  SetText(m_language_label, kTextLanguage);
  SetText(m_autostart, kTextAutostart);
  SetText(m_reset_keys, kTextResetKeys);
  SetText(m_restore, kTextRestore);
  SetText(m_program_update, kTextProgramUpdate);
  SetText(m_firmware_update, kTextFirmwareUpdate);
}

void SettingsPage::ShowRestoreButton() {
  if (m_restore) m_restore->SetVisible(1);
}
