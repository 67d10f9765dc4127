// Recording: the keys the user types become macro records with their timing. The engine is pure:
// each key comes in with the time it was typed, and what the record list has to do comes out.
// Delays follow the delay type chosen when the recording starts: 1 the time that really passed
// between two keys, 2 none, 3 one fixed delay.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "keys/macro_limits.h"

struct DelaySettings {
  int type = kDelayRecorded;
  int fixed_delay = 0;  // milliseconds, used with kDelayFixed
};

// One key as the capture delivers it.
struct RecordedKey {
  int virtual_key = 0;
  bool pressed = false;
  std::string name;
  std::chrono::microseconds time{};  // on a monotonic clock
};

// What the record list has to do for one key.
struct RecorderStep {
  // Given to the list's last item first (UpdateDelayTime); none leaves it as it is.
  std::optional<int> previous_delay;
  // Appended with delay 0; none for a key that is not recorded (a held key repeating).
  struct Item {
    std::string name;
    int type = 0;  // 2 pressed, 3 released
    int value = 0;
  };
  std::optional<Item> append;
};

class MacroRecorder {
 public:
  void Start(const DelaySettings& settings);
  void Stop();
  bool IsRecording() const { return m_recording; }

  RecorderStep Add(const RecordedKey& key);

 private:
  bool m_recording = false;
  DelaySettings m_settings;
  std::optional<std::chrono::microseconds> m_previous;
  std::set<int> m_held;
};
