// Update results shown on the UI thread.
#include "shell/update_view.h"

#include <utility>

#include "language/language_text.h"
#include "language/program_texts.h"
#include "page/page_dialogs.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "shell/main_window/window_dialogs.h"

namespace {

constexpr int kTextProgramUpdate = 156;
constexpr int kTextFirmwareUpdate = 157;

// Any target other than kProgram gets the firmware caption.
int CaptionOf(UpdateTarget target) {
  return target == UpdateTarget::kProgram ? kTextProgramUpdate : kTextFirmwareUpdate;
}

}  // namespace

UpdateView::UpdateView(KeyboardDlg& window, ShellOpen& links, std::function<void()> end_program)
    : m_window(window), m_links(links), m_end_program(std::move(end_program)) {}

// Posted rather than run here, so the caller never waits for the UI thread; the window is reached
// through the captured pointer when the task runs.
void UpdateView::MarkUpdateAvailable(UpdateTarget target) {
  m_window.Ui().Post([window = &m_window, target] { window->MarkUpdateAvailable(target); });
}

// A null end function makes the posted task do nothing.
void UpdateView::EndProgram() {
  m_window.Ui().Post([end = m_end_program] {
    if (end) end();
  });
}

// 0 means no message box. The four outcomes listed without a text are reported through other
// means, or not at all.
int UpdateView::OutcomeText(UpdateOutcome outcome) {
  switch (outcome) {
    case UpdateOutcome::kDownloadFailed:
      return kTextDownloadFailed;
    case UpdateOutcome::kSignatureInvalid:
      return kTextSignatureInvalid;
    case UpdateOutcome::kSignatureMissing:
      return kTextSignatureMissing;
    case UpdateOutcome::kArchiveRefused:
      return kTextArchiveRefused;
    case UpdateOutcome::kNothingToStart:
      return kTextNothingToStart;
    case UpdateOutcome::kStartFailed:
      return kTextStartFailed;
    case UpdateOutcome::kNoVersion:
    case UpdateOutcome::kDeclined:
    case UpdateOutcome::kStarted:
    case UpdateOutcome::kLeftToPackageManager:
      break;
  }
  return 0;
}

void UpdateView::ShowOutcome(UpdateTarget target, UpdateOutcome outcome) {
  const int text = OutcomeText(outcome);
  // Reads and clears the flag in one step, so a later outcome does not close the progress box a
  // second time. For example, kStarted after PostProgress posts only ShowDownloadProgress(100);
  // kDeclined with no progress shown posts nothing.
  const bool close_progress = std::exchange(m_progress_shown, false);
  if (!text && !close_progress) return;
  m_window.Ui().Post([window = &m_window, target, text, close_progress] {
    // The download is over whatever its outcome, so its progress box goes.
    if (close_progress) window->ShowDownloadProgress(100);
    if (text) window->Dialogs().ShowMessageBox(text, CaptionOf(target), kMessageBoxOk);
  });
}

// With no download page, only an OK box is shown. Otherwise the page and a question are added, and
// answering yes opens the page through the shell links.
void UpdateView::AnnouncePackagedUpdate(const std::string& version,
                                        const std::string& download_page) {
  m_window.Ui().Post([window = &m_window, links = &m_links, version, download_page] {
    std::string text = TextWith(kTextUpdateByPackageManager, version);
    const std::string caption = LoadText(kTextSection, CaptionOf(UpdateTarget::kProgram));
    if (download_page.empty()) {
      window->Dialogs().ShowMessageText(text, caption, kMessageBoxOk);
      return;
    }
    text += "\n" + download_page + "\n" + LoadText(kTextSection, kTextOpenDownloadPage);
    if (window->Dialogs().ShowMessageText(text, caption, kMessageBoxYesNo) == kMessageBoxResultOk) {
      links->OpenUri(download_page);
    }
  });
}

bool UpdateView::ConfirmStart(UpdateTarget target, const std::string& version) {
  bool yes = false;
  // RunAndWait returns only after the UI thread has run the task, which is why `version` and `yes`
  // can be captured by reference. `yes` stays false unless the user answers yes.
  m_window.Ui().RunAndWait([window = &m_window, target, &version, &yes] {
    yes = window->Dialogs().ShowMessageText(TextWith(kTextStartUpdate, version),
                                            LoadText(kTextSection, CaptionOf(target)),
                                            kMessageBoxYesNo) == kMessageBoxResultOk;
  });
  return yes;
}

void UpdateView::PostProgress(int percent) {
  // Remembers that a progress box is up, so the next ShowOutcome closes it.
  m_progress_shown = true;
  m_window.Ui().Post([window = &m_window, percent] { window->ShowDownloadProgress(percent); });
}
