// The main window built in memory on a headless host, over the installed data
// set, with recording stand-ins for what it asks of the program: links
// opened, jobs queued, close requests, and settings kept in memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "QorUI/controls.h"
#include "QorUI/headless_host.h"
#include "QorUI/manager.h"
#include "QorUI/static_controls.h"
#include "device/device_filter_sink.h"
#include "language/current_language.h"
#include "pages/settings/settings_actions.h"
#include "platform/settings_file.h"
#include "platform/shell_open.h"
#include "shell/configuration.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "support/memory_settings.h"
#include "support/page_fakes.h"
#include "support/session_rig.h"

// Lets gtest print a CRect in failure messages as its edges in left, top, right, bottom order,
// found by argument-dependent lookup.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// One object serves all four interfaces the window asks of the program, and records each request
// in public fields the tests read. Setting can_store to false makes every storing call return
// false.
class RecordingProgram final : public ShellOpen,
                               public WorkerJobSink,
                               public FrameActions,
                               public SettingsActions {
 public:
  // Each URI is appended to opened and reported as opened, and nothing is launched.
  bool OpenUri(const std::string& uri) override {
    opened.push_back(uri);
    return true;
  }
  // Queued jobs are kept until the test takes them, as the worker would take them from the front.
  void EnqueueJob(JobCode code) override { jobs.push_back(code); }
  // Linear search of the queue, true while any copy of the code is still in jobs.
  bool IsJobWaiting(JobCode code) const override {
    return std::find(jobs.begin(), jobs.end(), code) != jobs.end();
  }
  void OnCloseRequest() override { ++close_requests; }
  void Relabel() override { ++relabels; }
  bool IsTrayShown() const override { return tray_shown; }

  // With can_store false the global language is left as it was. Otherwise it changes for the whole
  // process, which is why TearDown sets English again.
  bool SetLanguage(int language) override {
    if (!can_store) return false;
    SetCurrentLanguage(language);
    return true;
  }
  bool IsAutostartEnabled() const override { return autostart; }
  // The requested state is dropped when can_store is false, and the return value reports whether
  // it was kept.
  bool SetAutostart(bool enabled) override {
    if (can_store) autostart = enabled;
    return can_store;
  }
  void ChooseCloseBehaviour() override { actions.push_back("close behaviour"); }
  bool ResetKeyAssignments() override {
    actions.push_back("reset keys");
    return can_store;
  }
  // Autostart and language are reset even when can_store is false; only the return value reports
  // the failure.
  bool RestoreFactorySettings() override {
    actions.push_back("restore");
    autostart = false;
    SetCurrentLanguage(kLanguageEnglish);
    return can_store;
  }
  // Fixed paths for the window to show; no file is created at them.
  std::string SettingsPath() const override { return "/settings.ini"; }
  std::string AutostartPath() const override { return "/autostart/Tervane.desktop"; }
  std::string DatabasePath() const override { return "/profiles.db"; }
  // The target is ignored. latest_version starts empty.
  std::string CurrentVersion(UpdateTarget) const override { return current_version; }
  std::string LatestVersion(UpdateTarget) const override { return latest_version; }

  std::vector<std::string> opened;
  std::vector<JobCode> jobs;
  int close_requests = 0;
  int relabels = 0;
  std::vector<std::string> actions;
  bool can_store = true;
  bool tray_shown = true;
  bool autostart = false;
  std::string current_version = "1.0.0";
  std::string latest_version;
};

class MainWindowTest : public testing::Test {
 protected:
  // m_host keeps a raw pointer because ownership moves into Host; it stays valid until TearDown
  // installs null.
  void SetUp() override {
    auto host = std::make_unique<HeadlessHost>();
    m_host = host.get();
    Host::Install(std::move(host));
    Manager::InitGdiplus();
    RegisterControls();
    LoadDeviceName(GetModuleDirectory());
    SetCurrentLanguage(kLanguageEnglish);
  }
  // The follower's hold is cleared first because its lambda captures this and calls into m_dlg.
  // The dialog is then destroyed while GDI+ and the host still exist. Program folder and language
  // are global, so they are put back for the next test.
  void TearDown() override {
    m_rig.follower.SetHold(nullptr);
    m_dlg.reset();
    Manager::SetProgramFolder(GetModuleDirectory());
    SetCurrentLanguage(kLanguageEnglish);
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
  }

  // The window of the installed configuration, shown and painted.
  KeyboardDlg& Open() {
    // Set before the dialog is built so that its pages start on the start-up model.
    m_state.SetDeviceType(kStartupDeviceType);
    m_dlg = std::make_unique<KeyboardDlg>(
        KeyboardDlgServices{m_state, m_settings, m_program, m_program, m_program, m_program,
                            m_rig.ui, m_rig.key_page, m_rig.macro_page, m_rig.light_page});
    EXPECT_TRUE(m_dlg->CreateMainWindow());
    // Installed only after the window exists, since the lambda dereferences m_dlg.
    m_rig.follower.SetHold([this] { return m_dlg->HoldsProfileSwitch(); });
    // The configuration's device filters are dropped. Only m_config and the dialog's device list
    // are filled.
    struct NoFilters : DeviceFilterSink {
      void AddDeviceFilter(int, int, const std::string&, int, int, const std::string&) override {}
    } no_filters;
    LoadConfiguration(Manager::GetProgramFolder(), m_config, no_filters, m_dlg->DeviceList(),
                      nullptr);
    m_dlg->SetProductStrings(m_config.product);
    // Pump runs the show and paint messages, so the returned window has been painted.
    m_dlg->ShowWindow(SW_SHOW);
    m_host->Pump();
    return *m_dlg;
  }

  // Both configured models present, commands going to the start-up model.
  void Connect() {
    // Reset first, so that only the models listed in m_config count as present.
    m_dlg->ResetDeviceStatus();
    for (const KeyboardModel& model : m_config.models) m_dlg->SetDevicePresent(model.device_type);
    m_dlg->ShowConnected();
    m_host->Pump();
  }

  // The open window of the program with that title (a dialog), or null.
  static MSkinWindow* FindWindow(const std::string& title) {
    // Returns the first window with a live handle and that exact text. dynamic_cast gives null for
    // a window that is not an MSkinWindow.
    for (MWindow* window : Manager::GetWnds()) {
      std::string text;
      window->GetWindowTextW(text);
      if (window->GetSafeHwnd() && text == title) return dynamic_cast<MSkinWindow*>(window);
    }
    return nullptr;
  }

  // Nested loops (modal dialogs) wait up to ten seconds of real time for work other threads
  // post, and run `act` once on the window titled `title` as soon as it is shown.
  void WhenShown(const std::string& title, std::function<void(MSkinWindow&)> act) {
    // Each call installs the idle handler again, with a fresh ten-second deadline.
    m_when_shown.emplace_back(title, std::move(act));
    WaitForThreads();
  }
  void WaitForThreads() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Each idle call runs at most one due action. The action is moved out and erased before it
    // runs, so an action that queues another or opens a nested loop cannot invalidate the
    // iterator, and it runs only once. Once the deadline has passed, the handler returns false.
    // The 1 ms sleep keeps the wait from spinning.
    m_host->SetIdleHandler([this, deadline] {
      for (auto it = m_when_shown.begin(); it != m_when_shown.end(); ++it) {
        if (MSkinWindow* window = FindWindow(it->first)) {
          auto act = std::move(it->second);
          m_when_shown.erase(it);
          act(*window);
          return true;
        }
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    });
  }
  // Clicks control `id` of a dialog.
  void ClickIn(MSkinWindow& window, UINT id) {
    MControl* control = window.GetControl(id);
    // ASSERT in a void helper returns only from ClickIn, not from the test.
    ASSERT_TRUE(control) << "no control " << id;
    m_host->Click(window.GetSafeHwnd(), control->GetRect().CenterPoint());
  }

  HWND Hwnd() const { return m_dlg->GetSafeHwnd(); }
  HeadlessWindow& Window() const { return *m_host->Window(Hwnd()); }
  MControl* Control(UINT id) const { return m_dlg->GetControl(id); }
  template <typename T>
  T* ControlAs(UINT id) const {
    return dynamic_cast<T*>(Control(id));
  }
  // A missing control counts as not visible, and so does one whose parent is hidden.
  bool Visible(UINT id) const {
    const MControl* c = Control(id);
    return c && c->IsVisible() && c->IsParentVisible();
  }
  // The text returned for a missing or non-font control makes a title comparison fail instead of
  // crashing.
  std::string TitleOf(UINT id) const {
    const auto* c = ControlAs<MControlFont>(id);
    return c ? c->GetTitle() : "<no control>";
  }

  // Declaration order matters. m_settings is built on m_backend, and m_rig takes m_state,
  // m_settings and m_program, so those come first.
  HeadlessHost* m_host = nullptr;
  SharedState m_state;
  MemorySettings m_backend;
  Settings m_settings{m_backend};
  RecordingProgram m_program;
  SessionRig m_rig{m_state, m_settings, m_program};
  Configuration m_config;
  std::unique_ptr<KeyboardDlg> m_dlg;
  // Window title and the action waiting for it. WaitForThreads' idle handler consumes the entries.
  std::vector<std::pair<std::string, std::function<void(MSkinWindow&)>>> m_when_shown;
};
