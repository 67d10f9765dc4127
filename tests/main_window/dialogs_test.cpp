// The program's dialogs over the main window: the message box's buttons and results, the wait
// dialog's place and animation, and the close dialog storing "exit_mode".
#include "main_window_fixture.h"

#include "QorUI/buttons.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "page/page_dialogs.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/dialogs/wait_dlg.h"
#include "shell/main_window/window_dialogs.h"

namespace {

// Fixture for the dialog tests. Each helper arms a WhenShown callback before showing a dialog,
// because the show call returns only after that callback has ended the dialog.
class DialogsTest : public MainWindowTest {
 protected:
  // Shows a message box of `type` over the window, ends it with `end`, and returns its result.
  int AnswerMessageBox(int type, std::function<void(MSkinWindow&)> end) {
    // The handler has to be registered before ShowMessageBox runs, since ShowMessageBox returns
    // only once the box is closed, and it returns the box's result.
    WhenShown(CUIMessageBox::kTitle, std::move(end));
    return m_dlg->Dialogs().ShowMessageBox(165, 166, type);
  }
  std::string ButtonTitle(MSkinWindow& box, UINT id) {
    auto* button = dynamic_cast<MButton*>(box.GetControl(id));
    return button ? button->GetTitle() : "<none>";
  }
};

// A box's result comes from the button clicked, or from the WM_CLOSE wParam when something outside
// the box closes it.
TEST_F(DialogsTest, MessageBoxResultsFollowTheButtonOrTheCloseThatEndedIt) {
  Open();
  struct Case {
    const char* what;
    int type;
    // A click of 0 means no button is clicked and the box is closed from outside instead.
    UINT click;      // 0: closed from outside
    WPARAM closing;  // the WM_CLOSE's wParam when closed from outside
    int result;
  };
  const Case cases[] = {
      {"OK", kMessageBoxOk, CUIMessageBox::kCtrlOk, 0, kMessageBoxResultOk},
      {"yes", kMessageBoxYesNo, CUIMessageBox::kCtrlOk, 0, kMessageBoxResultOk},
      {"no", kMessageBoxYesNo, CUIMessageBox::kCtrlNo, 0, kMessageBoxResultNo},
      {"put away as the others are", kMessageBoxYesNo, 0, kMessageBoxResultNo, kMessageBoxResultNo},
      {"closed by the desktop", kMessageBoxYesNo, 0, 0, 0},
      {"a type without buttons", 7, 0, kMessageBoxResultNo, kMessageBoxResultNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UINT> buttons;
    const int result = AnswerMessageBox(c.type, [&](MSkinWindow& box) {
      // Records which of the two buttons exist before the box is ended, so each case also checks
      // the button set for its type.
      for (UINT id : {CUIMessageBox::kCtrlOk, CUIMessageBox::kCtrlNo})
        if (box.GetControl(id)) buttons.push_back(id);
      if (c.click) {
        ClickIn(box, c.click);
      } else {
        box.PostMessageW(WM_CLOSE, c.closing, 0);
      }
    });
    EXPECT_EQ(result, c.result);
    // OK shows only the OK button. Yes/no shows OK (used as "yes") and No. Any other type shows
    // none.
    const std::vector<UINT> expected =
        c.type == kMessageBoxOk ? std::vector<UINT>{CUIMessageBox::kCtrlOk}
        : c.type == kMessageBoxYesNo
            ? std::vector<UINT>{CUIMessageBox::kCtrlOk, CUIMessageBox::kCtrlNo}
            : std::vector<UINT>{};
    EXPECT_EQ(buttons, expected);
    // After the show call returns, no window with the box's title may remain.
    EXPECT_FALSE(FindWindow(CUIMessageBox::kTitle)) << "the box is gone";
  }
}

TEST_F(DialogsTest, MessageBoxShowsItsTextsAndWorksWithoutALanguageFile) {
  Open();
  std::string caption, message, yes, no;
  // Reads all four texts and then answers No. The same reader is reused after the language
  // changes, so the captured strings are overwritten.
  const auto read = [&](MSkinWindow& box) {
    caption = dynamic_cast<MText*>(box.GetControl(CUIMessageBox::kCtrlCaption))->GetTitle();
    message = dynamic_cast<MText*>(box.GetControl(CUIMessageBox::kCtrlMessage))->GetTitle();
    yes = ButtonTitle(box, CUIMessageBox::kCtrlOk);
    no = ButtonTitle(box, CUIMessageBox::kCtrlNo);
    ClickIn(box, CUIMessageBox::kCtrlNo);
  };
  EXPECT_EQ(AnswerMessageBox(kMessageBoxYesNo, read), kMessageBoxResultNo);
  // The first number passed to ShowMessageBox is the message and the second is the caption.
  EXPECT_EQ(caption, LoadText(kTextSection, 166));
  EXPECT_EQ(message, LoadText(kTextSection, 165));
  EXPECT_EQ(yes, LoadText(kTextSection, 23));
  EXPECT_EQ(no, LoadText(kTextSection, 25));

  // No language file of that number: every text is empty, the answer still counts.
  SetCurrentLanguage(1031);
  EXPECT_EQ(AnswerMessageBox(kMessageBoxYesNo, read), kMessageBoxResultNo);
  EXPECT_EQ(caption, "");
  EXPECT_EQ(yes, "");
  // A click on OK still returns OK with empty texts, so results do not depend on button titles.
  EXPECT_EQ(AnswerMessageBox(kMessageBoxYesNo,
                             [&](MSkinWindow& box) { ClickIn(box, CUIMessageBox::kCtrlOk); }),
            kMessageBoxResultOk);
}

TEST_F(DialogsTest, AMessageTooLongForTheUsualBoxMakesItTaller) {
  Open();
  // A 300-character path cannot fit the usual box, so the box grows in height while its width
  // stays fixed at 380.
  const std::string path(300, 'x');
  CRect rect;
  WhenShown(CUIMessageBox::kTitle, [&](MSkinWindow& box) {
    rect = box.GetWindowRect();
    box.PostMessageW(WM_CLOSE, 0, 0);
  });
  m_dlg->Dialogs().ShowMessageText("A long reason: " + path, "Caption", kMessageBoxOk);
  EXPECT_EQ(rect.Width(), 380);
  EXPECT_GT(rect.Height(), 200);
}

TEST_F(DialogsTest, WaitDialogIsCentredOnTheMovedWindowAndAnimates) {
  Open();
  // Moving the window first makes sure the wait dialog is centred on the window's current place
  // and not on where it opened.
  m_dlg->MoveWindow(CRect(100, 60, 100 + KeyboardDlg::kWidth, 60 + KeyboardDlg::kHeight));
  CRect rect;
  int frame_before = -1;
  int frame_after = -1;
  WhenShown(WaitDlg::kTitle, [&](MSkinWindow& wait) {
    rect = wait.GetWindowRect();
    auto* animation = dynamic_cast<CGifPicture*>(wait.GetControl(WaitDlg::kCtrlAnimation));
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->IsRunning());
    frame_before = animation->GetCurrentFrame();
    // Advancing the host clock by 200 ms while the dialog is open has to move the animation to
    // another frame.
    m_host->AdvanceTime(200);
    frame_after = animation->GetCurrentFrame();
    // Asking the dialog to close ends OpenWaitDialog, which would otherwise not return.
    m_dlg->Dialogs().WaitDialog().RequestClose();
  });
  m_dlg->Dialogs().OpenWaitDialog();
  const CRect main = m_dlg->GetWindowRect();
  // The 102 × 102 dialog is centred in the window rectangle. For example, a window at x 100 that
  // is 1280 wide gives left 100 + (1280 − 102) / 2 = 689 and right 791.
  EXPECT_EQ(rect, CRect(main.left + (main.Width() - 102) / 2, main.top + (main.Height() - 102) / 2,
                        main.left + (main.Width() - 102) / 2 + 102,
                        main.top + (main.Height() - 102) / 2 + 102));
  EXPECT_NE(frame_before, frame_after) << "the loading animation runs";
  EXPECT_FALSE(m_dlg->Dialogs().WaitDialog().IsOpen());
}

TEST_F(DialogsTest, CloseDialogStoresTheChoiceOnlyWhenAppliedAndCancelsOtherwise) {
  Open();
  struct Case {
    const char* what;
    const char* stored;  // "exit_mode" before
    // The radio is clicked first, then close_by decides whether the choice is applied, cancelled,
    // or the window is closed without either.
    UINT radio;          // clicked before closing; 0: none
    UINT close_by;       // the button that closes it; 0: the window is closed
    // Hide is checked when nothing is stored or "0" is stored. Quit is checked when "2" is stored.
    bool hide_checked;   // as the dialog opens
    int choice;
    const char* after;
  };
  using Dlg = CloseWindowTipDlg;
  const Case cases[] = {
      {"first time, hide", nullptr, 0, Dlg::kCtrlApply, true, kExitModeHide, "1"},
      {"first time, quit", nullptr, Dlg::kCtrlQuit, Dlg::kCtrlApply, true, kExitModeQuit, "2"},
      {"quit stored: quit checked", "2", 0, Dlg::kCtrlApply, false, kExitModeQuit, "2"},
      {"changed to hide", "2", Dlg::kCtrlHide, Dlg::kCtrlApply, false, kExitModeHide, "1"},
      {"cancelled", "2", Dlg::kCtrlHide, Dlg::kCtrlCancel, false, kExitModeNotChosen, "2"},
      {"closed without applying", "0", Dlg::kCtrlQuit, 0, true, kExitModeNotChosen, "0"},
  };
  // Every case runs twice, once with a tray icon and once without. No reset happens between the
  // runs, so "exit_mode" carries the last case's "0" into the next "first time" cases, where hide
  // is also checked.
  for (KeepRunning keep : {KeepRunning::kInTray, KeepRunning::kMinimised}) {
    const bool in_tray = keep == KeepRunning::kInTray;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (in_tray ? ", tray shown" : ", no tray"));
      m_backend.exists = false;
      if (c.stored) {
        // Cases with no stored value keep whatever an earlier case left.
        ASSERT_TRUE(m_settings.WriteSettingString("exit_mode", c.stored));
      }
      bool hide_checked = false;
      std::string hide_text;
      bool note_shown = false;
      WhenShown(Dlg::Title(), [&](MSkinWindow& dlg) {
        auto* hide = dynamic_cast<CRadioButton*>(dlg.GetControl(Dlg::kCtrlHide));
        hide_checked = hide->GetCheck() != 0;
        hide_text = hide->GetTitle();
        note_shown = dlg.GetControl(Dlg::kCtrlNoTrayNote) != nullptr;
        if (c.radio) ClickIn(dlg, c.radio);
        if (c.close_by) {
          ClickIn(dlg, c.close_by);
        } else {
          dlg.PostMessageW(WM_CLOSE, 0, 0);
        }
      });
      // Returns once the callback has closed the dialog. stored is true in every case, even when
      // the choice is not chosen.
      const CloseChoice choice = ShowCloseWindowTipDlg(m_settings, keep, Hwnd());
      EXPECT_EQ(hide_checked, c.hide_checked);
      // Without a tray icon nothing offers to hide the window where nothing brings it back.
      EXPECT_EQ(hide_text, Text(in_tray ? 171 : kTextMinimiseWindow));
      EXPECT_EQ(note_shown, !in_tray);
      EXPECT_EQ(choice.exit_mode, c.choice);
      EXPECT_TRUE(choice.stored);
      // Cancelling or closing leaves the earlier value stored. Only Apply writes 1 (hide) or 2
      // (quit).
      EXPECT_EQ(m_settings.ReadSettingInt("exit_mode"), std::stoi(c.after));
    }
  }
  EXPECT_EQ(Dlg::Title(), Text(10)) << "titled as the tray's item that opens it";
}

}  // namespace
