// Music lighting for command family 2: the choices of the page's level panel,
// read by the capture thread, and the level handler that turns each period's
// audio level into the keyboard's music level report.
#pragma once

#include <atomic>

#include "device/light_protocol.h"
#include "lighting/key_colour_sink.h"
#include "lighting/music_level.h"
#include "state/shared_state.h"

// What the level panel chose. Written on the UI thread, read on the capture thread.
struct MusicLevelChoice {
  static constexpr int kDefaultEffect = 1;
  static constexpr int kDefaultSensitivity = 100;  // slider position: a factor of 2.0
  static constexpr int kDefaultColour = 0;
  static constexpr int kDefaultPeriod = MusicLevelCapture::kDefaultPeriodMs;

  std::atomic<int> effect{kDefaultEffect};
  std::atomic<int> sensitivity{kDefaultSensitivity};
  std::atomic<int> colour{kDefaultColour};
  std::atomic<int> period{kDefaultPeriod};
};

class MusicLevelSender {
 public:
  // The picture's keys all show this colour while the keyboard draws its own effect.
  static constexpr COLORREF kPictureColour = 16776960;

  MusicLevelSender(const SharedState& state, LightProtocol& protocol,
                   const MusicLevelChoice& choice, KeyColourSink& picture);

  // Capture thread, once per period: a family 2 keyboard in music mode on the
  // lighting tab gets the level while sound arrives (`capturing`); without it
  // nothing is sent. True when a report was sent.
  bool OnLevel(int level, bool capturing);

 private:
  const SharedState& m_state;
  LightProtocol& m_protocol;
  const MusicLevelChoice& m_choice;
  KeyColourSink& m_picture;
};
