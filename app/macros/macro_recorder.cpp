// The recorder's steps: the repeat filter, then the delay of the item before, then the new item.
#include "macros/macro_recorder.h"

#include <algorithm>

#include "macros/macro_plan.h"

void MacroRecorder::Start(const DelaySettings& settings) {
  m_settings = settings;
  m_previous.reset();
  m_held.clear();
  m_recording = true;
}

void MacroRecorder::Stop() {
  m_recording = false;
  m_previous.reset();
  m_held.clear();
}

RecorderStep MacroRecorder::Add(const RecordedKey& key) {
  RecorderStep step;
  if (!m_recording || key.virtual_key == 0) return step;
  // A press of a key already down is the keyboard repeating it.
  if (key.pressed && !m_held.insert(key.virtual_key).second) return step;
  if (!key.pressed) m_held.erase(key.virtual_key);

  long long elapsed = 0;
  if (m_previous) {
    elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(key.time - *m_previous).count();
    elapsed = std::clamp<long long>(elapsed, 0, kMaxRecordDelay);
  }
  m_previous = key.time;
  if (m_settings.type != kDelayNone) {
    const int delay =
        m_settings.type == kDelayFixed ? m_settings.fixed_delay : static_cast<int>(elapsed);
    if (delay != 0) step.previous_delay = delay;
  }
  step.append =
      RecorderStep::Item{key.name, key.pressed ? kRecordPressed : kRecordReleased, key.virtual_key};
  return step;
}
