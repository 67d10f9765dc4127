// Playing macros, and typing and pasting texts.
#include "macros/macro_player.h"

#include <span>

#include "keys/key_codes.h"
#include "macros/macro_plan.h"
#include "vkeyboard/text_keystrokes.h"

namespace {
constexpr int kKeyV = 0x19;
}

MacroPlayer::MacroPlayer(ProfileStore& store, VHidev& vhidev, Clock& clock, Clipboard* clipboard,
                         KeymapLookup* keymap)
    : m_store(store),
      m_vhidev(vhidev),
      m_player(vhidev, clock),
      m_clipboard(clipboard),
      m_keymap(keymap) {}

bool MacroPlayer::PlayMacro(int macro_id) {
  if (!m_vhidev.EnsureOpen()) return false;
  m_vhidev.ReleaseAll();
  MacroRow macro;
  if (!m_store.GetMacro(macro_id, macro)) return false;
  const int passes = MacroPasses(macro.play_times);
  std::vector<MacroRecordRow> records;
  m_store.GetMacroRecords(macro_id, records);
  // Each pass starts when the last one was due to end, not when its last write was done: late
  // wake-ups never add up, however many passes. The records of the next pass are read during the
  // delay before the closing release, so that reading them never holds up its first key.
  std::chrono::microseconds start = m_player.GetClock().Now();
  for (int pass = 0; pass < passes; ++pass) {
    const std::vector<VirtualAction> actions = PlanMacroPass(records, start);
    const std::span<const VirtualAction> keys(actions.data(), actions.size() - 1);
    m_player.Play(keys);
    if (pass + 1 < passes) m_store.GetMacroRecords(macro_id, records);
    m_player.Play(std::span<const VirtualAction>(&actions.back(), 1));
    start = actions.back().due;
  }
  return true;
}

bool MacroPlayer::TypeText(const std::string& text) {
  if (!m_vhidev.EnsureOpen()) return false;
  if (m_keymap) {
    if (auto plan = PlanTextKeystrokes(text, *m_keymap, m_player.GetClock().Now())) {
      m_player.Play(*plan);
      return true;
    }
  }
  return PasteText(text);
}

bool MacroPlayer::PasteText(const std::string& text) {
  if (!m_clipboard || !m_vhidev.EnsureOpen()) return false;
  const ClipboardContent earlier = m_clipboard->Read();
  if (!m_clipboard->SetText(text)) return false;
  const std::chrono::microseconds now = m_player.GetClock().Now();
  const VirtualAction steps[] = {
      {now, VirtualActionKind::kKey, kKeyLeftCtrl, true},
      {now, VirtualActionKind::kKey, kKeyV, true},
      {now + kPasteHold, VirtualActionKind::kKey, kKeyV, false},
      {now + kPasteHold, VirtualActionKind::kKey, kKeyLeftCtrl, false},
  };
  m_player.Play(steps);
  // What no text can give back is left with the pasted text rather than emptied as well.
  if (earlier.kind != ClipboardContent::Kind::kOther) m_clipboard->SetText(earlier.text);
  return true;
}
