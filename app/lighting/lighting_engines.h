// LightingEngines: the music and screen lighting of the program in one place:
// the music renderer (family 1), the family 2 level capture and its sender,
// the screen sampling, the worker's stream step and the hand-over of their
// colours to the lighting page's picture. The program makes one at start-up;
// the lighting page steers it, the worker runs its stream step. The sound
// server is reached only once music lighting is first shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "device/light_protocol.h"
#include "keys/keyboard_layout.h"
#include "lighting/music_level.h"
#include "lighting/music_level_sender.h"
#include "lighting/screen_light.h"
#include "lighting/stream_picture.h"
#include "lighting/stream_step.h"
#include "lighting/visualizer.h"
#include "platform/audio_loopback.h"
#include "state/shared_state.h"
#include "state/ui_tasks.h"

class LightingEngines {
 public:
  // The platform's captures, each made when first wanted; any may be null
  // (nothing is captured then).
  struct Captures {
    std::function<std::unique_ptr<AudioLoopback<float>>()> music;
    std::function<std::unique_ptr<AudioLoopback<std::int16_t>>()> level;
    ScreenLight::CaptureFactory screen;
    // False: no thread runs the level capture; its periods are stepped by the caller (tests).
    bool level_thread = true;
  };
  // After a frame that could not be written, this many steps pass before the
  // next try: a keyboard that went away is not written to every 16 ms.
  static constexpr int kStepsAfterFailedFrame = 30;
  // Unchanged colours are sent again after this many steps (about a quarter of a second).
  static constexpr int kStepsBetweenRepeats = 15;
  // The picture takes new colours at most every this many steps (about 30 a second): the
  // keyboard gets every frame, the eye on the picture needs no more, and the UI thread's
  // repaints are what a stream costs most.
  static constexpr int kStepsPerPicture = 2;

  // `layout` is the loaded model's, read by the worker's stream step and by
  // the page; both must outlive the engines.
  // `ui` is the route of the picture's colours to the UI thread.
  LightingEngines(SharedState& state, const KeyboardLayout& layout, LightProtocol& protocol,
                  UiTasks& ui, Captures captures);
  ~LightingEngines();
  LightingEngines(const LightingEngines&) = delete;
  LightingEngines& operator=(const LightingEngines&) = delete;

  Visualizer& Music() { return m_music; }
  ScreenLight& Screen() { return m_screen; }
  MusicLevelChoice& LevelChoice() { return m_choice; }
  StreamPicture& Picture() { return m_picture; }
  // The family 2 level capture, made (and its thread started) when music
  // lighting on a family 2 keyboard is first shown; null before, and without
  // a level capture of the platform.
  MusicLevelCapture* LevelCapture();

  // The worker's stream step (family 1, music or screen mode, lighting tab
  // shown): the keys' colours to the picture and, on connection mode 0, a
  // stream frame. True when a frame went out.
  bool StreamStep();

 private:
  SharedState& m_state;
  const KeyboardLayout& m_layout;
  LightProtocol& m_protocol;

  // Declared before the threads that hand it colours, so it outlives them.
  StreamPicture m_picture;
  MusicLevelChoice m_choice;
  MusicLevelSender m_sender;
  Visualizer m_music;
  ScreenLight m_screen;
  ::StreamStep m_step;
  // Worker thread only.
  int m_steps_to_skip = 0;
  int m_unchanged_steps = 0;
  int m_steps_since_shown = kStepsPerPicture;
  std::vector<KeyColour> m_shown_colours;  // handed to the picture last
  std::vector<KeyColour> m_sent_colours;   // of the last frame sent

  // The shared state's music level condition changed (any thread, never two at once).
  void FollowMusicLevel();

  std::function<std::unique_ptr<AudioLoopback<std::int16_t>>()> m_make_level;
  bool m_level_thread = true;
  std::mutex m_level_lock;  // guards m_level being made
  std::unique_ptr<MusicLevelCapture> m_level;
};
