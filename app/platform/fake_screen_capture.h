// Test double of the screen capture: shows whatever picture the test set.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/screen_capture.h"

class FakeScreenCapture final : public ScreenCapture {
 public:
  // Thread-safe; the picture is copied for the next capture.
  void Show(std::vector<std::uint32_t> pixels, int width, int height) {
    std::lock_guard lock(m_picture_lock);
    m_next = std::move(pixels);
    m_width = width;
    m_height = height;
  }
  void Fail() { Show({}, 0, 0); }
  // Whether the screen reports a change since the last capture (always, by default).
  void SetChanged(bool changed) { m_changed = changed; }
  bool MayHaveChanged() override { return m_changed; }
  void SetStatus(ScreenCaptureStatus status) { m_status = status; }
  ScreenCaptureStatus CaptureStatus() const override { return m_status; }

  std::optional<ScreenPixels> Capture() override {
    std::lock_guard lock(m_picture_lock);
    ++m_captures;
    if (m_next.empty()) return std::nullopt;
    m_shown = m_next;
    return ScreenPixels{m_shown.data(), m_width, m_height, m_width};
  }

  int Captures() const {
    std::lock_guard lock(m_picture_lock);
    return m_captures;
  }

 private:
  mutable std::mutex m_picture_lock;
  std::vector<std::uint32_t> m_next;
  std::vector<std::uint32_t> m_shown;
  int m_width = 0;
  int m_height = 0;
  int m_captures = 0;
  std::atomic<bool> m_changed{true};
  std::atomic<ScreenCaptureStatus> m_status{ScreenCaptureStatus::kCapturing};
};
