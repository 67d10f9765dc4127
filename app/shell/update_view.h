// What the update jobs show the user, from the worker thread through the UI thread: the badge
// of an update button, the question before a downloaded program starts (a message box the job
// waits for), the download's progress over the window, and how a failed download ended in
// words the user can act on.
#pragma once

#include <functional>
#include <string>

#include "update/downloader.h"
#include "update/update_host.h"

class KeyboardDlg;

class UpdateView final : public UpdateHost, public StartQuestion, public ProgressSink {
 public:
  // `end_program` ends the program once the downloaded one runs (the exit sequence).
  UpdateView(KeyboardDlg& window, std::function<void()> end_program);

  void MarkUpdateAvailable(UpdateTarget target) override;
  void EndProgram() override;
  void ShowOutcome(UpdateTarget target, UpdateOutcome outcome) override;
  bool ConfirmStart(UpdateTarget target, const std::string& version) override;
  void PostProgress(int percent) override;

  // The language text that tells `outcome`; 0 for the outcomes that need no word.
  static int OutcomeText(UpdateOutcome outcome);

 private:
  KeyboardDlg& m_window;
  std::function<void()> m_end_program;
};
