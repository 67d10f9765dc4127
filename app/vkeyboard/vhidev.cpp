// VHidev's report state and writes; the real device behind the process-wide instance is a uinput
// device that turns the frames into evdev events.
#include "vkeyboard/vhidev.h"

#include <cstdio>
#include <string>

#include "platform/input_event_sink.h"
#include "vkeyboard/consumer_usage.h"
#include "vkeyboard/uinput_hid_device.h"

namespace {

// A failure returns null, which Open turns into false; the error text is printed to stderr.
std::unique_ptr<VirtualHidDevice> OpenUinputHidDevice(const std::string& product) {
  const std::string name = product + " virtual input";
  std::string error;
  std::unique_ptr<InputEventSink> sink = OpenUinputSink(name, error);
  if (!sink) {
    std::fprintf(stderr, "virtual keyboard: %s\n", error.c_str());
    return nullptr;
  }
  return std::make_unique<UinputHidDevice>(std::move(sink));
}

}  // namespace

VHidev& VHidev::GetInstance() {
  // The lambda reads the instance's product name only when Open calls it. A name set with
  // SetProductName after GetInstance but before Open is therefore the name the device gets.
  static VHidev instance([] { return OpenUinputHidDevice(instance.ProductName()); });
  return instance;
}

void VHidev::SetProductName(std::string name) {
  // An empty name is ignored and the previous name stays.
  if (name.empty()) return;
  std::lock_guard lock(m_name_lock);
  m_product_name = std::move(name);
}

std::string VHidev::ProductName() const {
  std::lock_guard lock(m_name_lock);
  return m_product_name;
}

VHidev::VHidev(DeviceOpener opener) : m_opener(std::move(opener)) {}

bool VHidev::Open() {
  std::lock_guard lock(m_write_lock);
  // The old device is destroyed before the opener runs, so the old device and the new one never
  // exist together.
  m_device.reset();
  m_key_report.fill(0);
  m_mouse_report.fill(0);
  // The opener runs under m_write_lock, so no report or forwarded event can be written while the
  // device is being replaced.
  m_device = m_opener();
  return m_device != nullptr;
}

bool VHidev::EnsureOpen() {
  {
    std::lock_guard lock(m_write_lock);
    if (m_device) return true;
  }
  return Open();
}

bool VHidev::IsOpen() const {
  std::lock_guard lock(m_write_lock);
  return m_device != nullptr;
}

bool VHidev::Send(std::span<const std::uint8_t> data, std::uint8_t report_id) {
  std::lock_guard lock(m_write_lock);
  return SendLocked(data, report_id);
}

// The caller must hold m_write_lock. Key and MouseButton rely on this so that changing a report
// and sending it form one step.
bool VHidev::SendLocked(std::span<const std::uint8_t> data, std::uint8_t report_id) {
  if (!m_device) return false;
  return m_device->Write(BuildVhidevFrame(data, report_id));
}

bool VHidev::ReleaseAll() {
  std::lock_guard lock(m_write_lock);
  m_key_report.fill(0);
  m_mouse_report.fill(0);
  constexpr std::array<std::uint8_t, kConsumerReportSize> kNoUsage{};
  constexpr std::array<std::uint8_t, kSpareReportSize> kSpare{};
  // Every report is sent even after an earlier write fails; ok is true only when all four writes
  // succeed.
  bool ok = SendLocked(m_key_report, kKeyReportId);
  ok = SendLocked(m_mouse_report, kMouseReportId) && ok;
  ok = SendLocked(kNoUsage, kConsumerReportId) && ok;
  return SendLocked(kSpare, kSpareReportId) && ok;
}

bool VHidev::Key(int usage, bool pressed) {
  // Usages 0-255 fill bytes 1 to 32 of the key report, after the leading zero byte. For example,
  // usage 44 sets bit 4 of byte 1 + 5 = 6.
  if (usage < 0 || usage > 255) return false;
  std::lock_guard lock(m_write_lock);
  std::uint8_t& byte = m_key_report[1 + (usage >> 3)];
  const auto bit = static_cast<std::uint8_t>(1u << (usage & 7));
  byte = pressed ? (byte | bit) : (byte & ~bit);
  return SendLocked(m_key_report, kKeyReportId);
}

bool VHidev::MouseButton(int bit, bool pressed) {
  std::lock_guard lock(m_write_lock);
  // A bit outside the range changes nothing, but the unchanged mouse report is still sent.
  if (bit >= 0 && bit < kMouseButtonBits) {
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    m_mouse_report[0] = pressed ? (m_mouse_report[0] | mask) : (m_mouse_report[0] & ~mask);
  }
  return SendLocked(m_mouse_report, kMouseReportId);
}

bool VHidev::Consumer(int code, bool pressed) {
  // A release always sends usage 0, whatever `code` is, so it ends whichever consumer usage was
  // down. The usage is stored low byte first: for example, 0x00E9 becomes bytes E9 00.
  const int usage = pressed ? ConsumerUsageOfCode(code) : 0;
  const std::array<std::uint8_t, kConsumerReportSize> report = {
      static_cast<std::uint8_t>(usage & 0xFF), static_cast<std::uint8_t>(usage >> 8)};
  return Send(report, kConsumerReportId);
}

bool VHidev::Forward(std::span<const InputEvent> events) {
  std::lock_guard lock(m_write_lock);
  // Forwarding uses the same lock as the report writes, so passed-through events never fall inside
  // a report write.
  if (!m_device) return false;
  return m_device->Forward(events);
}

int VHidev::LightsFd() const {
  std::lock_guard lock(m_write_lock);
  return m_device ? m_device->LightsFd() : -1;
}

std::vector<InputEvent> VHidev::TakeLights() {
  std::lock_guard lock(m_write_lock);
  if (!m_device) return {};
  return m_device->TakeLights();
}
