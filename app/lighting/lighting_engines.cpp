// The engines joined: the level capture feeds the sender, the stream step
// feeds the picture and the keyboard.
#include "lighting/lighting_engines.h"

#include <algorithm>

LightingEngines::LightingEngines(SharedState& state, const KeyboardLayout& layout,
                                 LightProtocol& protocol, Captures captures)
    : m_state(state),
      m_layout(layout),
      m_protocol(protocol),
      m_sender(state, protocol, m_choice, m_picture),
      m_music(std::move(captures.music)),
      m_screen(std::move(captures.screen)),
      m_step(m_music, m_screen),
      m_level(std::move(captures.level),
              [this](int level) { m_sender.OnLevel(level, m_level.IsCapturing()); }) {
  m_level.SetActive(false);
}

LightingEngines::~LightingEngines() = default;

void LightingEngines::StartLevelCapture() {
  m_level.Start();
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
  if (!SameColours(colours, m_shown_colours)) {
    m_picture.ShowKeyColours(colours);
    m_shown_colours = colours;
  }
  if (mask & kMusicLightMask) m_picture.ShowSoundAvailable(m_music.IsCapturing());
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
