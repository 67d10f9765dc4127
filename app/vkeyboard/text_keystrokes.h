// Typing a text through the virtual keyboard as a pure plan: each character's key in the
// desktop's layout (asked of a KeymapLookup), pressed and released with Shift and AltGr held
// around it where it needs them. The caller plays the plan; nothing here touches a device.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keymap_lookup.h"
#include "vkeyboard/virtual_action.h"

// Time between two writes of a plan, so that no desktop merges or drops quick key changes.
inline constexpr std::chrono::microseconds kTextKeystrokeStep{2000};

// The writes that type `text` (UTF-8), from `now` on, kTextKeystrokeStep apart; nothing when a
// character has no key in the layout, needs AltGr where the layout has no AltGr key, or has a
// key the virtual keyboard cannot send. An empty text types nothing.
std::optional<std::vector<VirtualAction>> PlanTextKeystrokes(std::string_view text,
                                                             KeymapLookup& keymap,
                                                             std::chrono::microseconds now);
