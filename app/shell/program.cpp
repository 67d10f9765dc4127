// Building the program's parts in an order that lets each find the ones it uses, and the
// window's start-up steps.
#include "shell/program.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "QorUI/manager.h"
#include "device/clock.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/exit_sequence.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/settings.h"
#include "store/profile_store.h"
#include "update/release_key.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vhidev.h"

namespace {

// The control library's animation tick.
constexpr UINT kAnimationPeriodMs = 10;

}  // namespace

int Program::DeviceFirmware::ReadFirmwareVersion() {
  std::uint16_t version = 0;
  if (m_manager.GetConnectionMode() < 0 || !m_manager.ReadFirmwareVersion(version)) return -1;
  return version;
}

Program::Program(Settings& settings, ExitSequence& exit, ProgramPlatform platform)
    : m_exit(exit),
      m_platform(std::move(platform)),
      m_manager(std::move(m_platform.hid)),
      m_light(m_manager),
      m_lighting(m_state, m_layout, m_light, m_ui,
                 {m_platform.make_music_audio, m_platform.make_level_audio,
                  m_platform.make_screen_capture}),
      m_close(settings, m_platform.settings_path, exit),
      m_autostart(m_platform.autostart_path, Manager::GetDeviceName(), m_platform.executable_path),
      m_typing(m_worker),
      m_profiles({m_platform.store, m_state, m_platform.key_filter, m_worker}),
      m_lighting_session(
          {m_platform.store, m_state, m_layout, m_light, m_worker, m_lighting, settings}),
      m_macros(m_platform.store, m_profiles),
      m_follower(m_profiles),
      m_interchange(m_platform.store, m_platform.files),
      m_key_page{m_profiles, m_macros, m_follower, m_platform.store, m_interchange},
      m_macro_page{m_macros, m_platform.key_filter, m_interchange, m_platform.key_names, m_ui},
      m_light_page{m_lighting_session, m_lighting},
      m_settings_actions({settings, m_platform.settings_path, m_autostart,
                          [this] { m_close.ChooseCloseBehaviour(); }, m_profiles,
                          m_lighting_session, m_macros, m_models, m_update_state, m_platform.env}),
      m_window({m_state, settings, m_platform.shell_open, m_worker, m_close, m_settings_actions,
                m_ui, m_key_page, m_macro_page, m_light_page}),
      m_actions(m_platform.store, m_profiles, m_platform.shell_open, m_platform.launcher, m_typing,
                m_window.Dialogs()),
      m_models({m_platform.store, m_window, m_state, m_config, m_layout, m_update_state,
                m_window.Dialogs()},
               m_platform.program_dir, m_platform.data_dir),
      m_bridge(m_window, m_models),
      m_connection(m_manager, m_state, m_bridge, m_worker),
      m_update_view(m_window, m_platform.shell_open, [&exit] { exit.Run(); }),
      m_firmware(m_manager),
      m_updates(m_update_state,
                {m_platform.http, m_platform.launcher, m_update_view, m_firmware, m_worker,
                 &m_update_view, &m_update_view},
                {ReleasePublicKey(), InstallOf(m_platform.program_dir)}, m_platform.data_dir),
      m_job_services{m_platform.store,
                     m_state,
                     m_layout,
                     m_connection,
                     m_manager,
                     m_light,
                     m_platform.key_filter,
                     m_ui,
                     m_profiles,
                     m_macros,
                     m_lighting_session,
                     &m_updates,
                     &m_bridge},
      m_jobs(BuildWorkerJobs(m_job_services)),
      m_player(m_platform.store, m_platform.vhidev, SteadyClock::Get(), m_platform.clipboard,
               m_platform.keymap),
      m_worker(m_jobs, m_state, m_bridge, m_player, SteadyClock::Get()),
      m_key_handler(m_platform.key_filter, m_platform.vhidev, SteadyClock::Get(), m_worker, this),
      m_driver_setup(m_platform.vhidev, m_platform.key_filter, m_platform.runner,
                     DriverSetup::DriverFolder(m_platform.program_dir)) {
  m_close.SetWindow(&m_window);
  m_worker.SetStreamStep([this] { m_lighting.StreamStep(); });
  m_follower.SetHold([this] { return m_window.HoldsProfileSwitch(); });
  AddExitSteps();
}

Program::~Program() {
  DropFocusWatcher();
  // A worker waiting for the window is let go before the worker is stopped.
  m_window.Ui().Shutdown();
  m_platform.key_filter.GetMonitor().UnregisterProxy(&m_key_handler);
  m_platform.key_filter.StopAndClear();
  m_worker.StopAndJoin();
}

bool Program::CreateWindow() {
  return m_window.CreateMainWindow();
}

void Program::StartUp() {
  StartBeforeFirstFrame();
  StartAfterFirstFrame();
}

void Program::StartBeforeFirstFrame() {
  StartVirtualKeyboard();
  ReadModels();
}

void Program::StartAfterFirstFrame() {
  m_models.Load(kStartupDeviceType);
  m_window.SetMTimer(kAnimationPeriodMs);
  m_worker.Start();
  m_worker.EnqueueJob(JobCode::kProgramCheck);
  m_worker.EnqueueJob(JobCode::kFirstSetup);
  // While the worker checks and connects: the desktop's tray takes a few milliseconds.
  AddTray();
  FollowFocus();
}

void Program::StartVirtualKeyboard() {
  // The models' ids are read ahead of the configuration's load: access is granted, and the
  // filter set, for exactly these keyboards.
  Configuration ids;
  ReadConfiguration(m_platform.program_dir, ids);
  const std::vector<UsbId> keyboards = ConfiguredKeyboards(ids);
  if (m_platform.simulate) {
    m_remapping_on = m_driver_setup.OpenWithoutInstall(keyboards, &m_key_handler);
  } else {
    m_remapping_on = m_driver_setup.EnsureDrivers(keyboards, &m_key_handler, *this);
  }
  m_window.ShowRemappingOff(!m_remapping_on);
}

void Program::AddTray() {
  if (!m_platform.make_tray) return;
  m_close.SetTray(m_platform.make_tray(
      CloseAndTray::MenuItems(), CloseAndTray::kCommandShow, [this](int command) {
        // After the tray's own signal handling has returned: a command may remove the tray.
        m_window.Ui().Post([this, command] { m_close.OnTrayCommand(command); });
      }));
}

void Program::ReadModels() {
  // The layout is loaded after the first frame, which does not show it.
  const bool read = ::LoadConfiguration(m_platform.program_dir, m_config, m_manager,
                                        m_window.DeviceList(), nullptr);
  if (!read) {
    std::cerr << "tervane: the configuration " << ConfigurationFilePath(m_platform.program_dir)
              << " could not be read (" << m_config.read_problem
              << "): no keyboard can be recognised\n";
  }
  m_window.SetProductStrings(m_config.product);
  m_update_state.SetProgramInfo(m_config.product.version, m_config.product.upgrade_url,
                                m_config.product.website_url);
  if (m_platform.models_loaded) m_platform.models_loaded(m_manager);
}

void Program::AddExitSteps() {
  VHidev& vhidev = m_platform.vhidev;
  KeyFilter& key_filter = m_platform.key_filter;
  // A recording ends with its records saved and the keyboard given back.
  m_exit.AddStep([this] { m_window.StopMacroRecording(); });
  m_exit.AddStep([&vhidev] { vhidev.ReleaseAll(); });
  m_exit.AddStep([&key_filter] { key_filter.StopAndClear(); });
  m_exit.AddStep([this] { m_close.RemoveTray(); });
  m_exit.AddStep([this] { DropFocusWatcher(); });
  // Last, after the recording's records: the process ends without its destructors, and a
  // database file copied after the exit must hold everything without its log.
  m_exit.AddStep([this] { m_platform.store.Close(); });
}

void Program::FollowFocus() {
  if (!m_platform.make_focus_watcher) return;
  m_focus = m_platform.make_focus_watcher(
      [this](const std::string& app_id) { m_follower.OnFocus(app_id); });
  m_window.SetFocusWatcher(m_focus.get());
}

void Program::DropFocusWatcher() {
  m_window.SetFocusWatcher(nullptr);
  m_focus.reset();
}

void Program::RunSoftwareKeyAction(int other_data_id) {
  m_ui.Post([this, other_data_id] { m_actions.Run(other_data_id); });
}

void Program::OnDeviceNotices(const std::vector<DeviceNotice>& notices) {
  bool arrived = false;
  for (const DeviceNotice& notice : notices) arrived |= m_connection.OnDeviceChange(notice);
  if (arrived) m_restore_after_plug.OnArrival();
}

void Program::OnResume() {
  m_worker.EnqueueJob(JobCode::kRestoreState);
}

void Program::ShowDriverFailure(const DriverFailureMessage& message) {
  ShowMessageBox(message.text, m_window.GetSafeHwnd(), message.title, 0);
}

void Program::EndProcess(int exit_code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(exit_code);
}
