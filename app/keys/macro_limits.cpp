// Macro values brought into their ranges.
#include "keys/macro_limits.h"

#include <algorithm>

MacroRow PlaybackWithinLimits(MacroRow macro) {
  macro.play_times = std::clamp(macro.play_times, kMinPlayTimes, kMaxPlayTimes);
  if (macro.delay_type < kDelayRecorded || macro.delay_type > kDelayFixed)
    macro.delay_type = kDelayRecorded;
  macro.delay_time = macro.delay_type == kDelayFixed
                         ? std::clamp(macro.delay_time, 0, kMaxFixedDelay)
                         : kDefaultDelay;
  return macro;
}

MacroRecordRow RecordWithinLimits(MacroRecordRow record) {
  record.delay_time = std::clamp(record.delay_time, 0, kMaxRecordDelay);
  const bool key = record.type == kRecordPressed || record.type == kRecordReleased;
  if (!key || record.value < 1 || record.value > kMaxVirtualKey) {
    // A pause keeps the time the macro waits there; its value means nothing.
    record.type = kRecordPause;
    record.value = 0;
  }
  return record;
}
