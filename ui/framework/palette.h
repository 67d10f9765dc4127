// The skin's palette (install/skins-src/README.md) for what the library draws
// itself rather than from an image: scroll-bar tracks and thumbs, and the
// native text entry, so that both sit with the images around them.
#pragma once

#include "QorUI/types.h"

namespace palette {

inline constexpr ARGB kText = 0xFFFFFFFF;
inline constexpr ARGB kAccent = 0xFF36CFC6;      // pressed, selected, checked, focus
inline constexpr ARGB kAccentSoft = 0xFF2A8F8B;  // hover rims, text selection
// The field look's editing frame ("img_editbox.png", "img_edit.png" frame 2):
// a #0B1217 to #0E161C gradient, one solid colour where a widget fills it.
inline constexpr ARGB kFieldEditing = 0xFF0D141A;
inline constexpr int kFieldRadius = 4;

// Scroll bars: a track a step above the surfaces it lies on, and a thumb
// clearly lighter than the track (the skin's "scroll" look, which the
// thumb images are drawn in), each one step lighter under the pointer.
inline constexpr ARGB kScrollTrack = 0xFF141D25;
inline constexpr ARGB kScrollTrackHover = 0xFF1A2630;
inline constexpr ARGB kScrollThumb = 0xFF2A3B45;
inline constexpr ARGB kScrollThumbHover = 0xFF3A6F72;
inline constexpr ARGB kScrollThumbPressed = kAccent;

}  // namespace palette
