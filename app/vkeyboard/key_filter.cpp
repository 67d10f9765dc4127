// Refreshing the filter in the order that never lets the monitor see a half-built table.
#include "vkeyboard/key_filter.h"

#include <utility>

KeyFilter& KeyFilter::GetInstance() {
  // Built on the first call; the key source and the filter share the one VHidev instance.
  static KeyFilter instance(MakeEvdevKeySource(VHidev::GetInstance()), VHidev::GetInstance());
  return instance;
}

// m_monitor is built from *m_source, which works because m_source is declared, and so initialised,
// before it.
KeyFilter::KeyFilter(std::unique_ptr<KeyEventSource> source, VHidev& vhidev)
    : m_source(std::move(source)),
      m_vhidev(vhidev),
      m_monitor(*m_source),
      m_trace(HidTrace::FromEnvironment("TERVANE_KEY_FILTER_TRACE", SteadyClock::Get())) {}

KeyFilter::~KeyFilter() {
  StopAndClear();
}

void KeyFilter::SetKeyboards(const std::vector<UsbId>& keyboards) {
  m_source->SetKeyboards(keyboards);
}

void KeyFilter::SetKeyboardInterface(const std::string& hid_path) {
  std::lock_guard refresh(m_refresh_lock);
  m_source->SetKeyboardInterface(hid_path);
}

// Enabling only sets the flag, which takes effect at the next Refresh; disabling stops the monitor
// and empties the table at once.
void KeyFilter::SetEnabled(bool enabled) {
  std::lock_guard refresh(m_refresh_lock);
  m_enabled = enabled;
  if (enabled) return;
  m_monitor.Stop();
  ClearTable();
  TraceTable({});
}

NodeAccess KeyFilter::CheckAccess() {
  return m_source->CheckAccess();
}

int KeyFilter::Refresh(ProfileStore& store, int profile, int fn_layer) {
  std::lock_guard refresh(m_refresh_lock);
  // During a recording the monitor keeps running and the grab stays; only the key map and
  // m_table_keys change below.
  if (!m_recording) {
    // Stopped before the release, so no key the monitor is handling can go down again behind it.
    m_monitor.Stop();
    m_vhidev.ReleaseAll();
    ClearTable();
  }

  std::vector<KeyAssignmentRow> rows;
  store.GetKeyAssignments(profile, fn_layer, rows);
  KeyFilterTable table = BuildKeyFilterTable(rows);
  TraceTable(table.keys);
  if (!m_enabled) return 0;
  {
    // The map is swapped under its own lock, so a Lookup on the monitor thread sees the old map or
    // the new one, never a mix.
    std::lock_guard lock(m_key_map_lock);
    m_key_map = std::move(table.key_map);
  }
  m_table_keys = std::move(table.keys);
  if (!m_recording) StartFiltering();
  return static_cast<int>(m_table_keys.size());
}

void KeyFilter::StartFiltering() {
  // With no keys the source keeps its empty table, and neither the source nor the monitor is
  // started.
  if (m_table_keys.empty()) return;
  // The source gets the table before it starts, and the monitor, stopped in case it still runs,
  // starts only after the source.
  m_source->SetKeyTable(m_table_keys);
  m_monitor.Stop();
  m_source->Start();
  m_monitor.Start();
}

int KeyFilter::StartRecording(RecordingProxy& recorder) {
  std::lock_guard refresh(m_refresh_lock);
  // Every virtual key is released first, so nothing held down by filtering stays pressed while the
  // recorder takes every key.
  m_vhidev.ReleaseAll();
  m_monitor.Stop();
  m_monitor.SetRecorder(&recorder);
  m_recording = true;
  m_source->SetCaptureAll(true);
  const int nodes = m_source->Start();
  m_monitor.Start();
  return nodes;
}

void KeyFilter::StopRecording() {
  std::lock_guard refresh(m_refresh_lock);
  if (!m_recording) return;
  m_monitor.Stop();
  m_monitor.SetRecorder(nullptr);
  m_recording = false;
  m_source->SetCaptureAll(false);
  // The capture-all grab ends before StartFiltering takes the nodes again with the table of the
  // last refresh.
  m_source->Stop();
  StartFiltering();
}

bool KeyFilter::IsRecording() const {
  std::lock_guard refresh(m_refresh_lock);
  return m_recording;
}

void KeyFilter::StopAndClear() {
  std::lock_guard refresh(m_refresh_lock);
  m_monitor.Stop();
  m_monitor.SetRecorder(nullptr);
  // Capture-all is reset only when a recording was running; the exchange clears the flag in the
  // same step.
  if (std::exchange(m_recording, false)) m_source->SetCaptureAll(false);
  m_table_keys.clear();
  ClearTable();
  TraceTable({});
  // After the monitor is stopped, so no key it handles can go down again behind the release.
  m_vhidev.ReleaseAll();
}

void KeyFilter::ClearTable() {
  m_source->SetKeyTable({});
  std::lock_guard lock(m_key_map_lock);
  m_key_map.clear();
}

void KeyFilter::TraceTable(const std::vector<int>& keys) {
  if (!m_trace) return;
  // Each key code is narrowed to one byte for the trace record.
  std::vector<std::uint8_t> codes(keys.begin(), keys.end());
  m_trace->Record(m_enabled ? "table" : "table-off", codes.data(), codes.size(), true);
}

std::optional<KeyAssignmentRow> KeyFilter::Lookup(int key_code) const {
  std::lock_guard lock(m_key_map_lock);
  const auto it = m_key_map.find(key_code);
  if (it == m_key_map.end()) return std::nullopt;
  return it->second;
}
