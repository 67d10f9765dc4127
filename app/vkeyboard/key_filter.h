// KeyFilter: the key filter as the program uses it. It keeps the key map of the current profile,
// tells the key source which keys to report, and runs the monitor only while that table holds
// keys. The process-wide instance filters the configured keyboard on evdev and passes the rest
// of its input through VHidev. With TERVANE_KEY_FILTER_TRACE=<file> set, every table it is
// given is appended to that file as "<ms since start> table <key codes, two hex digits each>";
// a disabled filter writes "table-off" with the keys it was given and does not take.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_trace.h"
#include "keys/key_table_target.h"
#include "platform/key_event_source.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter_monitor.h"
#include "vkeyboard/key_filter_table.h"
#include "vkeyboard/vhidev.h"

class KeyFilter final : public KeyTableTarget {
 public:
  static KeyFilter& GetInstance();

  KeyFilter(std::unique_ptr<KeyEventSource> source, VHidev& vhidev);
  ~KeyFilter();
  KeyFilter(const KeyFilter&) = delete;
  KeyFilter& operator=(const KeyFilter&) = delete;

  // The keyboards (vendor and product ids of the configured modes) whose nodes are filtered.
  void SetKeyboards(const std::vector<UsbId>& keyboards);
  // The hidraw node of the connected keyboard's HID interface (empty when none is connected):
  // the filter then takes only the nodes of that keyboard, not of another of the same model.
  // Takes effect at the next refresh.
  void SetKeyboardInterface(const std::string& hid_path);
  NodeAccess CheckAccess();

  KeyFilterMonitor& GetMonitor() { return m_monitor; }

  // A disabled filter takes no key (Refresh only clears the table): without a virtual keyboard
  // the keys it took could not be passed on. Enabled from the start.
  void SetEnabled(bool enabled);

  // After every change of key assignments, macros or the profile: stops the monitor, releases
  // every virtual key, clears the filter and the key map, then reads the assignments of
  // `profile` and `fn_layer` and, when there is one or more, sets the table, starts filtering
  // and starts the monitor. The number of keys in the table.
  int Refresh(ProfileStore& store, int profile, int fn_layer) override;
  // On exit: stops the monitor, clears the filter's table, which ends every grab (a recording's
  // too), and releases every key and button injected through the virtual device.
  void StopAndClear();

  // Macro recording: every key of the keyboard goes to `recorder` (on the monitor thread) and to
  // nobody else, until StopRecording. Refreshes meanwhile only change the key map and the table
  // that filtering resumes with. The number of the keyboard's nodes taken.
  int StartRecording(RecordingProxy& recorder);
  // Gives the keyboard back to filtering with the table of the last refresh (or lets it go when
  // that table is empty); nothing when not recording.
  void StopRecording();
  bool IsRecording() const;

  // The assignment of a filtered key at the last refresh.
  std::optional<KeyAssignmentRow> Lookup(int key_code) const;

 private:
  void ClearTable();
  // Filters the keys of m_table_keys, or nothing when it is empty.
  void StartFiltering();
  void TraceTable(const std::vector<int>& keys);

  std::unique_ptr<KeyEventSource> m_source;
  VHidev& m_vhidev;
  KeyFilterMonitor m_monitor;
  std::unique_ptr<HidTrace> m_trace;
  // Serialises refreshes and the exit step: the window thread and the worker both refresh.
  mutable std::mutex m_refresh_lock;
  // Both guarded by m_refresh_lock: the keys of the last refresh, and whether a recording holds
  // the keyboard.
  std::vector<int> m_table_keys;
  bool m_recording = false;
  // Guards the key map: the window thread replaces it while the monitor thread reads it.
  mutable std::mutex m_key_map_lock;
  std::map<int, KeyAssignmentRow> m_key_map;
  // Guarded by m_refresh_lock.
  bool m_enabled = true;
};
