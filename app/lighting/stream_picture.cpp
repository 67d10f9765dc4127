// The hand-over to the UI thread, which paints only the keys whose colour changed.
#include "lighting/stream_picture.h"

#include <mutex>
#include <optional>
#include <utility>

#include "state/ui_tasks.h"

// Held by shared_ptr so that a posted task, which keeps its own copy, can still run after
// StreamPicture is gone; the destructor clears view so such a late Deliver paints nothing.
struct StreamPicture::Inbox {
  // Guards everything below but `view`, `painted` and `taken`, which only the UI thread touches.
  std::mutex values_lock;
  std::vector<KeyColour> keys;
  bool keys_waiting = false;
  std::optional<COLORREF> fill;
  // The fill the view shows, so that a level report each period repaints nothing.
  std::optional<COLORREF> shown_fill;
  std::optional<bool> sound;
  bool sound_shown = true;
  int silent_reports = 0;
  std::optional<ScreenCaptureStatus> screen;
  ScreenCaptureStatus screen_shown = ScreenCaptureStatus::kCapturing;
  ScreenCaptureStatus screen_reported = ScreenCaptureStatus::kCapturing;
  int screen_reports = 0;  // of screen_reported in a row
  // At most one Deliver is queued at a time. Values set meanwhile overwrite the waiting ones and
  // are carried by that task.
  bool task_posted = false;
  int posted_tasks = 0;

  KeyColourView* view = nullptr;
  // The colours last painted, to leave an unchanged picture alone.
  std::vector<KeyColour> painted;
  // The frame being delivered. It, `keys` and `painted` pass their buffers round, so a frame
  // allocates nothing.
  std::vector<KeyColour> taken;

  // Called with values_lock held.
  void PostLocked(UiTasks& ui, const std::shared_ptr<Inbox>& self) {
    if (task_posted) return;
    // If posting fails, task_posted stays false, so the next update tries again.
    if (!ui.Post([self] { self->Deliver(); })) return;
    task_posted = true;
    ++posted_tasks;
  }

  void Deliver() {
    bool have_keys = false;
    std::optional<COLORREF> fill_now;
    std::optional<bool> sound_now;
    std::optional<ScreenCaptureStatus> screen_now;
    {
      std::lock_guard lock(values_lock);
      // Cleared before the values are taken, so anything set after this unlock posts a fresh task
      // instead of being lost.
      task_posted = false;
      have_keys = std::exchange(keys_waiting, false);
      // Swapping hands the waiting frame's buffer to the UI thread and gives the writer the old
      // one to copy into, so neither side allocates once both are sized.
      if (have_keys) taken.swap(keys);
      fill_now = std::exchange(fill, std::nullopt);
      sound_now = std::exchange(sound, std::nullopt);
      screen_now = std::exchange(screen, std::nullopt);
    }
    if (!view) return;
    // Sound and screen status are shown even when the view is not showing the stream; key colours
    // are not.
    if (sound_now) view->ShowSoundAvailable(*sound_now);
    if (screen_now) view->ShowScreenStatus(*screen_now);
    if (!view->ShowsStream()) return;
    if (fill_now) {
      view->FillKeys(*fill_now);
      // A fill repaints every key, so the remembered colours no longer hold, and the next frame
      // must be painted even if it matches the old one.
      painted.clear();
    }
    if (have_keys && !SameColours(taken)) {
      view->ShowKeyColours(taken);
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

StreamPicture::StreamPicture(UiTasks& ui) : m_ui(ui), m_inbox(std::make_shared<Inbox>()) {}

StreamPicture::~StreamPicture() {
  m_inbox->view = nullptr;
}

void StreamPicture::Attach(KeyColourView* view) {
  m_inbox->view = view;
  Repainted();
}

// painted belongs to the UI thread and is cleared without the lock. shown_fill is reset so the
// next fill is posted even with the same colour.
void StreamPicture::Repainted() {
  m_inbox->painted.clear();
  std::lock_guard lock(m_inbox->values_lock);
  m_inbox->shown_fill.reset();
}

void StreamPicture::ShowKeyColours(const std::vector<KeyColour>& keys) {
  std::lock_guard lock(m_inbox->values_lock);
  m_inbox->keys = keys;
  m_inbox->keys_waiting = true;
  // Key colours replace any fill on the view, so a later ShowAllKeys with the colour last filled
  // must not be skipped.
  m_inbox->shown_fill.reset();
  m_inbox->PostLocked(m_ui, m_inbox);
}

void StreamPicture::ShowAllKeys(COLORREF colour) {
  std::lock_guard lock(m_inbox->values_lock);
  if (m_inbox->shown_fill == colour) return;
  m_inbox->shown_fill = colour;
  m_inbox->fill = colour;
  m_inbox->PostLocked(m_ui, m_inbox);
}

void StreamPicture::ShowSoundAvailable(bool available) {
  std::lock_guard lock(m_inbox->values_lock);
  // Sound is shown at once, but silence must be reported kReportsBeforeNoSound times in a row.
  // Were the limit 3, the first two silent reports would return here and the third would go on;
  // the counter then stays at the limit, so the increment stops.
  if (available) {
    m_inbox->silent_reports = 0;
  } else if (m_inbox->silent_reports < kReportsBeforeNoSound &&
             ++m_inbox->silent_reports < kReportsBeforeNoSound) {
    return;
  }
  if (m_inbox->sound_shown == available) return;
  m_inbox->sound_shown = available;
  m_inbox->sound = available;
  m_inbox->PostLocked(m_ui, m_inbox);
}

void StreamPicture::ShowScreenStatus(ScreenCaptureStatus status) {
  std::lock_guard lock(m_inbox->values_lock);
  // Every change, including one back to capturing, needs the same status kReportsBeforeNoSound
  // times in a row before it is shown; the counter saturates at that limit.
  if (status != m_inbox->screen_reported) {
    m_inbox->screen_reported = status;
    m_inbox->screen_reports = 0;
  }
  if (m_inbox->screen_reports < kReportsBeforeNoSound) ++m_inbox->screen_reports;
  if (m_inbox->screen_reports < kReportsBeforeNoSound || m_inbox->screen_shown == status) return;
  m_inbox->screen_shown = status;
  m_inbox->screen = status;
  m_inbox->PostLocked(m_ui, m_inbox);
}

// Goes back to capturing at once, without repeated reports, and posts only when the view showed
// another status.
void StreamPicture::ForgetScreenStatus() {
  std::lock_guard lock(m_inbox->values_lock);
  m_inbox->screen_reported = ScreenCaptureStatus::kCapturing;
  m_inbox->screen_reports = 0;
  if (m_inbox->screen_shown == ScreenCaptureStatus::kCapturing) return;
  m_inbox->screen_shown = ScreenCaptureStatus::kCapturing;
  m_inbox->screen = ScreenCaptureStatus::kCapturing;
  m_inbox->PostLocked(m_ui, m_inbox);
}

// Counts only tasks the UI queue accepted.
int StreamPicture::PostedTasks() const {
  std::lock_guard lock(m_inbox->values_lock);
  return m_inbox->posted_tasks;
}
