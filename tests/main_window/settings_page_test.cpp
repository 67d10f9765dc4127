// The settings page in the window: the language switch relabels the whole window, a setting the
// store refuses is told in a message box while the control shows the true state, the two
// questions guard their actions, restoring queues the keyboard's reset behind the wait dialog,
// and the update buttons download only with their badge.
#include "main_window_fixture.h"

#include "QorUI/combo_box.h"
#include "QorUI/device_controls.h"
#include "QorUI/tab_ctrl.h"
#include "language/language_text.h"
#include "page/page_dialogs.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/dialogs/wait_dlg.h"
#include "shell/main_window/frame_ids.h"
#include "shell/main_window/window_dialogs.h"

namespace {

// Settings page control ids. 246 and 251 are the ids the routing test sends to the settings page.
constexpr UINT kLanguageBox = 246;
constexpr UINT kAutostartBox = 247;
constexpr UINT kResetKeys = 248;
constexpr UINT kRestore = 249;
constexpr UINT kProgramUpdate = 250;
constexpr UINT kFirmwareUpdate = 251;

// Loads a numbered text in the current language, so its result changes after SetCurrentLanguage.
std::string Text(int number) {
  return LoadText(kTextSection, number);
}

class SettingsPageTest : public MainWindowTest {
 protected:
  // Each test starts on the settings tab with a keyboard connected. The pump lets the tab change
  // finish before the test acts.
  void SetUp() override {
    MainWindowTest::SetUp();
    Open();
    Connect();
    m_dlg->SelectTab(kTabIndexSettings);
    m_host->Pump();
  }
  // Picks the item of that language in the box, as the drop-down does.
  void PickLanguage(int language) {
    // Selects the item by its data, not by its position, then sends the notification the drop-down
    // would send, with the new selection as the first parameter.
    auto* box = ControlAs<MComboBox>(kLanguageBox);
    box->SetCurSel(box->FindData(language));
    m_dlg->OnMessage(kLanguageBox, kNotifyClicked, box->GetCurSel(), 0);
    m_host->Pump();
  }
  // Clicks the centre of the control's rectangle through the host, so the click goes through hit
  // testing like a real one.
  void ClickControl(UINT id) { m_host->Click(Hwnd(), Control(id)->GetRect().CenterPoint()); }
  // The text of the next message box, which is answered with `answer` (a button id).
  std::string AnswerNextBox(UINT answer, const std::function<void()>& action) {
    // The handler is registered before `action` runs because the box opens during the action. If
    // no box appears, the returned text stays empty.
    std::string text;
    WhenShown(CUIMessageBox::kTitle, [&](MSkinWindow& box) {
      text = dynamic_cast<MText*>(box.GetControl(CUIMessageBox::kCtrlMessage))->GetTitle();
      ClickIn(box, answer);
    });
    action();
    return text;
  }
  // Any non-zero check state counts as checked.
  bool Checked(UINT id) const { return ControlAs<CCheckButton>(id)->GetCheck() != 0; }
};

// Besides the window, the program is asked to relabel once, which covers the tray's texts.
// Switching only the text loader back to English then shows that label 245 really holds the
// Chinese text.
TEST_F(SettingsPageTest, ChoosingChineseRelabelsTheWholeWindowAtOnce) {
  PickLanguage(kLanguageChinese);
  EXPECT_EQ(CurrentLanguage(), kLanguageChinese);
  EXPECT_EQ(ControlAs<MTabCtrl>(kCtrlTabStrip)->GetItemInfo(kTabIndexKeys)->text, Text(51));
  EXPECT_EQ(TitleOf(kCtrlPageTitle), Text(56));
  EXPECT_EQ(TitleOf(245), Text(150));
  EXPECT_EQ(TitleOf(kResetKeys), Text(152));
  EXPECT_EQ(m_program.relabels, 1) << "the tray's texts too";
  SetCurrentLanguage(kLanguageEnglish);
  EXPECT_NE(TitleOf(245), Text(150)) << "the texts are Chinese";
}

// With storing refused, the box names settings.ini. The language, the box's selection and the
// relabel count all stay as they were.
TEST_F(SettingsPageTest, ALanguageTheStoreRefusesIsToldAndNothingChanges) {
  m_program.can_store = false;
  const std::string told =
      AnswerNextBox(CUIMessageBox::kCtrlOk, [this] { PickLanguage(kLanguageChinese); });
  EXPECT_NE(told.find("/settings.ini"), std::string::npos) << told;
  EXPECT_EQ(CurrentLanguage(), kLanguageEnglish);
  EXPECT_EQ(ControlAs<MComboBox>(kLanguageBox)->GetCurData(), kLanguageEnglish);
  EXPECT_EQ(m_program.relabels, 0);
}

// The first click stores autostart and checks the box. The second click, which store refusal
// rejects, must leave both on; the box names the autostart desktop file.
TEST_F(SettingsPageTest, TheAutostartBoxShowsWhatIsStored) {
  ClickControl(kAutostartBox);
  EXPECT_TRUE(m_program.autostart);
  EXPECT_TRUE(Checked(kAutostartBox));

  m_program.can_store = false;
  const std::string told =
      AnswerNextBox(CUIMessageBox::kCtrlOk, [this] { ClickControl(kAutostartBox); });
  EXPECT_NE(told.find("/autostart/Tervane.desktop"), std::string::npos) << told;
  EXPECT_TRUE(m_program.autostart);
  EXPECT_TRUE(Checked(kAutostartBox)) << "still on, as stored";
}

// Answering No to either question does nothing. Yes on "reset keys" records one action and queues
// no keyboard job.
TEST_F(SettingsPageTest, ResetAndRestoreActOnlyOnYes) {
  for (UINT button : {kResetKeys, kRestore}) {
    AnswerNextBox(CUIMessageBox::kCtrlNo, [&] { ClickControl(button); });
  }
  EXPECT_TRUE(m_program.actions.empty());
  EXPECT_TRUE(m_program.jobs.empty());

  AnswerNextBox(CUIMessageBox::kCtrlOk, [&] { ClickControl(kResetKeys); });
  EXPECT_EQ(m_program.actions, std::vector<std::string>{"reset keys"});
  EXPECT_TRUE(m_program.jobs.empty()) << "key assignments are not sent to the keyboard";
}

// Autostart and Chinese are set first so that restore has something to undo. The wait dialog
// handler closes the dialog itself, so the click returns once the reset job is queued. Afterwards
// autostart is off, English is selected and label 245 is English again.
TEST_F(SettingsPageTest, RestoreShowsTheFactoryStateAndResetsTheKeyboardBehindTheWaitDialog) {
  m_program.autostart = true;
  PickLanguage(kLanguageChinese);
  m_dlg->Relabel();
  bool waited = false;
  WhenShown(WaitDlg::kTitle, [&](MSkinWindow&) {
    waited = true;
    m_dlg->Dialogs().WaitDialog().RequestClose();
  });
  AnswerNextBox(CUIMessageBox::kCtrlOk, [&] { ClickControl(kRestore); });
  EXPECT_EQ(m_program.actions, std::vector<std::string>{"restore"});
  EXPECT_EQ(m_program.jobs, std::vector<JobCode>{JobCode::kResetKeyboard});
  EXPECT_TRUE(waited);
  EXPECT_FALSE(Checked(kAutostartBox));
  EXPECT_EQ(ControlAs<MComboBox>(kLanguageBox)->GetCurData(), kLanguageEnglish);
  EXPECT_EQ(TitleOf(245), Text(150));
}

// Without a badge, a click only shows a box: it contains Text(177) when `latest_version` is
// "1.0.0" and is exactly Text(906) when it is empty, and no job is queued. Once both badges are
// marked, the program button's status is 1, and the two clicks queue their downloads in click
// order without a box.
TEST_F(SettingsPageTest, UpdateButtonsDownloadOnlyWithTheirBadge) {
  m_program.latest_version = "1.0.0";
  const std::string told =
      AnswerNextBox(CUIMessageBox::kCtrlOk, [&] { ClickControl(kProgramUpdate); });
  EXPECT_NE(told.find(Text(177)), std::string::npos) << told;
  EXPECT_TRUE(m_program.jobs.empty());

  m_program.latest_version.clear();
  EXPECT_EQ(AnswerNextBox(CUIMessageBox::kCtrlOk, [&] { ClickControl(kFirmwareUpdate); }),
            Text(906));

  m_dlg->MarkUpdateAvailable(UpdateTarget::kProgram);
  m_dlg->MarkUpdateAvailable(UpdateTarget::kFirmware);
  EXPECT_EQ(ControlAs<UpgradeButton>(kProgramUpdate)->GetUpgradeStatus(), 1);
  ClickControl(kProgramUpdate);
  ClickControl(kFirmwareUpdate);
  EXPECT_EQ(m_program.jobs,
            (std::vector<JobCode>{JobCode::kProgramDownload, JobCode::kFirmwareDownload}));
}

}  // namespace
