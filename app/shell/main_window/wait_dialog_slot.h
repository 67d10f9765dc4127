// The main window's current wait dialog: opened on the UI thread right after a job was queued,
// closed by the worker when the job ends (or is dropped), and by the window when the keyboard
// goes away. A close from the worker is posted to the UI thread; since the handler that queued
// the job opens the dialog before the UI thread runs anything posted, a worker that finishes
// before the dialog is open still ends that dialog, once it is.
#pragma once

#include <atomic>
#include <memory>

class MWindow;
class UiThread;
class WaitDlg;

class WaitDialogSlot {
 public:
  explicit WaitDialogSlot(UiThread& ui);
  ~WaitDialogSlot();
  WaitDialogSlot(const WaitDialogSlot&) = delete;
  WaitDialogSlot& operator=(const WaitDialogSlot&) = delete;

  // UI thread: the previous dialog goes, a new one opens modally over `owner`; returns once it
  // is closed.
  void Open(MWindow& owner);
  // Any thread: closes the current dialog on the UI thread. True when one is open now.
  bool RequestClose();
  // UI thread: closes the current dialog, if one is open.
  void CloseNow();
  bool IsOpen() const { return m_open.load(); }

 private:
  UiThread& m_ui;
  // Shared with the Open call that shows it, which keeps it alive until its loop ended.
  std::shared_ptr<WaitDlg> m_dialog;
  std::atomic<bool> m_open{false};
};
