// The settings page's controls, in creation order, their texts and their actions.
#include "pages/settings/settings_page.h"

#include "QorUI/buttons.h"
#include "QorUI/combo_box.h"
#include "QorUI/device_controls.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "language/current_language.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "page/page_controls.h"
#include "page/page_dialogs.h"
#include "page/page_requests.h"
#include "pages/settings/settings_actions.h"
#include "pages/settings/settings_ids.h"
#include "state/job_code.h"

using namespace page_build;

namespace {

constexpr int kTextCloseBehaviour = 10;
constexpr int kTextLanguage = 150;
constexpr int kTextAutostart = 151;
constexpr int kTextResetKeys = 152;
constexpr int kTextRestore = 153;
constexpr int kTextProgramUpdate = 156;
constexpr int kTextFirmwareUpdate = 157;
constexpr int kTextResetKeysQuestion = 165;
constexpr int kTextResetKeysCaption = 166;
constexpr int kTextRestoreQuestion = 167;
constexpr int kTextRestoreCaption = 168;
constexpr int kTextCurrentVersion = 175;
constexpr int kTextLatestVersion = 176;
constexpr int kTextUpToDate = 177;

constexpr COLORREF kPanelColour = 0x555028;
constexpr int kPanelAlpha = 70;
constexpr COLORREF kPictureColour = 0xFFFF00;  // cyan, red in the low byte

// Creates a button with the page's shared apply image. A failed creation gives null, which is
// returned as is; the page's own code checks each pointer before using it.
template <typename T>
T* CreateApplyButton(MTabLayout& layout, const char* class_name, UINT id, int text) {
  auto* button = Create<T>(layout, class_name, id, text);
  if (button) button->SetImage("btn_apply.png", 4);
  return button;
}

}  // namespace

SettingsPage::SettingsPage(PageRequests& requests, PageDialogs& dialogs, WorkerJobSink& jobs,
                           SettingsActions& actions)
    : m_requests(requests), m_dialogs(dialogs), m_jobs(jobs), m_actions(actions) {}

SettingsPage::~SettingsPage() = default;

// Controls are created in the order the settings file lists them.
void SettingsPage::Build(MTabLayout& layout) {
  m_background = Create<CArea>(layout, "CArea", kCtrlSettingsBackground);
  if (m_background) m_background->SetTransparent(kPanelAlpha, kPanelAlpha, kPanelColour);
  m_language_label = Create<MText>(layout, "MText", kCtrlLanguageLabel, kTextLanguage);
  if (m_language_label) m_language_label->SetTextColor(kWhite);
  m_language = Create<MComboBox>(layout, "MComboBox", kCtrlLanguage);
  if (m_language) {
    m_language->SetImage("img_combobox.png", 4);
    m_language->SetTextColor(kWhite);
    // The item data are language ids. OnLanguageChosen reads them back with GetCurData and
    // compares them with CurrentLanguage, so each item's data must match the id that SetLanguage
    // stores.
    m_language->AddItem("Chinese(简体中文)", kLanguageChinese);
    m_language->AddItem("English", kLanguageEnglish);
  }
  m_autostart = Create<CCheckButton>(layout, "CCheckButton", kCtrlAutostart, kTextAutostart);
  if (m_autostart) {
    m_autostart->SetImage("btn_checkbox.png", 8);
    m_autostart->SetTextColor(kWhite);
  }
  // ShowStoredState touches only the combo box and the check box, so it has to come after both are
  // created. Called earlier, its null checks would skip both and the controls would show no stored
  // state.
  ShowStoredState();
  m_close_behaviour =
      CreateApplyButton<MButton>(layout, "MButton", kCtrlCloseBehaviour, kTextCloseBehaviour);
  m_reset_keys = CreateApplyButton<MButton>(layout, "MButton", kCtrlResetKeys, kTextResetKeys);
  if (m_reset_keys) m_reset_keys->SetTextColor(kWhite);
  m_restore = CreateApplyButton<MButton>(layout, "MButton", kCtrlRestore, kTextRestore);
  m_program_update = CreateApplyButton<UpgradeButton>(layout, "UpgradeButton", kCtrlProgramUpdate,
                                                      kTextProgramUpdate);
  m_firmware_update = CreateApplyButton<UpgradeButton>(layout, "UpgradeButton", kCtrlFirmwareUpdate,
                                                       kTextFirmwareUpdate);
  if (m_firmware_update) m_firmware_update->SetTextColor(kWhite);
  // When the keyboard control cannot be created, m_picture stays null and Picture() returns null.
  if (auto* picture = Create<KeyboardCtrl>(layout, "KeyboardCtrl", kCtrlSettingsPicture)) {
    picture->SetKeyboardCtrlMode(kModeLightPreview);
    // A picture of the keyboard, not of its lighting: the skin's accent on every key.
    picture->SetLightModeColor(0, kPictureColour);
    m_picture = std::make_unique<KeyboardCtrlPicture>(*picture);
  }
}

void SettingsPage::Layout(const CRect& client) {
  // The reset button has no place of its own on the page; it goes between the check box and
  // the restore button, where users look for it. The picture (252) stays without a place.
  Place(m_background, CRect(80, 50, 320, client.Height() - 1));
  Place(m_language_label, CRect(105, 120, 260, 150));
  Place(m_language, CRect(100, 150, 300, 188));
  Place(m_autostart, CRect(100, 200, 300, 238));
  Place(m_close_behaviour, CRect(100, 250, 300, 288));
  Place(m_reset_keys, CRect(100, 305, 300, 343));
  Place(m_restore, CRect(100, 360, 300, 398));
  Place(m_program_update, CRect(100, 415, 300, 453));
  Place(m_firmware_update, CRect(100, 470, 300, 508));
}

// Only click notifications are handled, the language combo's choice among them. Any other code, or
// an id not listed, returns false so the caller can route the notification elsewhere.
bool SettingsPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM) {
  if (code != kNotifyClicked) return false;
  switch (id) {
    case kCtrlLanguage:
      OnLanguageChosen();
      return true;
    case kCtrlAutostart:
      OnAutostartClicked();
      return true;
    case kCtrlCloseBehaviour:
      m_actions.ChooseCloseBehaviour();
      return true;
    case kCtrlResetKeys:
      OnResetKeys();
      return true;
    case kCtrlRestore:
      OnRestore();
      return true;
    case kCtrlProgramUpdate:
      OnUpdate(UpdateTarget::kProgram);
      return true;
    case kCtrlFirmwareUpdate:
      OnUpdate(UpdateTarget::kFirmware);
      return true;
    default:
      return false;
  }
}

// Choosing the language already in effect does nothing: nothing is stored and no page is
// relabelled. After a refused store, the combo goes back to the current language, so it never
// shows a language that is not in effect.
void SettingsPage::OnLanguageChosen() {
  if (!m_language) return;
  const int language = static_cast<int>(m_language->GetCurData());
  if (language == CurrentLanguage()) return;
  if (!m_actions.SetLanguage(language)) {
    m_language->SelectData(CurrentLanguage());
    Refuse(kTextLanguageNotStored, m_actions.SettingsPath());
    return;
  }
  // Every page takes its texts again in the new language, this one included through Relabel.
  m_requests.RelabelAll();
}

void SettingsPage::OnAutostartClicked() {
  if (!m_autostart) return;
  const bool wanted = m_autostart->GetCheck() != 0;
  // `changed` and the stored state are read separately. A failed write still leaves the box
  // matching what IsAutostartEnabled finds on disk.
  const bool changed = m_actions.SetAutostart(wanted);
  // The box shows what is stored, whatever was asked.
  m_autostart->SetCheck(m_actions.IsAutostartEnabled() ? 1 : 0);
  if (!changed) Refuse(kTextAutostartNotChanged, m_actions.AutostartPath());
}

void SettingsPage::OnResetKeys() {
  if (!Confirm(kTextResetKeysQuestion, kTextResetKeysCaption)) return;
  // Unlike Refuse, this message names the profile database and uses the not-saved caption.
  if (!m_actions.ResetKeyAssignments())
    m_dialogs.ShowMessageText(TextWith(kTextAssignmentNotSaved, m_actions.DatabasePath()),
                              Text(kTextNotSavedCaption), kMessageBoxOk);
}

void SettingsPage::OnRestore() {
  if (!Confirm(kTextRestoreQuestion, kTextRestoreCaption)) return;
  // The steps run in order. First the factory state is stored, then the combo and check box are
  // shown as now stored. Then every page is relabelled, since the language may have changed to the
  // locale's. Only then comes the refusal, so it appears in the language now in effect. The
  // keyboard reset is queued even when a setting could not be stored.
  const bool stored = m_actions.RestoreFactorySettings();
  ShowStoredState();
  m_requests.RelabelAll();
  if (!stored) Refuse(kTextFactorySettingsNotStored, m_actions.SettingsPath());
  m_jobs.EnqueueJob(JobCode::kResetKeyboard);
  m_dialogs.OpenWaitDialog();
}

// A button carrying the badge, set by MarkUpdateAvailable, turns the click into a download job
// with no message. Otherwise the click only reports versions.
void SettingsPage::OnUpdate(UpdateTarget target) {
  UpgradeButton* button = target == UpdateTarget::kProgram ? m_program_update : m_firmware_update;
  if (button && button->GetUpgradeStatus()) {
    // The download shows its progress in the window.
    m_jobs.EnqueueJob(target == UpdateTarget::kProgram ? JobCode::kProgramDownload
                                                       : JobCode::kFirmwareDownload);
    return;
  }
  const int caption = target == UpdateTarget::kProgram ? kTextProgramUpdate : kTextFirmwareUpdate;
  const std::string latest = m_actions.LatestVersion(target);
  std::string text;
  // Without a known latest version only the no-version text is shown. The current version line is
  // left out when the running version is unknown. For example, current "1.2" and latest "1.2" give
  // "<text 175>: 1.2", a line break, "<text 176>: 1.2", a line break, then text 177.
  if (latest.empty()) {
    text = Text(kTextNoVersionKnown);
  } else {
    const std::string current = m_actions.CurrentVersion(target);
    if (!current.empty()) text += Text(kTextCurrentVersion) + ": " + current + "\n";
    text += Text(kTextLatestVersion) + ": " + latest + "\n" + Text(kTextUpToDate);
  }
  m_dialogs.ShowMessageText(text, Text(caption), kMessageBoxOk);
}

bool SettingsPage::Confirm(int text, int caption) {
  // Only a yes goes on: a box closed any other way asked nothing.
  return m_dialogs.ShowMessageBox(text, caption, kMessageBoxYesNo) == kMessageBoxResultOk;
}

// `path` goes into the text through TextWith. The caption is the same settings caption for every
// refusal.
void SettingsPage::Refuse(int text, const std::string& path) {
  m_dialogs.ShowMessageText(TextWith(text, path), Text(kTextSettingsCaption), kMessageBoxOk);
}

// Shows the language in effect and whether the autostart entry exists, not what the controls last
// held. Build and OnRestore both rely on this.
void SettingsPage::ShowStoredState() {
  if (m_language) m_language->SelectData(CurrentLanguage());
  if (m_autostart) m_autostart->SetCheck(m_actions.IsAutostartEnabled() ? 1 : 0);
}

// The combo items keep their fixed names, and the background and picture carry no text, so only
// these seven controls are relabelled.
void SettingsPage::Relabel() {
  SetText(m_language_label, kTextLanguage);
  SetText(m_autostart, kTextAutostart);
  SetText(m_close_behaviour, kTextCloseBehaviour);
  SetText(m_reset_keys, kTextResetKeys);
  SetText(m_restore, kTextRestore);
  SetText(m_program_update, kTextProgramUpdate);
  SetText(m_firmware_update, kTextFirmwareUpdate);
}

// Only ever shows the button; nothing on this page hides it again.
void SettingsPage::ShowRestoreButton() {
  if (m_restore) m_restore->SetVisible(1);
}

void SettingsPage::SetFirmwareButtonVisible(bool visible) {
  if (m_firmware_update) m_firmware_update->SetVisible(visible ? 1 : 0);
}

// Sets the status that OnUpdate reads to decide between downloading and reporting versions.
void SettingsPage::MarkUpdateAvailable(UpdateTarget target) {
  UpgradeButton* button = target == UpdateTarget::kProgram ? m_program_update : m_firmware_update;
  if (button) button->SetUpgradeStatus(1);
}
