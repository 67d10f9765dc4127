// StreamPicture: hands the colours that music and screen lighting compute on
// their threads to the lighting page's keyboard picture on the UI thread. The
// threads only store the newest values under a lock; one task posted to the
// UI thread at a time takes them, so a slow UI thread never builds a backlog.
#pragma once

#include <functional>
#include <memory>

#include "lighting/key_colour_sink.h"
#include "platform/screen_capture.h"

class KeyboardCtrl;

class StreamPicture final : public KeyColourSink {
 public:
  // "No sound" is shown only once this many reports in a row said so: a capture that is still
  // connecting (the first music display, a sound server coming back) shows no notice.
  static constexpr int kReportsBeforeNoSound = 30;

  StreamPicture();
  ~StreamPicture() override;
  StreamPicture(const StreamPicture&) = delete;
  StreamPicture& operator=(const StreamPicture&) = delete;

  // UI thread. The picture the colours go to, and what to tell when the sound
  // server comes or goes; null detaches (a task still posted then does nothing).
  void Attach(KeyboardCtrl* picture, std::function<void(bool available)> on_sound);
  // UI thread: what to tell when the screen capture's status changes.
  void OnScreenStatus(std::function<void(ScreenCaptureStatus)> on_screen);
  // UI thread: screen lighting starts afresh; what was told of the last capture is forgotten.
  void ForgetScreenStatus();

  // UI thread: whether the picture shows streamed colours (music or screen
  // lighting). Other modes that show key colours keep their own.
  void TakeColours(bool take);

  // UI thread: the page painted the picture itself (a mode was shown), so a
  // fill or colours equal to the last ones are painted again.
  void Repainted();

  void ShowKeyColours(const std::vector<KeyColour>& keys) override;
  void ShowAllKeys(COLORREF colour) override;
  void ShowSoundAvailable(bool available) override;
  // Any thread: the screen capture's status, told once it held for
  // kReportsBeforeNoSound reports, so a request the desktop grants at once
  // shows nothing.
  void ShowScreenStatus(ScreenCaptureStatus status);

  // Tasks posted so far and not yet run: the cost a stream puts on the UI thread.
  int PostedTasks() const;

 private:
  struct Inbox;
  std::shared_ptr<Inbox> m_inbox;
};
