// Writing the report trace.
#include "device/hid_trace.h"

#include <cstdlib>

std::unique_ptr<HidTrace> HidTrace::FromEnvironment(const Clock& clock) {
  return FromEnvironment("TERVANE_HID_TRACE", clock);
}

// An unset or empty variable gives null, which the device manager takes as tracing off.
std::unique_ptr<HidTrace> HidTrace::FromEnvironment(const char* variable, const Clock& clock) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') return nullptr;
  return Open(path, clock);
}

std::unique_ptr<HidTrace> HidTrace::Open(const std::string& path, const Clock& clock) {
  // The file is opened for appending, so each run adds to an existing file rather than replacing
  // it.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "a"));
  if (!file) return nullptr;
  return std::unique_ptr<HidTrace>(new HidTrace(std::move(file), clock));
}

HidTrace::HidTrace(std::unique_ptr<std::FILE, FileCloser> file, const Clock& clock)
    : m_clock(clock), m_start(clock.Now()), m_file(std::move(file)) {}

// Milliseconds get three decimals, and each byte gets two lower-case hex digits with no spaces:
// 12.5 ms, "write" and bytes 04 AB give "12.500 write 04ab".
std::string HidTrace::FormatLine(double ms, const std::string& op, const std::uint8_t* data,
                                 std::size_t length) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f", ms);
  std::string line = stamp;
  line += ' ';
  line += op;
  line += ' ';
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < length; ++i) {
    line += kDigits[data[i] >> 4];
    line += kDigits[data[i] & 0x0F];
  }
  return line;
}

void HidTrace::Record(const char* op, const std::uint8_t* data, std::size_t length, bool ok) {
  // Time counts from the trace's creation: microseconds divided by 1000.
  const double ms = static_cast<double>((m_clock.Now() - m_start).count()) / 1000.0;
  std::string name = op;
  if (!ok) name += "-failed";
  const std::string line = FormatLine(ms, name, data, length) + "\n";
  // Only the file write is locked. Each line is flushed so that it reaches the file before the
  // next transfer is traced.
  std::lock_guard<std::mutex> lock(m_file_lock);
  std::fputs(line.c_str(), m_file.get());
  std::fflush(m_file.get());
}

void HidTrace::RecordActive(std::uint16_t vendor_id, std::uint16_t product_id) {
  // Each id is written high byte first, so vendor 0x1234 and product 0x5678 appear as 12345678.
  const std::uint8_t ids[] = {
      static_cast<std::uint8_t>(vendor_id >> 8), static_cast<std::uint8_t>(vendor_id & 0xFF),
      static_cast<std::uint8_t>(product_id >> 8), static_cast<std::uint8_t>(product_id & 0xFF)};
  Record(kActive, ids, sizeof ids, true);
}
