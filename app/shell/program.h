// Program: one run of the program with its window, put together from its parts, and the main
// window's start-up in the order the window's initialisation takes: the window with its pages,
// the virtual keyboard and the key filter monitor, the configuration's models, then (after the
// window's first frame, when the program runs on a desktop) the layout with its database, the
// animation timer, the worker with the program check and the first device set-up, the tray icon.
// What is outside the process (HID devices, uinput and evdev, the sound server, HTTP, the
// desktop's tray) comes in through ProgramPlatform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/device_connection.h"
#include "device/hid_device_manager.h"
#include "device/light_protocol.h"
#include "interchange/interchange_commands.h"
#include "jobs/job_table.h"
#include "jobs/worker.h"
#include "jobs/worker_jobs.h"
#include "keys/app_focus_follower.h"
#include "keys/keyboard_layout.h"
#include "keys/profile_session.h"
#include "keys/software_key_actions.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "macros/macro_player.h"
#include "platform/audio_loopback.h"
#include "platform/autostart.h"
#include "platform/clipboard.h"
#include "platform/device_notice.h"
#include "platform/environment.h"
#include "platform/file_dialogs.h"
#include "platform/focus_watcher.h"
#include "platform/http_client.h"
#include "platform/key_names.h"
#include "platform/keymap_lookup.h"
#include "platform/process_runner.h"
#include "platform/program_launcher.h"
#include "platform/shell_open.h"
#include "platform/tray.h"
#include "shell/close_and_tray.h"
#include "shell/configuration.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "shell/main_window/window_bridge.h"
#include "shell/model_loader.h"
#include "shell/program_settings_actions.h"
#include "shell/restore_after_plug.h"
#include "shell/update_view.h"
#include "state/shared_state.h"
#include "update/update_jobs.h"
#include "update/update_state.h"
#include "vkeyboard/driver_setup.h"
#include "vkeyboard/key_handler.h"

class ExitSequence;
class ProfileStore;
class Settings;

struct ProgramPlatform {
  using TrayFactory = std::function<std::unique_ptr<Tray>(
      const std::vector<TrayMenuItem>& items, int activate_command, Tray::CommandHandler)>;

  std::unique_ptr<HidBackend> hid;
  // Runs once config.xml's modes are known to the device manager (the simulator adds its
  // keyboards then).
  std::function<void(HidDeviceManager&)> models_loaded;
  // Simulated keyboards: a missing virtual keyboard turns remapping off instead of installing
  // access or ending the program.
  bool simulate = false;
  VHidev& vhidev;
  KeyFilter& key_filter;
  ProfileStore& store;
  ProcessRunner& runner;
  HttpClient& http;
  ProgramLauncher& launcher;
  ShellOpen& shell_open;
  FileDialogs& files;         // profile and macro export and import
  const KeyNames& key_names;  // the names of recorded keys
  Clipboard* clipboard = nullptr;
  // The desktop's keyboard layout, for typing texts key by key; null: texts are pasted.
  KeymapLookup* keymap = nullptr;
  // The sound server's captures for music lighting (family 1) and the family 2 level, each made
  // when that lighting is first wanted: until then the program keeps no connection (and no
  // retries) to the sound server.
  std::function<std::unique_ptr<AudioLoopback<float>>()> make_music_audio;
  std::function<std::unique_ptr<AudioLoopback<std::int16_t>>()> make_level_audio;
  // The screen's capture for screen lighting, made when it is first shown.
  ScreenLight::CaptureFactory make_screen_capture;
  TrayFactory make_tray;
  // What tells the program which application has the focus; null (or a null result) where the
  // desktop does not report it, and then no profile follows an application.
  std::function<std::unique_ptr<FocusWatcher>(FocusWatcher::FocusHandler)> make_focus_watcher;
  Environment env;
  // Folders end with '/'.
  std::string program_dir;
  std::string data_dir;
  std::string settings_path;
  std::string autostart_path;
  std::string executable_path;
};

class Program final : public DriverHost, private SoftwareKeyActionSink {
 public:
  Program(Settings& settings, ExitSequence& exit, ProgramPlatform platform);
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Creates the window with its pages; false when it cannot be made.
  bool CreateWindow();
  // The start-up steps after the window (the rest of the window's initialisation), at once.
  void StartUp();
  // The same steps in two parts. Before the first frame: what it shows and what must be up
  // before a key is pressed (the virtual keyboard and key filter, the "remapping off" note, the
  // model list, the product strings). After it: the rest, which the connection then shows.
  void StartBeforeFirstFrame();
  void StartAfterFirstFrame();
  // Hot-plug notices, on the UI thread.
  void OnDeviceNotices(const std::vector<DeviceNotice>& notices);
  // The system woke from suspend: the keyboard gets its lighting and key filter back.
  void OnResume();

  KeyboardDlg& Window() { return m_window; }
  SharedState& State() { return m_state; }
  // config.xml's keyboard models, once the start-up has read them (before the first frame).
  const std::vector<KeyboardModel>& Models() const { return m_config.models; }
  CloseAndTray& CloseBehaviour() { return m_close; }
  bool RemappingOn() const { return m_remapping_on; }
  const Worker& GetWorker() const { return m_worker; }
  // The family 2 level capture, once music lighting of a family 2 keyboard was shown; null
  // before.
  const MusicLevelCapture* LevelCapture() { return m_lighting.LevelCapture(); }
  LightingEngines& Lighting() { return m_lighting; }

  // The sessions, the one writer of each value the pages show.
  ProfileSession& Profiles() { return m_profiles; }
  LightingSession& LightingSettings() { return m_lighting_session; }
  MacroLibrary& Macros() { return m_macros; }

  // DriverHost.
  void ShowDriverFailure(const DriverFailureMessage& message) override;
  void EndProcess(int exit_code) override;

 private:
  class DeviceFirmware final : public FirmwareVersionSource {
   public:
    explicit DeviceFirmware(HidDeviceManager& manager) : m_manager(manager) {}
    int ReadFirmwareVersion() override;

   private:
    HidDeviceManager& m_manager;
  };
  // The type-a-text key action: the worker types the text.
  class WorkerTyping final : public TextTyping {
   public:
    explicit WorkerTyping(Worker& worker) : m_worker(worker) {}
    void TypeText(const std::string& text) override { m_worker.EnqueueText(text); }

   private:
    Worker& m_worker;
  };

  // SoftwareKeyActionSink, any thread (the key filter monitor): the action runs on the UI
  // thread.
  void RunSoftwareKeyAction(int other_data_id) override;
  void StartVirtualKeyboard();
  void AddTray();
  void ReadModels();
  void AddExitSteps();
  // Watches the focus (after the first frame), so linked profiles follow the focused
  // application.
  void FollowFocus();
  void DropFocusWatcher();

  ExitSequence& m_exit;
  ProgramPlatform m_platform;
  // The one route to the UI thread; the window shuts it when it goes.
  UiThread m_ui;
  SharedState m_state;
  Configuration m_config;
  KeyboardLayout m_layout;
  UpdateState m_update_state;
  HidDeviceManager m_manager;
  LightProtocol m_light;
  LightingEngines m_lighting;
  CloseAndTray m_close;
  Autostart m_autostart;
  WorkerTyping m_typing;
  ProfileSession m_profiles;
  LightingSession m_lighting_session;
  MacroLibrary m_macros;
  AppFocusFollower m_follower;
  InterchangeCommands m_interchange;
  KeyPageServices m_key_page;
  MacroPageServices m_macro_page;
  LightPageServices m_light_page;
  ProgramSettingsActions m_settings_actions;
  KeyboardDlg m_window;
  SoftwareKeyActions m_actions;
  // Declared after the window, so it goes first: its handler reaches the follower.
  std::unique_ptr<FocusWatcher> m_focus;
  ModelLoader m_models;
  WindowBridge m_bridge;
  DeviceConnection m_connection;
  UpdateView m_update_view;
  DeviceFirmware m_firmware;
  UpdateJobs m_updates;
  JobServices m_job_services;
  JobTable m_jobs;
  MacroPlayer m_player;
  Worker m_worker;
  RestoreAfterPlug m_restore_after_plug{m_worker};
  KeyHandler m_key_handler;
  DriverSetup m_driver_setup;
  bool m_remapping_on = false;
};
