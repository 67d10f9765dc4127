// Refreshing the filter in the order that never lets the monitor see a half-built table.
#include "vkeyboard/key_filter.h"

KeyFilter& KeyFilter::GetInstance() {
  static KeyFilter instance(MakeEvdevKeySource(VHidev::GetInstance()), VHidev::GetInstance());
  return instance;
}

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
  // Stopped before the release, so no key the monitor is handling can go down again behind it.
  m_monitor.Stop();
  m_vhidev.ReleaseAll();
  ClearTable();

  std::vector<KeyAssignmentRow> rows;
  store.GetKeyAssignments(profile, fn_layer, rows);
  KeyFilterTable table = BuildKeyFilterTable(rows);
  TraceTable(table.keys);
  if (!m_enabled || table.Empty()) return 0;
  {
    std::lock_guard lock(m_key_map_lock);
    m_key_map = std::move(table.key_map);
  }
  m_source->SetKeyTable(table.keys);
  m_monitor.Stop();
  m_source->Start();
  m_monitor.Start();
  return static_cast<int>(table.keys.size());
}

void KeyFilter::StopAndClear() {
  std::lock_guard refresh(m_refresh_lock);
  m_monitor.Stop();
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
  std::vector<std::uint8_t> codes(keys.begin(), keys.end());
  m_trace->Record(m_enabled ? "table" : "table-off", codes.data(), codes.size(), true);
}

std::optional<KeyAssignmentRow> KeyFilter::Lookup(int key_code) const {
  std::lock_guard lock(m_key_map_lock);
  const auto it = m_key_map.find(key_code);
  if (it == m_key_map.end()) return std::nullopt;
  return it->second;
}
