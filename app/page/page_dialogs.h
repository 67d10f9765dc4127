// The program's own dialogs as the pages use them: the skinned message box
// and the wait dialog that blocks the user while the worker talks to the
// keyboard. The main window implements them; pages reach them only here.
#pragma once

#include <string>

// Message box types and results.
inline constexpr int kMessageBoxOk = 0;
inline constexpr int kMessageBoxYesNo = 4;
inline constexpr int kMessageBoxResultOk = 1;
inline constexpr int kMessageBoxResultNo = 2;

class PageDialogs {
 public:
  // A modal message box over the main window; `text` and `caption` are
  // language text numbers. Returns kMessageBoxResultOk for OK or yes,
  // kMessageBoxResultNo for no.
  virtual int ShowMessageBox(int text, int caption, int type) = 0;
  // The same with texts made at run time (a file name, a reason).
  virtual int ShowMessageText(const std::string& text, const std::string& caption, int type) = 0;
  // Opens the wait dialog modally over the main window and returns once it
  // is closed: by the worker after the job queued just before, also when the
  // worker drops or fails that job, or when the keyboard goes away.
  virtual void OpenWaitDialog() = 0;

 protected:
  ~PageDialogs() = default;
};
