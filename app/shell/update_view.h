// What the update jobs show the user, from the worker thread through the UI thread: the badge
// of an update button, the question before a downloaded program starts (a message box the job
// waits for), the download's progress over the window, how a failed download or a refused
// version ended in words the user can act on, and a newer version the package manager is to
// install, with its download page.
#pragma once

#include <functional>
#include <string>

#include "platform/shell_open.h"
#include "update/downloader.h"
#include "update/update_host.h"

class KeyboardDlg;

class UpdateView final : public UpdateHost, public StartQuestion, public ProgressSink {
 public:
  // `end_program` ends the program once the downloaded one runs (the exit sequence).
  // `links` opens the download page.
  UpdateView(KeyboardDlg& window, ShellOpen& links, std::function<void()> end_program);

  void MarkUpdateAvailable(UpdateTarget target) override;
  void EndProgram() override;
  void ShowOutcome(UpdateTarget target, UpdateOutcome outcome) override;
  void AnnouncePackagedUpdate(const std::string& version,
                              const std::string& download_page) override;
  bool ConfirmStart(UpdateTarget target, const std::string& version) override;
  void PostProgress(int percent) override;

  // The language text that tells `outcome`; 0 for the outcomes that need no word.
  static int OutcomeText(UpdateOutcome outcome);

 private:
  KeyboardDlg& m_window;
  ShellOpen& m_links;
  std::function<void()> m_end_program;
  // Whether the running download has shown its progress box; written only by the update
  // jobs' thread, so that an outcome told before any download began shows no box.
  bool m_progress_shown = false;
};
