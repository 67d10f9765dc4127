// StreamPicture: hands the colours that music and screen lighting compute on their threads to
// the view that shows them (the lighting page's picture) on the UI thread. The threads only store
// the newest values under a lock; one task posted to the UI thread at a time takes them, so a
// slow UI thread never builds a backlog.
#pragma once

#include <memory>
#include <vector>

#include "lighting/key_colour_sink.h"
#include "platform/screen_capture.h"

class UiTasks;

// Where the streamed colours are shown. UI thread.
class KeyColourView {
 public:
  // Whether the view shows streamed colours now: a task that arrives after the page changed
  // mode must not paint them over per-key colours that a click would then save.
  virtual bool ShowsStream() const = 0;
  virtual void FillKeys(COLORREF colour) = 0;
  // One frame's colours, shown together.
  virtual void ShowKeyColours(const std::vector<KeyColour>& keys) = 0;
  virtual void ShowSoundAvailable(bool available) = 0;
  virtual void ShowScreenStatus(ScreenCaptureStatus status) = 0;

 protected:
  ~KeyColourView() = default;
};

class StreamPicture final : public KeyColourSink {
 public:
  // "No sound" is shown only once this many reports in a row said so: a capture that is still
  // connecting (the first music display, a sound server coming back) shows no notice.
  static constexpr int kReportsBeforeNoSound = 30;

  explicit StreamPicture(UiTasks& ui);
  ~StreamPicture() override;
  StreamPicture(const StreamPicture&) = delete;
  StreamPicture& operator=(const StreamPicture&) = delete;

  // UI thread. The view the colours go to; null detaches (a task still posted then does
  // nothing).
  void Attach(KeyColourView* view);

  // UI thread: the view painted the picture itself (a mode was shown), so a fill or colours
  // equal to the last ones are painted again.
  void Repainted();

  void ShowKeyColours(const std::vector<KeyColour>& keys) override;
  void ShowAllKeys(COLORREF colour) override;
  void ShowSoundAvailable(bool available) override;
  // Any thread: the screen capture's status, told once it held for kReportsBeforeNoSound
  // reports, so a request the desktop grants at once shows nothing.
  void ShowScreenStatus(ScreenCaptureStatus status);
  // Any thread: a new capture starts, which asks the desktop again; the view is told that
  // nothing is wrong until the new capture says otherwise.
  void ForgetScreenStatus();

  // Tasks posted so far and not yet run: the cost a stream puts on the UI thread.
  int PostedTasks() const;

 private:
  struct Inbox;
  UiTasks& m_ui;
  std::shared_ptr<Inbox> m_inbox;
};
