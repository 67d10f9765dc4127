// Enumeration, device choice and the paced, retried transfers of the device manager.
#include "device/hid_device_manager.h"

#include <algorithm>

namespace {

constexpr int kSlotTableReads = 4;
constexpr std::size_t kSlotBytesPerRead = 7;

}  // namespace

// An interface with no interface number, on the vendor usage page and with the virtual aux usage,
// is given the aux interface number and the vendor usage. Enumerate then files it with the stream
// interfaces.
HidDeviceInfo ApplyVirtualInterfaceRule(HidDeviceInfo info) {
  if (info.interface_number < 0 && info.usage_page == kVendorUsagePage &&
      info.usage == kVirtualAuxUsage) {
    info.interface_number = kAuxInterfaceNumber;
    info.usage = kVendorUsage;
  }
  return info;
}

HidDeviceManager::HidDeviceManager(std::unique_ptr<HidBackend> backend, Clock& clock)
    : m_backend(std::move(backend)), m_clock(clock), m_trace(HidTrace::FromEnvironment(clock)) {}

HidDeviceManager::~HidDeviceManager() = default;

void HidDeviceManager::AddDeviceFilter(int vendor_id, int product_id,
                                       const std::string& product_name, int device_type,
                                       int connection_mode, const std::string& interface_pattern) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  m_filters.push_back(
      {vendor_id, product_id, product_name, device_type, connection_mode, interface_pattern});
}

std::vector<DeviceFilter> HidDeviceManager::GetDeviceFilters() const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  return m_filters;
}

// Clearing the vectors releases every owned handle. m_active goes back to -1 so that no cached
// index points into the now empty records.
void HidDeviceManager::CloseAll() {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  // Closed whether or not the ready flag is set, so a second enumeration never
  // finds the handles of the first still open.
  m_ready = false;
  m_records.clear();
  m_aux.clear();
  m_active = -1;
}

// Returns the first filter with matching ids and no product name, or null when none accepts.
const DeviceFilter* HidDeviceManager::AcceptingFilter(const HidDeviceInfo& info) const {
  for (const DeviceFilter& f : m_filters) {
    // The enumeration reads no product name, so only filters without one accept.
    if (f.vendor_id == info.vendor_id && f.product_id == info.product_id &&
        f.product_name.empty()) {
      return &f;
    }
  }
  return nullptr;
}

// Lists every interface (ids 0, 0) and keeps those that a filter accepts, that open, and that sit
// on the vendor usage page and usage. It files them as aux interfaces or command records. A handle
// opened for an interface that fails the usage check is released at the end of its iteration.
// Nothing is cleared here, so calls without CloseAll in between append a second set.
void HidDeviceManager::Enumerate() {
  if (!m_backend || !m_backend->Available()) return;
  const std::vector<HidDeviceInfo> interfaces = m_backend->Enumerate(0, 0);
  std::lock_guard<std::mutex> lock(m_devices_lock);
  for (const HidDeviceInfo& info : interfaces) {
    const DeviceFilter* filter = AcceptingFilter(info);
    if (filter == nullptr) continue;
    std::unique_ptr<HidHandle> handle = m_backend->Open(info.path);
    if (!handle) continue;
    if (info.usage_page != kVendorUsagePage || info.usage != kVendorUsage) continue;
    if (info.interface_number == kAuxInterfaceNumber) {
      m_aux.push_back({info.physical_device, std::move(handle)});
      continue;
    }
    OpenRecord record;
    // The index is the record's position in m_records; FindDevice returns it and the active-device
    // choice caches it.
    record.info.index = static_cast<int>(m_records.size());
    record.info.vendor_id = info.vendor_id;
    record.info.product_id = info.product_id;
    // Paths longer than 1023 characters are cut.
    record.info.path = info.path.substr(0, 1023);
    record.info.release_number = info.release_number;
    // The first filter with these ids decides, also when a later one named a product.
    for (const DeviceFilter& f : m_filters) {
      if (f.vendor_id == info.vendor_id && f.product_id == info.product_id) {
        record.info.device_type = f.device_type;
        record.info.connection_mode = f.connection_mode;
        break;
      }
    }
    record.info.mode0 = record.info.connection_mode == 0;
    record.physical_device = info.physical_device;
    record.handle = std::move(handle);
    m_records.push_back(std::move(record));
  }
}

void HidDeviceManager::SetReady(bool ready) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  m_ready = ready;
}

bool HidDeviceManager::IsReady() const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  return m_ready;
}

bool HidDeviceManager::GetDevices(std::vector<HidDeviceRecord>& out) const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  out.clear();
  if (m_records.empty()) return false;
  for (const OpenRecord& r : m_records) {
    // Selected type 0 means every type. The return is true whenever records exist, even when none
    // is of the selected type and `out` stays empty.
    if (m_selected_type == 0 || r.info.device_type == m_selected_type) out.push_back(r.info);
  }
  return true;
}

int HidDeviceManager::FindDevice(int vendor_id, int product_id, const std::string& product_name,
                                 int connection_mode) const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  for (const OpenRecord& r : m_records) {
    if (r.info.vendor_id == vendor_id && r.info.product_id == product_id &&
        r.info.connection_mode == connection_mode &&
        (product_name.empty() || product_name == r.info.product_name)) {
      return r.info.index;
    }
  }
  return -1;
}

void HidDeviceManager::SetSelectedDeviceType(int device_type) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  m_selected_type = device_type;
}

int HidDeviceManager::GetSelectedDeviceType() const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  return m_selected_type;
}

void HidDeviceManager::ForgetActiveDevice() {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  m_active = -1;
}

// Modes outside 0..2 are ignored. Preference is 0, then 2, then 1: records of modes 1 and 2
// together give 2.
int HidDeviceManager::GetConnectionMode() const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  bool has[3] = {false, false, false};
  for (const OpenRecord& r : m_records) {
    if (m_selected_type != 0 && r.info.device_type != m_selected_type) continue;
    if (r.info.connection_mode >= 0 && r.info.connection_mode <= 2)
      has[r.info.connection_mode] = true;
  }
  if (has[0]) return 0;
  if (has[2]) return 2;
  if (has[1]) return 1;
  return -1;
}

// Once chosen, the index stays cached until ForgetActiveDevice or CloseAll. Otherwise modes are
// tried in the order 0, 1, 2, and within a mode the first record of the selected type wins. The
// trace notes each new choice.
int HidDeviceManager::ActiveIndexLocked() {
  if (m_active >= 0) return m_active;
  for (int mode : {0, 1, 2}) {
    for (const OpenRecord& r : m_records) {
      if ((m_selected_type == 0 || r.info.device_type == m_selected_type) &&
          r.info.connection_mode == mode) {
        m_active = r.info.index;
        if (m_trace) m_trace->RecordActive(r.info.vendor_id, r.info.product_id);
        return m_active;
      }
    }
  }
  return -1;
}

int HidDeviceManager::GetActiveDevice() {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  return ActiveIndexLocked();
}

bool HidDeviceManager::HasAuxInterface() const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  return !m_aux.empty();
}

// Returns null before SetReady(true) and after CloseAll, as the command handle does.
HidHandle* HidDeviceManager::AuxHandleLocked() {
  if (!m_ready) return nullptr;
  // The stream belongs to the interface 3 of the keyboard that receives the
  // commands; frames sent to another keyboard would light the wrong one. An
  // interface whose device is unknown matches nothing.
  const int index = ActiveIndexLocked();
  if (index < 0 || index >= static_cast<int>(m_records.size())) return nullptr;
  const std::string& device = m_records[index].physical_device;
  if (device.empty()) return nullptr;
  for (const AuxInterface& aux : m_aux) {
    if (aux.physical_device == device) return aux.handle.get();
  }
  return nullptr;
}

HidHandle* HidDeviceManager::ActiveHandleLocked() {
  if (!m_ready) return nullptr;
  const int index = ActiveIndexLocked();
  if (index < 0 || index >= static_cast<int>(m_records.size())) return nullptr;
  return m_records[index].handle.get();
}

// Keeps the handle's error text up to its first CR or LF: "timeout\r\ndetails" is stored as
// "timeout".
void HidDeviceManager::RememberError(const HidHandle& handle) {
  std::string text = handle.LastError();
  const std::size_t cut = text.find_first_of("\r\n");
  if (cut != std::string::npos) text.resize(cut);
  m_last_error = text;
}

// The report is copied to the front of a zeroed buffer whose length is the larger of the handle's
// output report length and kOutputReportSize, so a longer device report is padded with zeros. A
// write of 0 or less counts as failed.
int HidDeviceManager::WriteOnce(HidHandle& handle, const OutputReport& report, const char* op) {
  const std::size_t length = std::max(handle.OutputReportLength(), kOutputReportSize);
  std::vector<std::uint8_t> buffer(length, 0);
  std::copy(report.begin(), report.end(), buffer.begin());
  const int written = handle.Write(buffer.data(), buffer.size());
  if (m_trace) m_trace->Record(op, buffer.data(), buffer.size(), written > 0);
  if (written <= 0) RememberError(handle);
  return written;
}

// One retry follows after 10 ms. The lock is held through the pause, so other senders and a
// refresh wait rather than closing the handle between the two writes.
bool HidDeviceManager::SendReport(const OutputReport& report) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* handle = ActiveHandleLocked();
  if (handle == nullptr) return false;
  if (WriteOnce(*handle, report, HidTrace::kWrite) > 0) return true;
  m_clock.SleepMs(kWriteRetryMs);
  return WriteOnce(*handle, report, HidTrace::kWrite) > 0;
}

bool HidDeviceManager::SendAuxReport(const OutputReport& report) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* aux = AuxHandleLocked();
  if (aux == nullptr) return false;
  if (WriteOnce(*aux, report, HidTrace::kAuxWrite) > 0) return true;
  m_clock.SleepMs(kWriteRetryMs);
  // The result of the retry is not checked: once the aux handle exists, the answer is true.
  WriteOnce(*aux, report, HidTrace::kAuxWrite);
  return true;
}

bool HidDeviceManager::SendLongReport(const LongPayload& payload) {
  // Byte 0 carries the output report id and the payload follows from byte 1. A failed write is
  // retried once after 32 ms.
  OutputReport report{};
  report[0] = kOutputReportId;
  std::copy(payload.begin(), payload.end(), report.begin() + 1);
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* handle = ActiveHandleLocked();
  if (handle == nullptr) return false;
  if (WriteOnce(*handle, report, HidTrace::kWrite) > 0) return true;
  m_clock.SleepMs(kLongRetryMs);
  return WriteOnce(*handle, report, HidTrace::kWrite) > 0;
}

// The transfer is traced as ok when the result is 0 or more. A negative result also stores the
// error text.
int HidDeviceManager::SendFeatureLocked(HidHandle& handle, const FeatureReport& report) {
  const int result = handle.SendFeatureReport(report.data(), report.size());
  if (m_trace) m_trace->Record(HidTrace::kSetFeature, report.data(), report.size(), result >= 0);
  if (result < 0) RememberError(handle);
  return result;
}

// A result of 0 is traced as failed but stores no error text; only a negative result does.
int HidDeviceManager::GetFeatureLocked(HidHandle& handle, FeatureReport& buffer) {
  const int result = handle.GetFeatureReport(buffer.data(), buffer.size());
  if (m_trace) m_trace->Record(HidTrace::kGetFeature, buffer.data(), buffer.size(), result > 0);
  if (result < 0) RememberError(handle);
  return result;
}

bool HidDeviceManager::SendFeature(const FeatureReport& report) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* handle = ActiveHandleLocked();
  if (handle == nullptr) return false;
  // The 16 ms pause comes before the transfer, inside the lock, and the transfer's result is
  // dropped.
  m_clock.SleepMs(kFeaturePauseMs);
  SendFeatureLocked(*handle, report);
  return false;
}

bool HidDeviceManager::SendFeatureNow(const FeatureReport& report) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* handle = ActiveHandleLocked();
  if (handle == nullptr) return false;
  // There is no pause here, and the result is whether the transfer returned 0 or more.
  return SendFeatureLocked(*handle, report) >= 0;
}

// Sends the request once, then reads four times with a 16 ms pause before each read. A read that
// returns at least one byte copies its bytes after the first to offset i * 7 of the table, so the
// third read (i = 2) lands at byte 14. A read that returns nothing leaves its slice as it was. The
// result is true once the request went out, whatever the reads gave.
bool HidDeviceManager::ReadSlotTable(const FeatureReport& request, SlotTable& table) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* handle = ActiveHandleLocked();
  if (handle == nullptr) return false;
  if (SendFeatureLocked(*handle, request) < 0) return false;
  FeatureReport buffer = request;
  for (int i = 0; i < kSlotTableReads; ++i) {
    // The header is written again before each read, since an answered read replaces the buffer's
    // first bytes.
    buffer[0] = kFeatureReportId;
    buffer[1] = kCmdReadSlotTable;
    buffer[2] = kSlotTableSubcommand;
    m_clock.SleepMs(kFeaturePauseMs);
    if (GetFeatureLocked(*handle, buffer) >= 1) {
      std::copy(buffer.begin() + 1, buffer.end(), table.begin() + i * kSlotBytesPerRead);
    }
  }
  return true;
}

bool HidDeviceManager::ReadFirmwareVersion(std::uint16_t& version) {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  HidHandle* handle = ActiveHandleLocked();
  if (handle == nullptr) return false;
  // The sequence is pause, request, pause, read. One more read follows another pause when the
  // first gave no report with the feature report id.
  const FeatureReport request = MakeFeatureReport(kCmdReadFirmwareVersion);
  m_clock.SleepMs(kFeaturePauseMs);
  if (SendFeatureLocked(*handle, request) < 0) return false;
  FeatureReport reply = request;
  m_clock.SleepMs(kFeaturePauseMs);
  bool answered = GetFeatureLocked(*handle, reply) >= 1 && reply[0] == kFeatureReportId;
  if (!answered) {
    // A read that failed leaves the request in the buffer, which must not pass
    // for a version (it would read as 0xFD00).
    reply = request;
    m_clock.SleepMs(kFeaturePauseMs);
    answered = GetFeatureLocked(*handle, reply) >= 1 && reply[0] == kFeatureReportId;
  }
  if (!answered) return false;
  // The version is big-endian from reply bytes 1 and 2: 0x01 and 0x23 give 0x0123.
  version = static_cast<std::uint16_t>(reply[1] * 256 + reply[2]);
  return true;
}

// Only failed transfers write this text, so it stays in place through later successful transfers.
std::string HidDeviceManager::GetLastError() const {
  std::lock_guard<std::mutex> lock(m_devices_lock);
  return m_last_error;
}
