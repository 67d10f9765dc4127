// A loopback capture made only when it is first unpaused: until music
// lighting is first shown the program keeps no sound server connection, and
// without a server it does not keep retrying in the background.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/audio_loopback.h"

template <typename Sample>
class LazyLoopback final : public AudioLoopback<Sample> {
 public:
  using Factory = std::function<std::unique_ptr<AudioLoopback<Sample>>()>;

  explicit LazyLoopback(Factory make) : m_make(std::move(make)) {}

  std::size_t ReadPacket(std::span<Sample> out) override {
    AudioLoopback<Sample>* capture = m_capture.load();
    return capture ? capture->ReadPacket(out) : 0;
  }
  // A capture not made yet will open the current default output when it is made.
  void Reopen() override {
    if (AudioLoopback<Sample>* capture = m_capture.load()) capture->Reopen();
  }
  void SetPaused(bool paused) override {
    if (!paused) Make();
    if (AudioLoopback<Sample>* capture = m_capture.load()) capture->SetPaused(paused);
  }
  bool IsCapturing() const override {
    const AudioLoopback<Sample>* capture = m_capture.load();
    return capture && capture->IsCapturing();
  }

 private:
  void Make() {
    std::call_once(m_made, [this] {
      m_owned = m_make();
      m_capture = m_owned.get();
    });
  }

  Factory m_make;
  std::once_flag m_made;
  std::unique_ptr<AudioLoopback<Sample>> m_owned;  // written once, under m_made
  std::atomic<AudioLoopback<Sample>*> m_capture{nullptr};
};
