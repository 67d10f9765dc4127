// What a window that is only looked at (`--render-pages`, the page
// benchmarks) is given in place of the desktop: settings read as never
// stored (and never created), links, jobs, file choices and device rows that
// go nowhere, and a layout load that fills only the window's pictures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/device_filter_sink.h"
#include "keys/layout_view.h"
#include "pages/home/device_list_sink.h"
#include "pages/settings/settings_actions.h"
#include "platform/file_dialogs.h"
#include "platform/settings_file.h"
#include "platform/shell_open.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/keyboard_dlg.h"
#include "state/job_code.h"
#include "state/settings_store.h"

class NoSettings final : public SettingsBackend {
 public:
  SettingsReadStatus Read(std::string&) override { return SettingsReadStatus::kMissing; }
  bool Create() override { return false; }
  bool Write(std::string_view) override { return false; }
};

class OfflineWindowServices final : public ShellOpen,
                                    public WorkerJobSink,
                                    public FrameActions,
                                    public SettingsActions,
                                    public FileDialogs,
                                    public DeviceListSink {
 public:
  bool OpenUri(const std::string&) override { return false; }
  void EnqueueJob(JobCode) override {}
  void OnCloseRequest() override {}
  void Relabel() override {}
  bool IsTrayShown() const override { return true; }
  void ChooseCloseBehaviour() override {}
  bool SetLanguage(int) override { return false; }
  bool IsAutostartEnabled() const override { return false; }
  bool SetAutostart(bool) override { return false; }
  bool ResetKeyAssignments() override { return false; }
  bool RestoreFactorySettings() override { return false; }
  std::string SettingsPath() const override { return {}; }
  std::string AutostartPath() const override { return {}; }
  std::string DatabasePath() const override { return {}; }
  std::string CurrentVersion(UpdateTarget) const override { return {}; }
  std::string LatestVersion(UpdateTarget) const override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogFilter&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogFilter&) override { return {}; }
  void AddDevice(const std::string&, int, int, int, bool) override {}
};

// Nothing is read from it, nothing stored.
class NoSettingsStore final : public SettingsStore {
 public:
  std::optional<std::string> ReadSettingString(std::string_view) override { return {}; }
  bool WriteSettingString(std::string_view, std::string_view) override { return false; }
};

class NoDeviceFilters final : public DeviceFilterSink {
 public:
  void AddDeviceFilter(int, int, const std::string&, int, int, const std::string&) override {}
};

// The layout load fills the window's keyboard pictures; the rest of the
// window does not change.
class WindowPictures final : public LayoutView {
 public:
  explicit WindowPictures(KeyboardDlg& dlg) : m_dlg(dlg) {}
  void SetTabItemVisible(TabItem, bool) override {}
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage page) override { return m_dlg.Picture(page); }

 private:
  KeyboardDlg& m_dlg;
};
