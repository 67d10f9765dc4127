// The engines joined: the level capture feeds the sender, the stream step
// feeds the picture and the keyboard.
#include "lighting/lighting_engines.h"

#include <algorithm>

#include "lighting/lazy_loopback.h"

namespace {

std::unique_ptr<AudioLoopback<float>> MusicCapture(
    std::function<std::unique_ptr<AudioLoopback<float>>()> make) {
  if (!make) return nullptr;
  return std::make_unique<LazyLoopback<float>>(std::move(make));
}

}  // namespace

LightingEngines::LightingEngines(SharedState& state, const KeyboardLayout& layout,
                                 LightProtocol& protocol, UiTasks& ui, Captures captures)
    : m_state(state),
      m_layout(layout),
      m_protocol(protocol),
      m_picture(ui),
      m_sender(state, protocol, m_choice, m_picture),
      m_music(MusicCapture(std::move(captures.music))),
      m_screen(std::move(captures.screen)),
      m_step(m_music, m_screen),
      m_make_level(std::move(captures.level)),
      m_level_thread(captures.level_thread) {
  m_state.SetMusicLevelWatcher([this] { FollowMusicLevel(); });
  FollowMusicLevel();
}

LightingEngines::~LightingEngines() {
  m_state.SetMusicLevelWatcher(nullptr);
}

MusicLevelCapture* LightingEngines::LevelCapture() {
  std::lock_guard lock(m_level_lock);
  return m_level.get();
}

// The capture runs only while the level is wanted; it takes up the panel's period each period.
void LightingEngines::FollowMusicLevel() {
  const bool wanted = m_state.WantsMusicLevel();
  std::lock_guard lock(m_level_lock);
  if (!m_level) {
    if (!wanted || !m_make_level) return;
    m_level = std::make_unique<MusicLevelCapture>(m_make_level(), [this](int level) {
      m_level->SetPeriod(m_choice.period);
      m_sender.OnLevel(level, m_level->IsCapturing());
    });
    if (m_level_thread) m_level->Start();
  }
  m_level->SetActive(wanted);
}

namespace {

bool SameColours(const std::vector<KeyColour>& a, const std::vector<KeyColour>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
           return x.key_code == y.key_code && x.rgb == y.rgb;
         });
}

}  // namespace

// Colours that did not change since the last frame are neither handed to the
// picture again nor sent again, but for a frame now and then that keeps the
// keyboard's stream going: a still screen or a paused song costs next to nothing.
bool LightingEngines::StreamStep() {
  const int mask = m_state.LightModeMask();
  if (!m_step.ColourKeys(mask, m_layout)) return false;
  const std::vector<KeyColour>& colours = m_step.Colours();
  if (m_steps_since_shown < kStepsPerPicture) ++m_steps_since_shown;
  if (m_steps_since_shown == kStepsPerPicture && !SameColours(colours, m_shown_colours)) {
    m_picture.ShowKeyColours(colours);
    m_shown_colours = colours;
    m_steps_since_shown = 0;
  }
  if (mask & kMusicLightMask) m_picture.ShowSoundAvailable(m_music.IsCapturing());
  if (mask & kScreenLightMask) m_picture.ShowScreenStatus(m_screen.CaptureStatus());
  if (m_steps_to_skip > 0) {
    --m_steps_to_skip;
    return false;
  }
  if (SameColours(colours, m_sent_colours) && ++m_unchanged_steps < kStepsBetweenRepeats)
    return false;
  if (m_state.ConnectionMode() != 0 || !lighting::HasVisibleColour(colours)) return false;
  const bool sent = m_step.SendFrame(m_state.ConnectionMode(), m_layout, m_protocol);
  if (sent) {
    m_sent_colours = colours;
    m_unchanged_steps = 0;
  } else {
    m_steps_to_skip = kStepsAfterFailedFrame;
  }
  return sent;
}
