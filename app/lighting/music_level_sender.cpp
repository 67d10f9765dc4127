// The family 2 level handler.
#include "lighting/music_level_sender.h"

#include "device/command_family.h"
#include "device/light_commands.h"
#include "state/tab_item.h"

MusicLevelSender::MusicLevelSender(const SharedState& state, LightProtocol& protocol,
                                   const MusicLevelChoice& choice, KeyColourSink& picture)
    : m_state(state), m_protocol(protocol), m_choice(choice), m_picture(picture) {}

bool MusicLevelSender::OnLevel(int level, bool capturing) {
  if (CommandFamilyOf(m_state.DeviceType()) != CommandFamily::kFamily2) return false;
  if (m_state.CurrentTab() != kLightingTabIndex) return false;
  if (!(m_state.LightModeMask() & kMusicLightMask)) return false;
  m_picture.ShowSoundAvailable(capturing);
  // Without sound to follow (no sound server, or a capture still connecting) the level says
  // nothing, so the keyboard is not written to.
  if (!capturing || !m_state.HasKeyboard()) return false;
  m_picture.ShowAllKeys(kPictureColour);
  return m_protocol.SendMusicLevel(m_choice.effect, m_choice.colour,
                                   MusicLevelByte(level, m_choice.sensitivity));
}
