// Playing planned actions.
#include "vkeyboard/action_player.h"

// Actions run in the given order, each after a sleep until its due time; Perform's result is
// dropped, so a failed action does not stop the rest.
void ActionPlayer::Play(std::span<const VirtualAction> actions) {
  for (const VirtualAction& action : actions) {
    m_clock.SleepUntil(action.due);
    Perform(action);
  }
}

bool ActionPlayer::Perform(const VirtualAction& action) {
  switch (action.kind) {
    case VirtualActionKind::kKey:
      return m_vhidev.Key(action.code, action.pressed);
    case VirtualActionKind::kConsumer:
      return m_vhidev.Consumer(action.code, action.pressed);
    case VirtualActionKind::kMouseButton:
      return m_vhidev.MouseButton(action.code, action.pressed);
    case VirtualActionKind::kReleaseAll:
      return m_vhidev.ReleaseAll();
  }
  // Reached only for a kind outside the four handled cases.
  return false;
}
