// Start-up of the program. At step 9 the first instance puts the program
// together (Program) against the real platform: the window with its pages,
// the device link (hidapi or the simulator), the virtual keyboard and key
// filter, the sound server, HTTP and the tray; then it serves later starts
// and hot-plug notices on the main loop while the window runs.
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
#include "language/current_language.h"
#include "language/language_text.h"
#include "platform/event_loop.h"
#include "platform/file_dialogs.h"
#include "platform/file_io.h"
#include "platform/focus_watcher.h"
#include "platform/http_client.h"
#include "platform/instance_channel.h"
#include "platform/key_names.h"
#include "platform/module_factories.h"
#include "platform/resume_watcher.h"
#include "platform/screen_capture_choice.h"
#include "platform/udev_monitor.h"
#include "shell/configuration.h"
#include "shell/exit_sequence.h"
#include "shell/hid_backend_factory.h"
#include "shell/instance_commands.h"
#include "shell/instance_protocol.h"
#include "shell/language_choice.h"
#include "shell/paths.h"
#include "shell/program.h"
#include "shell/render_pages.h"
#include "shell/settings.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vhidev.h"

namespace {

constexpr const char* kProgram = "tervane";
constexpr int kAnswerTimeoutMs = 3000;

// The process-wide virtual keyboard, which the desktop lists under the device name.
VHidev& VirtualKeyboardNamed(const std::string& device_name) {
  VHidev& vhidev = VHidev::GetInstance();
  vhidev.SetProductName(device_name);
  return vhidev;
}
// How long a later start has to send its command once connected.
constexpr std::chrono::milliseconds kCommandDeadline{500};
// How long the rest of the start-up waits for the window's first frame at most.
constexpr UINT kFirstFrameDeadlineMs = 500;

// The desktop's leave to share the screen, in a settings file of its own, so the sampling
// thread that writes it never races the window's writes of the other settings.
ScreenShareGrant StoredScreenShareGrant(const std::string& path) {
  constexpr std::string_view kToken = "restore_token";
  return {
      .load =
          [path] {
            SettingsFile file(path);
            return Settings(file).ReadSettingString(kToken).value_or("");
          },
      .keep =
          [path](const std::string& token) {
            SettingsFile file(path);
            if (!Settings(file).WriteSettingString(kToken, token)) {
              std::cerr << kProgram << ": the screen sharing choice could not be kept in " << path
                        << "; the desktop asks again next time\n";
            }
          },
  };
}

// Where the lock and the socket of the single instance live, or why they
// cannot.
struct InstancePaths {
  std::string lock;
  std::string socket;
  std::string problem;
};

InstancePaths ChooseInstancePaths(const Environment& env) {
  const std::string socket_name = Manager::GetDeviceName() + ".sock";
  const RuntimeDirectory runtime = GetRuntimeDirectory(env, socket_name);
  if (runtime.path.empty()) return {{}, {}, runtime.problem};
  InstancePaths paths{
      runtime.path + Manager::GetDeviceName() + ".lock", runtime.path + socket_name, {}};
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

// Running without the socket would leave later starts, --quit and --status
// saying that no instance runs while this one does.
int RefuseUnreachableStart(const std::string& socket, const std::string& problem) {
  std::cerr << kProgram << ": " << Manager::GetDeviceName() << " cannot listen on " << socket
            << " (" << problem
            << "), so it does not start: later starts and commands could not reach it\n";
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

// Hands one request to the running instance and reports its answer: the
// answer's text on stdout, or its message on stderr with its exit code.
int SendRequest(const std::string& request) {
  LoadDeviceName(GetModuleDirectory());
  const InstancePaths paths = ChooseInstancePaths(ProcessEnvironment());
  if (!paths.problem.empty()) {
    std::cerr << kProgram << ": cannot reach a running " << Manager::GetDeviceName() << " ("
              << paths.problem << ")\n";
    return kExitNoInstance;
  }
  std::string answer;
  switch (SendInstanceRequest(paths.socket, request, kAnswerTimeoutMs, answer)) {
    case SendResult::kDelivered:
      break;
    case SendResult::kNoInstance:
      std::cerr << kProgram << ": " << Manager::GetDeviceName() << " is not running\n";
      return kExitNoInstance;
    case SendResult::kNoAnswer:
      std::cerr << kProgram << ": the running instance did not answer\n";
      return kExitNoInstance;
  }
  const DecodedAnswer decoded = DecodeAnswer(answer);
  if (decoded.exit_code != 0) {
    std::cerr << kProgram << ": " << decoded.text << "\n";
  } else if (!decoded.text.empty()) {
    std::cout << decoded.text << "\n";
  }
  return decoded.exit_code;
}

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
              << ": cannot open the display (neither WAYLAND_DISPLAY nor DISPLAY names a "
                 "desktop that can be reached); "
              << Manager::GetDeviceName() << " needs a desktop to show its window\n";
    return 1;
  }
  Host::Install(std::move(desktop));

  // 5. The program language.
  SettingsFile settings_file(GetSettingsFilePath(env));
  Settings settings(settings_file);
  std::string settings_problem;
  SetCurrentLanguage(ChooseLanguage(settings, env, &settings_problem));
  if (!settings_problem.empty()) {
    std::cerr << kProgram << ": " << settings_problem
              << ": the language follows the locale, and no setting is kept until the file can "
                 "be read\n";
  }

  // 4. and 7. The drawing library and the database folder.
  Manager::InitGdiplus();
  RegisterControls();
  // A folder that cannot be made is told with the database that cannot be opened in it.
  static_cast<void>(EnsureDirectory(GetDataDirectory(env) + "db"));

  // 9. The main window on the main loop, with the socket of later starts
  // and the signals that must not leave the process without its exit
  // sequence. The signals are taken over first: once the socket exists, a
  // later start may already count on this instance answering.
  std::unique_ptr<EventLoop> loop = CreateMainEventLoop();
  ExitSequence exit_sequence;
  loop->OnTerminationSignal([&exit_sequence] { exit_sequence.Run(); });

  const std::string program_dir = GetModuleDirectory();
  HidBackendChoice backend = CreateHidBackend(simulate);
  KeyboardSimulator* simulator = backend.simulator;
  std::unique_ptr<ShellOpen> shell_open = MakeGioShellOpen();
  std::unique_ptr<ProcessRunner> runner = MakeSpawnProcessRunner();
  std::unique_ptr<HttpClient> http = MakeFetchProcessHttpClient(program_dir + kFetchHelperName);
  std::unique_ptr<ProgramLauncher> launcher = MakeSpawnProgramLauncher();
  std::unique_ptr<Clipboard> clipboard = MakeGtkClipboard();
  std::unique_ptr<KeymapLookup> keymap = MakeGdkKeymapLookup();
  // Titled "Export" and "Import" in the language of the moment.
  const std::unique_ptr<FileDialogs> files = MakeGtkFileDialogs([](FileDialogKind kind) {
    return LoadText(kTextSection, kind == FileDialogKind::kSave ? 27 : 26);
  });
  const std::unique_ptr<KeyNames> key_names = MakeLayoutKeyNames();
  ProgramPlatform platform{
      .hid = std::move(backend.backend),
      .models_loaded =
          [simulator](HidDeviceManager& manager) {
            if (simulator) simulator->AddKeyboardsFor(manager.GetDeviceFilters());
          },
      .simulate = simulate,
      .vhidev = VirtualKeyboardNamed(Manager::GetDeviceName()),
      .key_filter = KeyFilter::GetInstance(),
      .store = ProfileStore::GetInstance(),
      .runner = *runner,
      .http = *http,
      .launcher = *launcher,
      .shell_open = *shell_open,
      .files = *files,
      .key_names = *key_names,
      .clipboard = clipboard.get(),
      .keymap = keymap.get(),
      .make_music_audio =
          [program_dir] {
            return CreateModuleFloatLoopback(program_dir, Manager::GetDeviceName());
          },
      .make_level_audio =
          [program_dir] { return CreateModulePcmLoopback(program_dir, Manager::GetDeviceName()); },
      .make_screen_capture =
          [program_dir, env, grant = StoredScreenShareGrant(GetScreenShareFilePath(env))] {
            return CreateDesktopScreenCapture(env, [&program_dir, &grant] {
              return CreateModulePortalScreenCapture(program_dir, grant);
            });
          },
      .make_tray =
          [program_dir](const std::vector<TrayMenuItem>& items, int activate,
                        Tray::CommandHandler handler) {
            const TrayIcon icon{Manager::GetDeviceName(), Manager::GetDeviceName(),
                                program_dir + "skins/" + Manager::GetTheme(), "Tervane"};
            return CreateModuleTray(program_dir, icon, items, activate, std::move(handler));
          },
      .make_focus_watcher = CreateFocusWatcher,
      .env = env,
      .program_dir = program_dir,
      .data_dir = GetDataDirectory(env),
      .settings_path = GetSettingsFilePath(env),
      .autostart_path = GetAutostartEntryPath(env),
      .executable_path = ExecutablePath(),
  };
  Program program(settings, exit_sequence, std::move(platform));
  if (!program.CreateWindow()) {
    std::cerr << kProgram << ": the main window could not be created\n";
    // Joins a font thread still running before HarfBuzz frees its tables at exit.
    Manager::UnInitGdiplus();
    return 1;
  }
  KeyboardDlg& window = program.Window();

  std::string socket_problem;
  std::unique_ptr<InstanceServer> server = InstanceServer::Listen(instance.socket, &socket_problem);
  if (!server) {
    Manager::UnInitGdiplus();
    if (!lock) {
      return RefuseUnprotectedStart("neither the lock " + instance.lock + " nor the socket " +
                                    instance.socket + " can be made");
    }
    return RefuseUnreachableStart(instance.socket, socket_problem);
  }
  exit_sequence.AddStep([&server] { server.reset(); });
  InstanceCommands commands(program.Profiles(), program.LightingSettings(), program.State(), window,
                            exit_sequence, program.Models());
  if (simulator) {
    // The notices stand in for the hot-plug monitor's, which sees no simulated keyboard.
    commands.SetSimulatedPlug([simulator, &program](bool plugged) {
      program.OnDeviceNotices(simulator->SetAllPlugged(plugged));
    });
  }
  if (server) {
    server->ServeAnswering(*loop, kCommandDeadline, InstanceRequestVerbs(),
                           [&commands](const std::string& line) { return commands.Answer(line); });
  }
  // The rest of the window's initialisation; its messages (the driver's, the database's) run
  // the main loop, so the socket and the signals are served meanwhile. What the first frame
  // does not show waits for it, so the window appears without waiting for the layout, the
  // database, the tray or the keyboard.
  program.StartBeforeFirstFrame();
  window.AfterFirstFrame([&program] { program.StartAfterFirstFrame(); }, kFirstFrameDeadlineMs);

  // Keyboards plugged in or out become refresh jobs.
  std::unique_ptr<DeviceNoticeSource> notices = CreateUdevMonitor();
  if (notices) {
    loop->WatchReadable(notices->Fd(), [&] { program.OnDeviceNotices(notices->ReadNotices()); });
  } else {
    std::cerr << kProgram
              << ": keyboards plugged in or out go unnoticed: the udev monitor could not be "
                 "started\n";
  }

  // Without a system bus (a container, CI) nothing tells of a resume, and nothing needs to.
  const std::unique_ptr<ResumeWatcher> resume = CreateResumeWatcher([&] { program.OnResume(); });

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
      return SendRequest("quit");
    case CommandLine::Action::kRequest:
      return SendRequest(command_line.request);
    case CommandLine::Action::kRenderPages:
      return RenderPages(command_line.render_dir, std::cerr);
    case CommandLine::Action::kRun:
      break;
  }
  return Run(command_line.simulate);
}
