// Device refresh, connection state and hot-plug notices.
#include "device/device_connection.h"

#include <cctype>

#include "device/command_family.h"

namespace {

// The service string is stored upper-case so that it can match the upper-cased paths
// IsBluetoothPath is given.
constexpr const char* kBleHidService = "00001812-0000-1000-8000-00805F9B34FB";
// The bus of a Bluetooth HID device, as NoticePathFromSyspath appends it.
constexpr const char* kBluetoothHidId = " HID_ID=0005:";

// Each char passes through unsigned char because std::toupper on a negative char value is
// undefined. Paths and patterns are both upper-cased, so matching ignores case.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

DeviceConnection::DeviceConnection(HidDeviceManager& manager, SharedState& state,
                                   ConnectionHost& host, WorkerJobSink& jobs)
    : m_manager(manager), m_state(state), m_host(host), m_jobs(jobs) {}

bool DeviceConnection::IsBluetoothPath(const std::string& upper_path) {
  return upper_path.find(kBleHidService) != std::string::npos ||
         upper_path.find(kBluetoothHidId) != std::string::npos;
}

std::vector<bool> DeviceConnection::GetModesPresent() const {
  std::lock_guard<std::mutex> lock(m_present_lock);
  return m_present;
}

// The refresh starts from not connected, with every handle closed, and then enumerates anew.
// Selected type 0 makes GetDevices return every record, and the cached active device is dropped so
// that the next send chooses again.
void DeviceConnection::RefreshDevices() {
  m_state.SetConnected(false);
  m_manager.CloseAll();
  m_manager.Enumerate();
  m_manager.SetReady(true);
  m_manager.SetSelectedDeviceType(0);
  m_manager.ForgetActiveDevice();

  std::vector<HidDeviceRecord> devices;
  m_manager.GetDevices(devices);
  m_host.ResetDeviceStatus();

  const std::vector<DeviceFilter> modes = m_manager.GetDeviceFilters();
  std::vector<bool> present(modes.size(), false);
  // A mode counts as present when an open record matches its ids, name and connection mode. Any
  // present mode sets the connected flag, so connected means at least one configured mode was
  // found.
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const DeviceFilter& mode = modes[i];
    if (m_manager.FindDevice(mode.vendor_id, mode.product_id, mode.product_name,
                             mode.connection_mode) < 0) {
      continue;
    }
    m_state.SetConnected(true);
    present[i] = true;
    m_host.SetDevicePresent(mode.device_type);
  }
  {
    // The whole vector is moved in under the lock, so OnDeviceChange never sees a half-built list.
    std::lock_guard<std::mutex> lock(m_present_lock);
    m_present = std::move(present);
  }
  // Attached rests on any open record, since the selected type is still 0 here, independent of the
  // per-mode presence above.
  m_attached = !devices.empty();
  m_state.SetAttached(m_attached);
}

void DeviceConnection::ApplyConnection() {
  if (m_attached) {
    // Commands go to a keyboard of the controller's device type (201 after
    // start-up), so they always reach a keyboard of the family they are built for.
    m_manager.SetSelectedDeviceType(m_state.DeviceType());
    m_manager.ForgetActiveDevice();
    m_state.SetConnectionMode(m_manager.GetConnectionMode());
  }
  const int device_type = m_state.DeviceType();
  // Types up to 299 get the device tabs. A family-2 type also gets its capability flags and the
  // restore button, whether or not a keyboard is attached.
  if (device_type <= 299) m_host.ShowDeviceTabs();
  if (CommandFamilyOf(device_type) == CommandFamily::kFamily2) {
    m_state.SetCapabilityFlags(kFamily2CapabilityFlags);
    m_host.ShowRestoreButton();
  }
  if (!m_attached) {
    m_host.ShowNotConnected();
    return;
  }
  const int mode = m_manager.GetConnectionMode();
  // In connection mode 1 or 2, an attached keyboard still shows as not connected unless the
  // refresh found a configured mode present.
  if ((mode == 1 || mode == 2) && !m_state.IsConnected()) {
    m_host.ShowNotConnected();
    return;
  }
  m_host.ShowConnected();
  m_jobs.EnqueueJob(JobCode::kFirmwareCheck);
  m_jobs.EnqueueJob(JobCode::kReloadSessions);
}

bool DeviceConnection::OnDeviceChange(const DeviceNotice& notice) {
  const std::string path = Upper(notice.path);
  // Bluetooth notices are ignored. The first filter whose pattern occurs in the path decides an
  // arrival. A removal is reported only for a mode the last refresh saw present; otherwise the
  // search moves on to later filters.
  if (IsBluetoothPath(path)) return false;
  const std::vector<DeviceFilter> modes = m_manager.GetDeviceFilters();
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const DeviceFilter& mode = modes[i];
    // An empty pattern is contained in every path; it names no device.
    if (mode.interface_pattern.empty()) continue;
    if (path.find(Upper(mode.interface_pattern)) == std::string::npos) continue;
    if (notice.kind == NoticeKind::kArrival) {
      // An arrival records the filter's device type, while a removal records its connection mode.
      m_state.SetLastNotice({NoticeKind::kArrival, mode.device_type});
      m_jobs.EnqueueJob(JobCode::kDeviceArrival);
      return true;
    }
    {
      // Tested and cleared in one step, so one removal is reported once.
      std::lock_guard<std::mutex> lock(m_present_lock);
      if (i >= m_present.size() || !m_present[i]) continue;
      m_present[i] = false;
    }
    m_state.SetLastNotice({NoticeKind::kRemoval, mode.connection_mode});
    m_jobs.EnqueueJob(JobCode::kDeviceRemoval);
    return false;
  }
  return false;
}
