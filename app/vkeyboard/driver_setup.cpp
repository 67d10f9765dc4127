// Ensure drivers. A virtual device that opens is kept open: on uinput every new device is a new
// keyboard for the desktop, so it is made once and not again for each check.
#include "vkeyboard/driver_setup.h"

#include <cstdio>
#include <filesystem>

namespace {
constexpr const char* kInstallScript = "install.sh";
constexpr const char* kElevate = "pkexec";
}  // namespace

DriverSetup::DriverSetup(VHidev& vhidev, KeyFilter& filter, ProcessRunner& runner,
                         std::string driver_folder)
    : m_vhidev(vhidev),
      m_filter(filter),
      m_runner(runner),
      m_driver_folder(std::move(driver_folder)) {}

std::string DriverSetup::DriverFolder(const std::string& program_folder) {
  return (std::filesystem::path(program_folder) / "driver").string();
}

std::string DriverSetup::IdArgument(const UsbId& id) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", id.vendor & 0xFFFF, id.product & 0xFFFF);
  return text;
}

std::string DriverSetup::InstallScript() const {
  return (std::filesystem::path(m_driver_folder) / kInstallScript).string();
}

std::vector<std::string> DriverSetup::InstallCommand(const std::vector<UsbId>& keyboards) const {
  std::vector<std::string> argv = {kElevate, InstallScript()};
  for (const UsbId& id : keyboards) argv.push_back(IdArgument(id));
  return argv;
}

bool DriverSetup::AccessGranted() {
  const bool device = m_vhidev.IsOpen() || m_vhidev.Open();
  return device && m_filter.CheckAccess() != NodeAccess::kDenied;
}

bool DriverSetup::Install(const std::vector<UsbId>& keyboards) {
  return AccessGranted() || RunInstall(keyboards);
}

bool DriverSetup::RunInstall(const std::vector<UsbId>& keyboards) {
  // An installed package grants access with its own system rules and ships no script: a copy of
  // the rules under /etc would outlive the package, so there is nothing to ask pkexec for.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(InstallScript(), ec)) return false;
  return m_runner.Run(InstallCommand(keyboards)) && m_vhidev.EnsureOpen();
}

bool DriverSetup::EnsureDrivers(const std::vector<UsbId>& keyboards, MonitorProxy* handler,
                                DriverHost& host) {
  m_filter.SetKeyboards(keyboards);
  if (!AccessGranted()) RunInstall(keyboards);
  if (m_vhidev.EnsureOpen()) {
    StartWith(handler);
    return true;
  }
  host.ShowDriverFailure(DriverFailureMessage{});
  host.EndProcess(0);
  return false;
}

bool DriverSetup::OpenWithoutInstall(const std::vector<UsbId>& keyboards, MonitorProxy* handler) {
  m_filter.SetKeyboards(keyboards);
  if (!m_vhidev.EnsureOpen()) {
    m_filter.SetEnabled(false);
    return false;
  }
  StartWith(handler);
  return true;
}

void DriverSetup::StartWith(MonitorProxy* handler) {
  m_vhidev.ReleaseAll();
  if (handler) m_filter.GetMonitor().RegisterProxy(handler);
}
