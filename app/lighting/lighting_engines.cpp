// The engines joined: the level capture feeds the sender, the stream step
// feeds the picture and the keyboard.
#include "lighting/lighting_engines.h"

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

bool LightingEngines::StreamStep() {
  const int mask = m_state.LightModeMask();
  if (!m_step.ColourKeys(mask, m_layout)) return false;
  m_picture.ShowKeyColours(m_step.Colours());
  if (mask & kMusicLightMask) m_picture.ShowSoundAvailable(m_music.IsCapturing());
  if (m_steps_to_skip > 0) {
    --m_steps_to_skip;
    return false;
  }
  if (m_state.ConnectionMode() != 0 || !lighting::HasVisibleColour(m_step.Colours())) return false;
  const bool sent = m_step.SendFrame(m_state.ConnectionMode(), m_layout, m_protocol);
  if (!sent) m_steps_to_skip = kStepsAfterFailedFrame;
  return sent;
}
