// The hand-over to the UI thread. Colours are taken up only while the picture
// shows music or screen lighting: a task that arrives after the page changed
// mode must not paint stream colours over per-key colours that a click would
// then save, nor over the six areas' colours, which share the music view.
#include "lighting/stream_picture.h"

#include <mutex>
#include <optional>
#include <utility>

#include "QorUI/host.h"
#include "QorUI/keyboard_ctrl.h"

struct StreamPicture::Inbox {
  // Guards everything below but `picture`, `on_sound` and `on_screen`, which only the UI
  // thread touches.
  std::mutex values_lock;
  std::vector<KeyColour> keys;
  bool keys_waiting = false;
  std::optional<COLORREF> fill;
  // The fill the picture shows, so that a level report each period repaints nothing.
  std::optional<COLORREF> shown_fill;
  std::optional<bool> sound;
  bool sound_shown = true;
  int silent_reports = 0;
  std::optional<ScreenCaptureStatus> screen;
  ScreenCaptureStatus screen_shown = ScreenCaptureStatus::kCapturing;
  ScreenCaptureStatus screen_reported = ScreenCaptureStatus::kCapturing;
  int screen_reports = 0;  // of screen_reported in a row
  bool task_posted = false;
  int posted_tasks = 0;

  KeyboardCtrl* picture = nullptr;
  bool taking = true;
  std::function<void(bool)> on_sound;
  std::function<void(ScreenCaptureStatus)> on_screen;
  // The colours last painted, to leave an unchanged picture alone (UI thread).
  std::vector<KeyColour> painted;
  // The frame being delivered (UI thread). It, `keys` and `painted` pass their
  // buffers round, so a frame allocates nothing.
  std::vector<KeyColour> taken;

  // Called with values_lock held.
  void PostLocked(const std::shared_ptr<Inbox>& self) {
    if (task_posted) return;
    Host* host = Host::Current();
    if (!host) return;
    task_posted = true;
    ++posted_tasks;
    host->Post([self] { self->Deliver(); });
  }

  void Deliver() {
    bool have_keys = false;
    std::optional<COLORREF> fill_now;
    std::optional<bool> sound_now;
    std::optional<ScreenCaptureStatus> screen_now;
    {
      std::lock_guard lock(values_lock);
      task_posted = false;
      have_keys = std::exchange(keys_waiting, false);
      if (have_keys) taken.swap(keys);
      fill_now = std::exchange(fill, std::nullopt);
      sound_now = std::exchange(sound, std::nullopt);
      screen_now = std::exchange(screen, std::nullopt);
    }
    if (sound_now && on_sound) on_sound(*sound_now);
    if (screen_now && on_screen) on_screen(*screen_now);
    if (!picture || !taking || picture->GetKeyboardCtrlMode() != kModeMusic) return;
    if (fill_now) {
      picture->ResetAllItemsColor(*fill_now);
      painted.clear();
    }
    if (have_keys && !SameColours(taken)) {
      // Only the keys whose colour changed are painted again.
      for (const KeyColour& k : taken) picture->ShowKeyColor(static_cast<DWORD>(k.key_code), k.rgb);
      painted.swap(taken);
    }
  }

  bool SameColours(const std::vector<KeyColour>& next) const {
    if (next.size() != painted.size()) return false;
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (next[i].key_code != painted[i].key_code || next[i].rgb != painted[i].rgb) return false;
    }
    return true;
  }
};

StreamPicture::StreamPicture() : m_inbox(std::make_shared<Inbox>()) {}

StreamPicture::~StreamPicture() {
  m_inbox->picture = nullptr;
}

void StreamPicture::Attach(KeyboardCtrl* picture, std::function<void(bool available)> on_sound) {
  m_inbox->picture = picture;
  m_inbox->on_sound = std::move(on_sound);
  Repainted();
}

void StreamPicture::OnScreenStatus(std::function<void(ScreenCaptureStatus)> on_screen) {
  m_inbox->on_screen = std::move(on_screen);
}

void StreamPicture::ForgetScreenStatus() {
  std::lock_guard lock(m_inbox->values_lock);
  m_inbox->screen.reset();
  m_inbox->screen_shown = m_inbox->screen_reported = ScreenCaptureStatus::kCapturing;
  m_inbox->screen_reports = 0;
}

void StreamPicture::TakeColours(bool take) {
  m_inbox->taking = take;
}

void StreamPicture::Repainted() {
  m_inbox->painted.clear();
  std::lock_guard lock(m_inbox->values_lock);
  m_inbox->shown_fill.reset();
}

void StreamPicture::ShowKeyColours(const std::vector<KeyColour>& keys) {
  std::lock_guard lock(m_inbox->values_lock);
  m_inbox->keys = keys;
  m_inbox->keys_waiting = true;
  m_inbox->shown_fill.reset();
  m_inbox->PostLocked(m_inbox);
}

void StreamPicture::ShowAllKeys(COLORREF colour) {
  std::lock_guard lock(m_inbox->values_lock);
  if (m_inbox->shown_fill == colour) return;
  m_inbox->shown_fill = colour;
  m_inbox->fill = colour;
  m_inbox->PostLocked(m_inbox);
}

void StreamPicture::ShowSoundAvailable(bool available) {
  std::lock_guard lock(m_inbox->values_lock);
  if (available) {
    m_inbox->silent_reports = 0;
  } else if (m_inbox->silent_reports < kReportsBeforeNoSound &&
             ++m_inbox->silent_reports < kReportsBeforeNoSound) {
    return;
  }
  if (m_inbox->sound_shown == available) return;
  m_inbox->sound_shown = available;
  m_inbox->sound = available;
  m_inbox->PostLocked(m_inbox);
}

void StreamPicture::ShowScreenStatus(ScreenCaptureStatus status) {
  std::lock_guard lock(m_inbox->values_lock);
  if (status != m_inbox->screen_reported) {
    m_inbox->screen_reported = status;
    m_inbox->screen_reports = 0;
  }
  if (m_inbox->screen_reports < kReportsBeforeNoSound) ++m_inbox->screen_reports;
  if (m_inbox->screen_reports < kReportsBeforeNoSound || m_inbox->screen_shown == status) return;
  m_inbox->screen_shown = status;
  m_inbox->screen = status;
  m_inbox->PostLocked(m_inbox);
}

int StreamPicture::PostedTasks() const {
  std::lock_guard lock(m_inbox->values_lock);
  return m_inbox->posted_tasks;
}
