// The uhid bridge: device creation, the serving loop and report replies.
#include "sim/uhid_bridge.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "device/reports.h"
#include "platform/hid_backend.h"

namespace {

// A vendor collection with 64-byte input and output reports and a 7-byte feature
// report, no report ids; `usage` tells the vendor interface (1) from the stream one (3).
std::vector<std::uint8_t> Descriptor(std::uint8_t usage) {
  return {0x06, 0x01,  0xFF,  // usage page 0xFF01
          0x09, usage,        // usage
          0xA1, 0x01,         // collection (application)
          0x15, 0x00,  0x26, 0xFF, 0x00, 0x75, 0x08,
          0x95, 0x40,  0x09, 0x01, 0x81, 0x02,  // input, 64 bytes
          0x95, 0x40,  0x09, 0x01, 0x91, 0x02,  // output, 64 bytes
          0x95, 0x07,  0x09, 0x01, 0xB1, 0x02,  // feature, 7 bytes
          0xC0};
}

// Success means the whole uhid_event went out in one write; a short write or an error gives false.
// The destroy events and the report replies ignore this result and carry on.
bool WriteEvent(int fd, const uhid_event& ev) {
  return write(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

// `phys` names the keyboard, as a USB path does: its two devices share it up
// to "/input".
int CreateDevice(std::uint16_t vendor_id, std::uint16_t product_id, std::uint8_t usage,
                 const char* name, const std::string& phys, std::string& error) {
  // Each call opens its own /dev/uhid descriptor, because one descriptor carries one created
  // device. The returned descriptor must stay open for as long as that device should exist.
  const int fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
    return -1;
  }
  uhid_event ev{};
  ev.type = UHID_CREATE2;
  // snprintf bounded by the field size cuts an overlong name or phys and still NUL-terminates it,
  // so the kernel never reads past the field.
  std::snprintf(reinterpret_cast<char*>(ev.u.create2.name), sizeof ev.u.create2.name, "%s", name);
  std::snprintf(reinterpret_cast<char*>(ev.u.create2.phys), sizeof ev.u.create2.phys, "%s",
                phys.c_str());
  const std::vector<std::uint8_t> rd = Descriptor(usage);
  // Only the descriptor's own bytes are copied. rd_size on the next line tells the kernel how much
  // of rd_data counts.
  std::memcpy(ev.u.create2.rd_data, rd.data(), rd.size());
  ev.u.create2.rd_size = static_cast<std::uint16_t>(rd.size());
  ev.u.create2.bus = 0x03;  // USB, so the HID_ID in the syspath reads 0003:VVVV:PPPP
  ev.u.create2.vendor = vendor_id;
  ev.u.create2.product = product_id;
  ev.u.create2.version = 0x0100;
  // The descriptor is closed here on failure, so callers only need to check for -1 and never close
  // anything themselves.
  if (!WriteEvent(fd, ev)) {
    error = std::string("UHID_CREATE2 failed: ") + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<UhidBridge> UhidBridge::Create(std::uint16_t vendor_id, std::uint16_t product_id,
                                               SimFamily family, std::string& error) {
  // The process id plus this per-process atomic counter give each bridge its own phys, even when
  // bridges are created from several threads. For example, the second bridge in process 4242 gets
  // "tervane-sim-4242-2/input0" and "tervane-sim-4242-2/input3".
  static std::atomic<int> bridges{0};
  const std::string phys =
      "tervane-sim-" + std::to_string(getpid()) + "-" + std::to_string(++bridges);
  const int main_fd =
      CreateDevice(vendor_id, product_id, kVendorUsage, "Tervane sim", phys + "/input0", error);
  if (main_fd < 0) return nullptr;
  // If the stream device cannot be created, the vendor device's descriptor is closed before
  // returning. A failed Create therefore leaves no half-built keyboard behind.
  const int aux_fd = CreateDevice(vendor_id, product_id, kVirtualAuxUsage, "Tervane sim stream",
                                  phys + "/input3", error);
  if (aux_fd < 0) {
    close(main_fd);
    return nullptr;
  }
  // The eventfd only exists to wake Run's poll when the bridge is destroyed; nothing else is ever
  // written to it.
  const int stop_fd = eventfd(0, EFD_CLOEXEC);
  if (stop_fd < 0) {
    error = "eventfd failed";
    close(main_fd);
    close(aux_fd);
    return nullptr;
  }
  return std::unique_ptr<UhidBridge>(new UhidBridge(main_fd, aux_fd, stop_fd, family));
}

UhidBridge::UhidBridge(int main_fd, int aux_fd, int stop_fd, SimFamily family)
    : m_main_fd(main_fd), m_aux_fd(aux_fd), m_stop_fd(stop_fd), m_firmware(family) {
  // The thread is started in the constructor body, so the descriptors and firmware that Run
  // touches right away are already initialised.
  m_thread = std::thread([this] { Run(); });
}

UhidBridge::~UhidBridge() {
  // The order matters: signal the eventfd, join so that Serve can no longer be reading or
  // replying, and only then destroy and close the devices. Closing first would leave Run polling
  // descriptors that are already closed.
  const std::uint64_t one = 1;
  if (write(m_stop_fd, &one, sizeof one) < 0) std::perror("uhid bridge stop");
  m_thread.join();
  for (int fd : {m_main_fd, m_aux_fd}) {
    uhid_event ev{};
    ev.type = UHID_DESTROY;
    WriteEvent(fd, ev);
    close(fd);
  }
  close(m_stop_fd);
}

KeyboardState UhidBridge::GetState() const {
  std::lock_guard<std::mutex> lock(m_firmware_lock);
  return m_firmware.State();
}

KeyboardState UhidBridge::WaitForState(const std::function<bool(const KeyboardState&)>& reached,
                                       std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_firmware_lock);
  // The predicate is checked before waiting, after each notify and after spurious wakeups. The
  // state is returned whether it was reached or the timeout ran out, so the caller must test it
  // again.
  m_firmware_changed.wait_for(lock, timeout, [&] { return reached(m_firmware.State()); });
  return m_firmware.State();
}

void UhidBridge::SetReadBehaviour(ReadBehaviour behaviour) {
  std::lock_guard<std::mutex> lock(m_firmware_lock);
  m_firmware.SetReadBehaviour(behaviour);
}

void UhidBridge::SetFirmwareVersion(std::uint16_t version) {
  std::lock_guard<std::mutex> lock(m_firmware_lock);
  // The version is written straight into the firmware state under the same lock Serve takes, so
  // the next reply or GetState sees it.
  m_firmware.State().firmware_version = version;
}

void UhidBridge::Run() {
  for (;;) {
    pollfd fds[3] = {{m_main_fd, POLLIN, 0}, {m_aux_fd, POLLIN, 0}, {m_stop_fd, POLLIN, 0}};
    // An interrupted poll is simply retried. Any other poll error ends the thread, and the devices
    // stay in place but get no more replies.
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop request is checked before serving, so reports still pending when destruction starts
    // are dropped rather than handled.
    if (fds[2].revents != 0) return;
    if (fds[0].revents & POLLIN) Serve(m_main_fd, false);
    if (fds[1].revents & POLLIN) Serve(m_aux_fd, true);
  }
}

void UhidBridge::Serve(int fd, bool aux) {
  uhid_event ev{};
  // A failed or empty read just returns; the next POLLIN brings the loop back here.
  if (read(fd, &ev, sizeof ev) <= 0) return;
  std::lock_guard<std::mutex> lock(m_firmware_lock);
  // Waiters check again once the lock is released at the end of this report.
  m_firmware_changed.notify_all();
  switch (ev.type) {
    case UHID_OUTPUT:
      m_firmware.HandleOutput(ev.u.output.data, ev.u.output.size, aux);
      break;
    case UHID_SET_REPORT: {
      const std::uint32_t id = ev.u.set_report.id;
      // Only feature SET_REPORTs reach the firmware. Every SET_REPORT, of whatever type, still
      // gets a reply with the request's id and err 0.
      if (ev.u.set_report.rtype == UHID_FEATURE_REPORT) {
        m_firmware.HandleSetFeature(ev.u.set_report.data, ev.u.set_report.size);
      }
      uhid_event reply{};
      reply.type = UHID_SET_REPORT_REPLY;
      reply.u.set_report_reply.id = id;
      reply.u.set_report_reply.err = 0;
      WriteEvent(fd, reply);
      break;
    }
    case UHID_GET_REPORT: {
      uhid_event reply{};
      reply.type = UHID_GET_REPORT_REPLY;
      reply.u.get_report_reply.id = ev.u.get_report.id;
      // The first byte holds the requested report number and the rest start at zero.
      // HandleGetFeature fills the buffer and returns a length, or a negative value when it has no
      // answer.
      std::uint8_t data[kFeatureReportSize] = {ev.u.get_report.rnum};
      const int n = ev.u.get_report.rtype == UHID_FEATURE_REPORT
                        ? m_firmware.HandleGetFeature(data, sizeof data)
                        : -1;
      // A negative length, including every non-feature GET_REPORT, is answered with EIO instead of
      // data.
      if (n < 0) {
        reply.u.get_report_reply.err = EIO;
      } else {
        reply.u.get_report_reply.size = static_cast<std::uint16_t>(n);
        std::memcpy(reply.u.get_report_reply.data, data, static_cast<std::size_t>(n));
      }
      WriteEvent(fd, reply);
      break;
    }
    default:
      break;  // start, stop, open, close
  }
}
