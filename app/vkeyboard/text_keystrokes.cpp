// The keystroke plan of a text: Shift, then AltGr, then the key; released in the opposite order.
#include "vkeyboard/text_keystrokes.h"

#include "QorUI/text.h"
#include "keys/key_codes.h"
#include "platform/evdev_codes.h"

std::optional<std::vector<VirtualAction>> PlanTextKeystrokes(std::string_view text,
                                                             KeymapLookup& keymap,
                                                             std::chrono::microseconds now) {
  std::vector<VirtualAction> plan;
  // -1 means the layout has not been asked yet. After asking, 0 means its AltGr key has no
  // keyboard usage, and every later character that needs AltGr fails.
  int level3_usage = -1;  // asked for once, when a character first needs it
  std::chrono::microseconds due = now;
  // Each write takes the current due time and then moves it one step on. For example, Shift+A from
  // now = 0 gives Shift down at 0, A down at 2000, A up at 4000 and Shift up at 6000 microseconds.
  const auto write = [&](int usage, bool pressed) {
    plan.push_back({due, VirtualActionKind::kKey, usage, pressed});
    due += kTextKeystrokeStep;
  };
  for (char32_t ch : text::ToCodePoints(text)) {
    const std::optional<KeyStroke> stroke = keymap.Find(ch);
    // One character that cannot be typed fails the whole text, so no partial plan is ever played.
    if (!stroke) return std::nullopt;
    const int usage = KeyboardUsageFromEvdevKey(stroke->code);
    if (usage == 0) return std::nullopt;
    if (stroke->level3 && level3_usage < 0)
      level3_usage = KeyboardUsageFromEvdevKey(keymap.Level3Key());
    if (stroke->level3 && level3_usage == 0) return std::nullopt;
    if (stroke->shift) write(kKeyLeftShift, true);
    if (stroke->level3) write(level3_usage, true);
    write(usage, true);
    write(usage, false);
    if (stroke->level3) write(level3_usage, false);
    if (stroke->shift) write(kKeyLeftShift, false);
  }
  return plan;
}
