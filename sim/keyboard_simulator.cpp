// Simulated keyboards, their interfaces and handles, and the report log.
#include "sim/keyboard_simulator.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "device/command_family.h"

namespace {

// Interfaces given to any keyboard added without its own list. The 0x0001/0x0006 pair is the
// standard HID generic-desktop keyboard usage.
std::vector<SimInterface> DefaultInterfaces() {
  return {
      {kVendorUsagePage, kVendorUsage, 0},
      {0x0001, 0x0006, 1},
      {kVendorUsagePage, 2, 2},
      {kVendorUsagePage, kVendorUsage, kAuxInterfaceNumber},
  };
}

// Keyboard 0, interface 2 becomes "sim:0:2". Open parses the same format back.
std::string PathOf(int keyboard, int interface_number) {
  char path[64];
  std::snprintf(path, sizeof path, "sim:%d:%d", keyboard, interface_number);
  return path;
}

// A sysfs path of the form udev reports for a HID interface's hidraw node.
std::string SyspathOf(int keyboard, const SimKeyboardConfig& config, int interface_number) {
  // Keyboard 1, interface 2 gives node 18, printed as ".0012" in hex and as "hidraw18" in decimal.
  // Nodes stay distinct only while interface numbers are below 16.
  const int node = keyboard * 16 + interface_number;
  char path[96];
  std::snprintf(path, sizeof path, "/sys/devices/virtual/sim/0003:%04X:%04X.%04X/hidraw/hidraw%d",
                config.vendor_id, config.product_id, node, node);
  return path;
}

}  // namespace

// Keeps the generation current at Open. Transfer compares it with the keyboard's own, so an unplug
// kills the handle for good.
class SimHandle final : public HidHandle {
 public:
  SimHandle(KeyboardSimulator& sim, int keyboard, int interface_number, int generation)
      : m_sim(sim), m_keyboard(keyboard), m_interface(interface_number), m_generation(generation) {}

  int Write(const std::uint8_t* data, std::size_t length) override {
    // Run takes a writable pointer that reaches the firmware and the log. The copy keeps the
    // caller's const buffer untouched.
    std::vector<std::uint8_t> copy(data, data + length);
    return Run(SimOp::kWrite, copy.data(), length);
  }
  int SendFeatureReport(const std::uint8_t* data, std::size_t length) override {
    std::vector<std::uint8_t> copy(data, data + length);
    return Run(SimOp::kSetFeature, copy.data(), length);
  }
  // No copy here: the firmware writes the reply straight into the caller's buffer.
  int GetFeatureReport(std::uint8_t* data, std::size_t length) override {
    return Run(SimOp::kGetFeature, data, length);
  }
  std::size_t OutputReportLength() const override { return m_sim.OutputReportLength(m_keyboard); }
  std::string LastError() const override { return m_error; }

 private:
  int Run(SimOp op, std::uint8_t* data, std::size_t length) {
    const int result = m_sim.Transfer(m_keyboard, m_interface, m_generation, op, data, length);
    // Set on every call, so a success clears the error an earlier failure left.
    m_error = result < 0 ? "No such device\r\n" : "";
    return result;
  }

  KeyboardSimulator& m_sim;
  int m_keyboard;
  int m_interface;
  int m_generation;
  std::string m_error;
};

KeyboardSimulator::KeyboardSimulator(Clock& clock) : m_clock(clock) {}

// The returned index is the keyboard's number in every other call and in its paths.
int KeyboardSimulator::AddKeyboard(const SimKeyboardConfig& config) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  auto keyboard = std::unique_ptr<Keyboard>(new Keyboard{config, KeyboardFirmware(config.family)});
  if (keyboard->config.interfaces.empty()) keyboard->config.interfaces = DefaultInterfaces();
  m_keyboards.push_back(std::move(keyboard));
  return static_cast<int>(m_keyboards.size()) - 1;
}

void KeyboardSimulator::AddKeyboardsFor(const std::vector<DeviceFilter>& filters) {
  std::set<int> types;
  for (const DeviceFilter& f : filters) {
    const CommandFamily family = CommandFamilyOf(f.device_type);
    // Skips device types with no command family, and any type already seen, so each type yields at
    // most one keyboard. AddKeyboard takes the lock itself.
    if (family == CommandFamily::kNone || !types.insert(f.device_type).second) continue;
    SimKeyboardConfig config;
    config.vendor_id = static_cast<std::uint16_t>(f.vendor_id);
    config.product_id = static_cast<std::uint16_t>(f.product_id);
    // Every family other than kFamily1 is simulated as kFamily2.
    config.family = family == CommandFamily::kFamily1 ? SimFamily::kFamily1 : SimFamily::kFamily2;
    AddKeyboard(config);
  }
}

void KeyboardSimulator::SetPlugged(int keyboard, bool plugged) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  SetPluggedLocked(*m_keyboards.at(keyboard), plugged);
}

// The caller holds the lock. The generation rises only on a plugged-to-unplugged change, and any
// UnplugAfter countdown is cancelled.
void KeyboardSimulator::SetPluggedLocked(Keyboard& k, bool plugged) {
  if (k.plugged && !plugged) ++k.generation;
  k.plugged = plugged;
  k.transfers_until_unplug = -1;
}

// Keyboards already in the requested state produce no notices. Each keyboard that changes gives
// one arrival or removal per interface.
std::vector<DeviceNotice> KeyboardSimulator::SetAllPlugged(bool plugged) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  std::vector<DeviceNotice> notices;
  for (std::size_t i = 0; i < m_keyboards.size(); ++i) {
    Keyboard& k = *m_keyboards[i];
    if (k.plugged == plugged) continue;
    SetPluggedLocked(k, plugged);
    for (const SimInterface& itf : k.config.interfaces) {
      notices.push_back(
          {plugged ? NoticeKind::kArrival : NoticeKind::kRemoval,
           NoticePathFromSyspath(SyspathOf(static_cast<int>(i), k.config, itf.interface_number))});
    }
  }
  return notices;
}

// With 2, the first two reachable transfers count it down to 0. The third then unplugs the
// keyboard and fails with −1. The value −1 means no countdown; 0 fails the very next transfer.
void KeyboardSimulator::UnplugAfter(int keyboard, int transfers) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  m_keyboards.at(keyboard)->transfers_until_unplug = transfers;
}

void KeyboardSimulator::SetReadBehaviour(int keyboard, ReadBehaviour behaviour) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  m_keyboards.at(keyboard)->firmware.SetReadBehaviour(behaviour);
}

void KeyboardSimulator::SetFirmwareVersion(int keyboard, std::uint16_t version) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  m_keyboards.at(keyboard)->firmware.State().firmware_version = version;
}

KeyboardState KeyboardSimulator::GetState(int keyboard) const {
  std::lock_guard<std::mutex> lock(m_state_lock);
  return m_keyboards.at(keyboard)->firmware.State();
}

std::vector<SimReport> KeyboardSimulator::GetLog() const {
  std::lock_guard<std::mutex> lock(m_state_lock);
  return {m_log.begin(), m_log.end()};
}

void KeyboardSimulator::ClearLog() {
  std::lock_guard<std::mutex> lock(m_state_lock);
  m_log.clear();
}

// A vendor or product id of 0 matches any. Unplugged keyboards are left out, and every interface
// of a match is listed, all sharing one physical_device.
std::vector<HidDeviceInfo> KeyboardSimulator::Enumerate(std::uint16_t vendor_id,
                                                        std::uint16_t product_id) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  std::vector<HidDeviceInfo> result;
  for (std::size_t i = 0; i < m_keyboards.size(); ++i) {
    const Keyboard& k = *m_keyboards[i];
    if (!k.plugged) continue;
    if ((vendor_id != 0 && vendor_id != k.config.vendor_id) ||
        (product_id != 0 && product_id != k.config.product_id)) {
      continue;
    }
    for (const SimInterface& itf : k.config.interfaces) {
      HidDeviceInfo info;
      info.path = PathOf(static_cast<int>(i), itf.interface_number);
      info.vendor_id = k.config.vendor_id;
      info.product_id = k.config.product_id;
      info.release_number = k.config.release_number;
      info.usage_page = itf.usage_page;
      info.usage = itf.usage;
      info.interface_number = itf.interface_number;
      info.bus_type = kBusUsb;
      info.physical_device = "sim:" + std::to_string(i);
      result.push_back(info);
    }
  }
  return result;
}

// Fails on a path not in PathOf's form, on an index out of range, or on an unplugged keyboard.
// Otherwise the handle takes the current generation.
std::unique_ptr<HidHandle> KeyboardSimulator::Open(const std::string& path) {
  int keyboard = -1;
  int interface_number = -1;
  if (std::sscanf(path.c_str(), "sim:%d:%d", &keyboard, &interface_number) != 2) return nullptr;
  std::lock_guard<std::mutex> lock(m_state_lock);
  if (keyboard < 0 || keyboard >= static_cast<int>(m_keyboards.size())) return nullptr;
  const Keyboard& k = *m_keyboards[keyboard];
  if (!k.plugged) return nullptr;
  return std::make_unique<SimHandle>(*this, keyboard, interface_number, k.generation);
}

std::size_t KeyboardSimulator::OutputReportLength(int keyboard) const {
  std::lock_guard<std::mutex> lock(m_state_lock);
  return m_keyboards.at(keyboard)->config.output_report_length;
}

int KeyboardSimulator::Transfer(int keyboard, int interface_number, int generation, SimOp op,
                                std::uint8_t* data, std::size_t length) {
  std::lock_guard<std::mutex> lock(m_state_lock);
  Keyboard& k = *m_keyboards.at(keyboard);
  // A countdown that has reached 0 unplugs the keyboard before the reachability check, so this
  // transfer already fails.
  if (k.plugged && k.transfers_until_unplug == 0) {
    k.plugged = false;
    ++k.generation;
    k.transfers_until_unplug = -1;
  }
  // A handle opened before an unplug stays dead after a replug.
  const bool reachable = k.plugged && generation == k.generation;
  // The attempt is logged even when the device is unreachable; ok then records the failure.
  SimReport entry{m_clock.Now(), keyboard, interface_number, op, {}, reachable};
  int result = -1;
  if (reachable) {
    // Only reachable transfers count down.
    if (k.transfers_until_unplug > 0) --k.transfers_until_unplug;
    switch (op) {
      case SimOp::kWrite:
        k.firmware.HandleOutput(data, length, interface_number == kAuxInterfaceNumber);
        result = static_cast<int>(length);
        break;
      case SimOp::kSetFeature:
        k.firmware.HandleSetFeature(data, length);
        result = static_cast<int>(length);
        break;
      case SimOp::kGetFeature:
        result = k.firmware.HandleGetFeature(data, length);
        break;
    }
  }
  entry.ok = result >= 0;
  // Copied after the firmware ran, so a GetFeature entry holds the reply, logged at the requested
  // length.
  entry.bytes.assign(data, data + length);
  m_log.push_back(std::move(entry));
  // Only the newest kLogLimit entries are kept; the oldest is dropped first.
  if (m_log.size() > kLogLimit) m_log.pop_front();
  return result;
}
