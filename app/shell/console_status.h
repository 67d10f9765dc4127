// ConsoleStatus: the console front end. Until the main window's start-up is
// complete it is what the start-up steps report to (the device-status list,
// the layout's view, the connection host beside the window, the worker
// queue), and it tells the user in plain lines on a console what was
// configured, opened and found, as the shared state shows it. The main window
// replaces it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "device/connection_host.h"
#include "keys/keyboard_layout.h"
#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "shell/configuration.h"
#include "shell/device_list_sink.h"
#include "state/job_code.h"
#include "state/shared_state.h"

class ConsoleStatus final : public DeviceListSink,
                            public LayoutView,
                            public ConnectionHost,
                            public WorkerJobSink {
 public:
  // `config` is read when reporting, so it may still be empty here.
  ConsoleStatus(std::ostream& out, const Configuration& config, const SharedState& state);

  // One line, flushed at once: whoever reads the console sees it even when
  // the process is later ended without unwinding.
  void Say(const std::string& line);

  // After the layout load of the start-up model: its keys, modes and pages,
  // and the profile database it opened (or set aside and replaced), or why
  // either could not be.
  void ReportLayout(const KeyboardLayout& layout, const LayoutLoadResult& result);
  void ReportDatabase(const LayoutLoadResult& result, const std::string& path,
                      const std::string& set_aside);
  // After each refresh and connection step: the configured modes found and
  // the keyboard that receives commands. Prints only when that picture
  // changed, so the burst of notices one plug-in sends reads as one event.
  void ReportDevices(const std::vector<bool>& modes_present,
                     std::optional<std::uint16_t> firmware_version);

  // True once when a notice asked for a refresh since the last call.
  bool TakeRefreshRequest();

  // DeviceListSink.
  void AddDevice(const std::string& name, int a, int b, int device_type, bool unavailable) override;

  // LayoutView: there are no pictures without the window.
  void SetTabItemVisible(TabItem item, bool visible) override;
  void SetLightSliderMaxima(int brightness_max, int speed_max) override;
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage) override { return nullptr; }

  // WorkerJobSink: a refresh a notice asked for, noted with that notice.
  // Jobs other than the refreshes (the page reload and the update steps)
  // need the pages and the worker, and wait for the window.
  void EnqueueJob(JobCode code) override;

  // ConnectionHost.
  void ResetDeviceStatus() override {}
  void SetDevicePresent(int) override {}
  void ShowDeviceTabs() override {}
  void ShowRestoreButton() override {}
  void ShowNotConnected() override { m_shown_connected = false; }
  void ShowConnected() override { m_shown_connected = true; }

 private:
  std::string ModelName(int device_type) const;
  const KeyboardMode* ModeOf(int device_type, int connection_mode) const;
  std::vector<std::string> DeviceLines(const std::vector<bool>& modes_present,
                                       std::optional<std::uint16_t> firmware_version) const;

  std::ostream& m_out;
  const Configuration& m_config;
  const SharedState& m_state;
  std::set<TabItem> m_visible_tabs;
  int m_brightness_max = 0;
  int m_speed_max = 0;

  bool m_refresh_requested = false;
  bool m_shown_connected = false;
  std::string m_pending_notice;
  std::vector<std::string> m_last_devices;
  bool m_devices_reported = false;
};
