// The screen sampling thread and the grid it publishes.
#include "lighting/screen_light.h"

ScreenLight::ScreenLight(CaptureFactory factory) : m_factory(std::move(factory)) {}

ScreenLight::~ScreenLight() {
  if (m_thread.joinable()) {
    m_thread.request_stop();
    m_wake.notify_all();
  }
}

bool ScreenLight::Start(const KeyboardLayout& layout) {
  if (lighting::UsedRows(layout) < 1 || lighting::UsedColumns(layout) < 1) return false;
  m_rows = lighting::UsedRows(layout);
  m_columns = lighting::UsedColumns(layout);
  m_resample = true;
  if (!m_thread.joinable()) {
    m_thread = std::jthread([this](std::stop_token stop) { SampleLoop(stop); });
  }
  return true;
}

void ScreenLight::SetActive(bool active) {
  {
    std::lock_guard lock(m_wake_lock);
    m_active = active;
  }
  if (active) {
    m_resample = true;
    m_wake.notify_all();
  }
}

bool ScreenLight::SampleOnce(ScreenCapture& capture) {
  const std::optional<ScreenPixels> screen = capture.Capture();
  if (!screen) return false;
  lighting::FillScreenGrid(m_reduction.Reduce(*screen, capture.LastChange()), m_rows, m_columns,
                           m_sampled);
  std::lock_guard lock(m_grid_lock);
  m_grid = m_sampled;
  return true;
}

bool ScreenLight::SampleIfChanged(ScreenCapture& capture) {
  const bool due = m_resample.exchange(false);
  if (!capture.MayHaveChanged() && !due) return false;
  return SampleOnce(capture);
}

void ScreenLight::ColourKeys(const KeyboardLayout& layout, std::vector<KeyColour>& out) const {
  std::lock_guard lock(m_grid_lock);
  lighting::ColourKeysFromGrid(m_grid, layout, out);
}

lighting::ScreenGrid ScreenLight::Grid() const {
  std::lock_guard lock(m_grid_lock);
  return m_grid;
}

// While screen lighting is off the thread sleeps until it is switched on. While
// it is on, a screen that did not change since the last sample is not read
// again: the grid it gave still holds. The capture is let go while off, so a
// desktop that shares the screen stops sharing it (and says so) until the
// next switch on, which asks again where the user refused.
void ScreenLight::SampleLoop(std::stop_token stop) {
  std::unique_ptr<ScreenCapture> capture;
  while (!stop.stop_requested()) {
    const auto started = std::chrono::steady_clock::now();
    const bool active = m_active;
    auto next = started + kSamplePeriod;
    if (active) {
      if (!capture && m_factory) {
        capture = m_factory();
        // The first step of the reduction may be the capture's own.
        if (capture) {
          capture->AllowReduction(lighting::ScreenReduction::kMidWidth,
                                  lighting::ScreenReduction::kMidHeight);
        }
      }
      if (!capture) {
        next = started + kIdlePause;  // a missing display is tried again now and then
        m_status = ScreenCaptureStatus::kUnavailable;
      } else {
        SampleIfChanged(*capture);
        m_status = capture->CaptureStatus();
      }
    } else {
      capture.reset();
    }
    std::unique_lock lock(m_wake_lock);
    if (active) {
      m_wake.wait_until(lock, stop, next, [] { return false; });
    } else {
      m_wake.wait(lock, stop, [this] { return m_active.load(); });
    }
  }
}
