// The ranges a macro's values may take, wherever they come from: typed on the macro page,
// recorded from the keyboard, or read from a macro or profile file. The macro library and the
// imports both store only what these functions give, so a value is never kept that the page
// would show otherwise.
#pragma once

#include "store/store_rows.h"

// How a macro's records are given their delays (`delay_type`).
enum MacroDelayType : int {
  kDelayRecorded = 1,
  kDelayNone = 2,
  kDelayFixed = 3,
};

// Record types: a pause (no action), a key pressed, a key released.
inline constexpr int kRecordPause = 1;
inline constexpr int kRecordPressed = 2;
inline constexpr int kRecordReleased = 3;

inline constexpr int kMinPlayTimes = 1;
inline constexpr int kMaxPlayTimes = 99;
// The fixed delay of the playback settings: what its four-digit field holds.
inline constexpr int kMaxFixedDelay = 9999;
// The delay after one record: the longest pause a recording keeps.
inline constexpr int kMaxRecordDelay = 31000;
// The delay stored when no fixed delay applies.
inline constexpr int kDefaultDelay = 10;
// Key records carry a Windows virtual-key code.
inline constexpr int kMaxVirtualKey = 255;

// The playback settings as they are stored: play times within 1..99, a delay type of 1, 2 or 3
// (1 for any other), and the fixed delay within 0..9999 for type 3, 10 for the others.
MacroRow PlaybackWithinLimits(MacroRow macro);

// The record as it is stored: its delay within 0..31000, and a record that is no pause and no
// key of 1..255 pressed or released becomes a pause that keeps its delay and text.
MacroRecordRow RecordWithinLimits(MacroRecordRow record);
