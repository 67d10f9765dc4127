// Start-up of the program. At step 9 the first instance builds the main
// window and runs it. What the window's initialisation will do beyond the
// window is still done by the console front end (configuration, device
// manager, layout and database, the device scans and the hot-plug watch),
// which reports on the console and shows each scan in the window; the
// worker, the key filter and the virtual keyboard, which act on the user's
// keyboard, are not started yet.
//
// This file is built into the program itself, not its core library: it is
// the one place that joins the core with the simulator.
#include "shell/application.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/controls.h"
#include "QorUI/gtk_host.h"
#include "QorUI/manager.h"
#include "device/hid_device_manager.h"
#include "language/current_language.h"
#include "language/language_text.h"
#include "macros/macro_page.h"
#include "page/page_dialogs.h"
#include "platform/event_loop.h"
#include "platform/file_dialogs.h"
#include "platform/file_io.h"
#include "platform/instance_channel.h"
#include "platform/key_names.h"
#include "platform/shell_open.h"
#include "platform/udev_monitor.h"
#include "shell/configuration.h"
#include "shell/exit_sequence.h"
#include "shell/hid_backend_factory.h"
#include "shell/language_choice.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/paths.h"
#include "shell/render_pages.h"
#include "shell/settings.h"
#include "shell/windowless_start.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"

namespace {

constexpr const char* kProgram = "tervane";
constexpr int kAnswerTimeoutMs = 3000;
// How long a later start has to send its command once connected.
constexpr std::chrono::milliseconds kCommandDeadline{500};

// Where the lock and the socket of the single instance live, or why they
// cannot.
struct InstancePaths {
  std::string lock;
  std::string socket;
  std::string problem;
};

InstancePaths ChooseInstancePaths(const Environment& env) {
  const RuntimeDirectory runtime = GetRuntimeDirectory(env);
  if (runtime.path.empty()) return {{}, {}, runtime.problem};
  InstancePaths paths{runtime.path + Manager::GetDeviceName() + ".lock",
                      runtime.path + Manager::GetDeviceName() + ".sock",
                      {}};
  if (paths.socket.size() > kMaxSocketPathBytes) {
    paths.problem = "the socket path " + paths.socket + " is longer than the " +
                    std::to_string(kMaxSocketPathBytes) + " bytes a socket name may have";
  }
  return paths;
}

// Running without the lock and the socket would let a second instance work
// on the same profile database, so the program says so and does not start.
int RefuseUnprotectedStart(const std::string& problem) {
  std::cerr << kProgram << ": " << Manager::GetDeviceName()
            << " cannot make sure it runs only once (" << problem
            << "), so it does not start: two instances would share one profile database\n";
  return 1;
}

int PrintVersion() {
  const std::string program_dir = GetModuleDirectory();
  LoadDeviceName(program_dir);
  ProductStrings product;
  std::string problem;
  if (!LoadProductStrings(program_dir, product, problem)) {
    std::cerr << kProgram << ": cannot read the version from " << ConfigurationFilePath(program_dir)
              << " (" << problem << ")\n";
    return 1;
  }
  if (product.version.empty()) {
    std::cerr << kProgram << ": " << ConfigurationFilePath(program_dir)
              << " names no version (attribute version of software)\n";
    return 1;
  }
  std::cout << Manager::GetDeviceName() << " " << product.version << "\n";
  return 0;
}

int SendQuit() {
  LoadDeviceName(GetModuleDirectory());
  const InstancePaths paths = ChooseInstancePaths(ProcessEnvironment());
  if (!paths.problem.empty()) {
    std::cerr << kProgram << ": cannot reach a running " << Manager::GetDeviceName() << " ("
              << paths.problem << ")\n";
    return 1;
  }
  switch (SendInstanceCommand(paths.socket, "quit", kAnswerTimeoutMs)) {
    case SendResult::kDelivered:
      return 0;
    case SendResult::kNoInstance:
      std::cerr << kProgram << ": " << Manager::GetDeviceName() << " is not running\n";
      return 1;
    case SendResult::kNoAnswer:
      break;
  }
  std::cerr << kProgram << ": the running instance did not answer\n";
  return 1;
}

// Commands of later starts, on the main loop's thread; the socket answers
// no others.
void HandleInstanceCommand(const std::string& command, ExitSequence& exit_sequence,
                           KeyboardDlg& window) {
  if (command == "quit") exit_sequence.Run();
  if (command == "activate") {
    std::cerr << kProgram << ": another start asked this instance to come forward\n";
    window.BringToTop();
  }
}

// Until the close button's choice between the tray and quitting exists, it quits.
class CloseQuits final : public FrameActions {
 public:
  explicit CloseQuits(ExitSequence& exit_sequence) : m_exit_sequence(exit_sequence) {}
  void OnCloseRequest() override { m_exit_sequence.Run(); }

 private:
  ExitSequence& m_exit_sequence;
};

// Until the window's own message box and the desktop's file chooser are there, the pages'
// messages go to the console and the file commands are cancelled.
class ConsoleDialogs final : public PageDialogs, public FileDialogs {
 public:
  int ShowMessageBox(int text, int caption, int type) override {
    return ShowMessageText(LoadText(kTextSection, text), LoadText(kTextSection, caption), type);
  }
  int ShowMessageText(const std::string& text, const std::string& caption, int) override {
    std::cerr << kProgram << ": " << caption << ": " << text << "\n";
    return kMessageBoxResultOk;
  }
  void OpenWaitDialog() override {}
  std::optional<std::string> ChooseSaveFile(const FileDialogFilter&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogFilter&) override { return {}; }
};

// config.xml's models go to the console and to the home page's list.
class BothDeviceLists final : public DeviceListSink {
 public:
  BothDeviceLists(DeviceListSink& first, DeviceListSink& second)
      : m_first(first), m_second(second) {}
  void AddDevice(const std::string& name, int a, int b, int device_type,
                 bool unavailable) override {
    m_first.AddDevice(name, a, b, device_type, unavailable);
    m_second.AddDevice(name, a, b, device_type, unavailable);
  }

 private:
  DeviceListSink& m_first;
  DeviceListSink& m_second;
};

// What a device scan changes is reported on the console and shown in the window.
class ConsoleAndWindow final : public ConnectionHost {
 public:
  ConsoleAndWindow(ConnectionHost& console, ConnectionHost& window)
      : m_console(console), m_window(window) {}
  void ResetDeviceStatus() override { Both(&ConnectionHost::ResetDeviceStatus); }
  void SetDevicePresent(int device_type) override {
    m_console.SetDevicePresent(device_type);
    m_window.SetDevicePresent(device_type);
  }
  void ShowDeviceTabs() override { Both(&ConnectionHost::ShowDeviceTabs); }
  void ShowRestoreButton() override { Both(&ConnectionHost::ShowRestoreButton); }
  void ShowNotConnected() override { Both(&ConnectionHost::ShowNotConnected); }
  void ShowConnected() override { Both(&ConnectionHost::ShowConnected); }

 private:
  void Both(void (ConnectionHost::*show)()) {
    (m_console.*show)();
    (m_window.*show)();
  }

  ConnectionHost& m_console;
  ConnectionHost& m_window;
};

int Run(bool simulate) {
  const Environment env = ProcessEnvironment();
  // 1. Everything below is named after the device name.
  LoadDeviceName(GetModuleDirectory());

  // 2. One instance per device name; a second start activates the first.
  const InstancePaths instance = ChooseInstancePaths(env);
  if (!instance.problem.empty()) return RefuseUnprotectedStart(instance.problem);
  std::unique_ptr<InstanceLock> lock;
  const bool another =
      InstanceLock::Acquire(instance.lock, lock) == InstanceLock::Result::kAnotherIsRunning;
  // Without the lock only an answer on the socket tells whether an instance
  // runs; replacing its socket would leave it unreachable.
  const SendResult sent = another || !lock
                              ? SendInstanceCommand(instance.socket, "activate", kAnswerTimeoutMs)
                              : SendResult::kNoInstance;
  if (another || sent == SendResult::kDelivered) return 0;

  // The window needs a desktop; without one nothing is stored or started.
  std::unique_ptr<Host> desktop = CreateGtkHost();
  if (!desktop) {
    std::cerr << kProgram
              << ": cannot open the display (DISPLAY is unset or its X server "
                 "cannot be reached); "
              << Manager::GetDeviceName() << " needs a desktop to show its window\n";
    return 1;
  }
  Host::Install(std::move(desktop));

  // 5. The program language.
  SettingsFile settings_file(GetSettingsFilePath(env));
  Settings settings(settings_file);
  SetCurrentLanguage(ChooseLanguage(settings, env));

  // 4. and 7. The drawing library and the database folder.
  Manager::InitGdiplus();
  RegisterControls();
  EnsureDirectory(GetDataDirectory(env) + "db");

  // 9. The main window on the main loop, with the socket of later starts
  // and the signals that must not leave the process without its exit
  // sequence. The signals are taken over first: once the socket exists, a
  // later start may already count on this instance answering.
  std::unique_ptr<EventLoop> loop = CreateMainEventLoop();
  ExitSequence exit_sequence;
  loop->OnTerminationSignal([&exit_sequence] { exit_sequence.Run(); });

  Configuration config;
  SharedState state;
  ConsoleStatus status(std::cout, config, state);
  std::unique_ptr<ShellOpen> shell_open = MakeGioShellOpen();
  CloseQuits close_quits(exit_sequence);
  ConsoleDialogs console_dialogs;
  const std::unique_ptr<KeyNames> key_names = MakeLayoutKeyNames();
  MacroPageServices macro_page{ProfileStore::GetInstance(), state, KeyFilter::GetInstance(),
                               console_dialogs, *key_names};
  KeyboardDlg window(
      {state, settings, *shell_open, status, close_quits, macro_page, console_dialogs});
  if (!window.CreateMainWindow()) {
    std::cerr << kProgram << ": the main window could not be created\n";
    return 1;
  }

  std::unique_ptr<InstanceServer> server = InstanceServer::Listen(instance.socket);
  if (!server && !lock) {
    return RefuseUnprotectedStart("neither the lock " + instance.lock + " nor the socket " +
                                  instance.socket + " can be made");
  }
  exit_sequence.AddStep([&server] { server.reset(); });
  // A recording ends with its records saved and the keyboard given back.
  exit_sequence.AddStep([&window] { window.StopMacroRecording(); });
  if (server) {
    server->Serve(*loop, kCommandDeadline, {"activate", "quit"},
                  [&exit_sequence, &window](const std::string& command) {
                    HandleInstanceCommand(command, exit_sequence, window);
                  });
  }

  // The console front end in place of the rest of the window's initialisation.
  HidBackendChoice backend = CreateHidBackend(simulate);
  HidDeviceManager manager(std::move(backend.backend));
  KeyboardLayout layout;
  BothDeviceLists device_lists(status, window.DeviceList());
  LoadModels(GetModuleDirectory(), GetDataDirectory(env), ProfileStore::GetInstance(),
             {config, layout, state}, manager, device_lists, status);
  window.SetProductStrings(config.product);
  if (backend.simulator) {
    backend.simulator->AddKeyboardsFor(manager.GetDeviceFilters());
    status.Say("Simulating one keyboard of each configured model (--simulate)");
  }
  ConsoleAndWindow connection_host(status, window);
  DeviceConnection connection(manager, state, connection_host, status);
  // Watched before the first scan, so a keyboard plugged in meanwhile is not missed.
  std::unique_ptr<DeviceNoticeSource> notices = CreateUdevMonitor();
  if (notices) {
    loop->WatchReadable(notices->Fd(), [&] {
      for (const DeviceNotice& notice : notices->ReadNotices()) connection.OnDeviceChange(notice);
      if (status.TakeRefreshRequest()) ScanDevices(connection, manager, status);
    });
  } else {
    status.Say(
        "Keyboards plugged in or out from now on go unnoticed: the udev monitor could "
        "not be started");
  }
  ScanDevices(connection, manager, status);
  status.Say("Ready; `tervane --quit`, the close button or Ctrl+C ends it");

  window.ShowModal(SW_SHOW);

  // 10. The window was closed without the exit sequence.
  Manager::UnInitGdiplus();
  return 1;
}

}  // namespace

int RunApplication(const CommandLine& command_line) {
  switch (command_line.action) {
    case CommandLine::Action::kInvalid:
      std::cerr << kProgram << ": " << command_line.error << "\n" << UsageText(kProgram);
      return 2;
    case CommandLine::Action::kHelp:
      std::cout << UsageText(kProgram);
      return 0;
    case CommandLine::Action::kVersion:
      return PrintVersion();
    case CommandLine::Action::kQuit:
      return SendQuit();
    case CommandLine::Action::kRenderPages:
      return RenderPages(command_line.render_dir, std::cerr);
    case CommandLine::Action::kRun:
      break;
  }
  return Run(command_line.simulate);
}
