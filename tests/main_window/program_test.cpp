// The whole program put together on the headless host, with fakes only at the platform boundary
// (the keyboard simulator, a recording virtual keyboard and key source, a fake tray, no network):
// the start-up connects the simulated keyboard, the close button and the tray menu lead to
// hiding or to the exit sequence, a second start brings the window back, and the exit sequence
// releases the keys, stops the filter and removes the tray before the process would end.
#include "main_window_fixture.h"

#include <linux/input-event-codes.h>

#include <atomic>

#include "QorUI/device_controls.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "pages/macros/macro_page_ids.h"
#include "pages/settings/settings_ids.h"
#include "platform/fake_audio_loopback.h"
#include "platform/process_runner.h"
#include "platform/program_launcher.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/exit_sequence.h"
#include "shell/main_window/frame_ids.h"
#include "shell/main_window/ui_thread.h"
#include "shell/program.h"
#include "shell/restore_after_plug.h"
#include "sim/keyboard_simulator.h"
#include "store/profile_store.h"
#include "support/fake_focus_watcher.h"
#include "support/recording_file_dialogs.h"
#include "support/temp_dir.h"
#include "tests/store/store_fixture.h"
#include "tests/update/fake_http_client.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"

namespace {

using namespace std::chrono_literals;

// Control IDs of the main window that these tests look up.
constexpr UINT kStatusText = 55;
constexpr UINT kCloseButton = 41;
constexpr UINT kRemappingNotice = 900;
constexpr UINT kDeviceList = 56;
constexpr int kMacroTab = 2;  // the tab strip's macro item (frame_ids.h clashes with the layout's)

// Keeps the menu items, the activate command and the handler the program passed in. Tests call
// handler directly to act as menu clicks. After Remove, IsShown and IsReachable are false, and
// on_remove lets a test look at the program's state at that moment.
class FakeTray final : public Tray {
 public:
  FakeTray(std::vector<TrayMenuItem> items, int activate, CommandHandler handler)
      : items(std::move(items)), activate(activate), handler(std::move(handler)) {}
  void SetLabels(const std::vector<std::string>& new_labels) override { labels = new_labels; }
  void Remove() override {
    removed = true;
    if (on_remove) on_remove();
  }
  bool IsShown() const override { return !removed; }
  // Reachability also needs reachable, which SetTrayShown flips to act as a desktop tray host
  // coming or going.
  bool IsReachable() const override { return !removed && reachable; }
  void SetReachHandler(ReachHandler handler) override { reach = std::move(handler); }

  std::vector<TrayMenuItem> items;
  bool reachable = true;
  ReachHandler reach;
  int activate;
  CommandHandler handler;
  std::vector<std::string> labels;
  bool removed = false;
  std::function<void()> on_remove;
};

// Every process run or program start fails, so no process is launched.
struct NoProcesses final : ProcessRunner, ProgramLauncher {
  bool Run(const std::vector<std::string>&) override { return false; }
  bool Start(const std::string&, const std::string&) override { return false; }
};

class ProgramTest : public MainWindowTest {
 protected:
  // Every HTTP request fails to open, so update checks never reach a network. The requests are
  // still recorded in m_http.links, which tests count.
  void SetUp() override {
    MainWindowTest::SetUp();
    m_http.reply.result = HttpResult::kOpenFailed;
  }
  void TearDown() override {
    // This m_program is the Program and hides the base fixture's RecordingProgram. The fakes given
    // to it are m_program_fakes. It is destroyed before the base TearDown removes the host its
    // window lives on.
    m_program.reset();
    MainWindowTest::TearDown();
  }

  // The program against both simulated models, started.
  Program& Start() {
    // WaitForThreads here only installs the idle handler with its deadline; no window action is
    // queued yet.
    Make();
    EXPECT_TRUE(m_program->CreateWindow());
    m_program->StartUp();
    Window().ShowWindow(SW_SHOW);
    WaitForThreads();
    return *m_program;
  }
  // The program against both simulated models, not started.
  Program& Make() {
    // m_sim keeps a raw pointer while ownership of the simulator moves into the platform.
    auto backend = std::make_unique<KeyboardSimulator>(m_sim_clock);
    m_sim = backend.get();
    ProgramPlatform platform{
        .hid = std::move(backend),
        .models_loaded =
            [this](HidDeviceManager& manager) {
              // Once the configuration is loaded, the simulator adds a keyboard for each device
              // filter the manager holds, which is how both configured models appear.
              m_sim->AddKeyboardsFor(manager.GetDeviceFilters());
            },
        .simulate = true,
        .vhidev = m_virtual.vhidev,
        .key_filter = m_filter,
        .store = m_store,
        .runner = m_processes,
        .http = m_http,
        .launcher = m_processes,
        .shell_open = m_program_fakes,
        .files = m_rig.files,
        .key_names = m_rig.key_names,
        .clipboard = nullptr,
        .make_music_audio = nullptr,
        .make_level_audio =
            [this] {
              // Made only when the program asks for one. m_level_audio stays null until then,
              // which lets a test see whether and when it was made.
              auto audio = std::make_unique<FakeAudioLoopback<std::int16_t>>();
              m_level_audio = audio.get();
              return audio;
            },
        .make_screen_capture = nullptr,
        .make_tray =
            [this](const std::vector<TrayMenuItem>& items, int activate, Tray::CommandHandler h) {
              // m_tray stays null until the program makes its tray, so tests check it to learn
              // whether the tray exists yet.
              auto tray = std::make_unique<FakeTray>(items, activate, std::move(h));
              m_tray = tray.get();
              return tray;
            },
        .make_focus_watcher =
            [this](FocusWatcher::FocusHandler on_focus) {
              // As with the tray, m_focus is null until the program asks for a watcher.
              auto watcher = std::make_unique<FakeFocusWatcher>(std::move(on_focus));
              m_focus = watcher.get();
              return watcher;
            },
        .env = [](const char*) -> std::optional<std::string> { return std::nullopt; },
        .program_dir = GetModuleDirectory(),
        .data_dir = m_data.path() + "/",
        .settings_path = "/settings.ini",
        .autostart_path = m_data.File("autostart/Tervane.desktop"),
        .executable_path = "/usr/bin/tervane",
    };
    // m_exit records exit codes instead of ending the process, so a test can check the code and
    // what was torn down before it.
    m_program = std::make_unique<Program>(m_settings, m_exit, std::move(platform));
    return *m_program;
  }
  // Started as on the desktop: the rest of the start-up waits for the first frame.
  int StartAroundTheFirstFrame(UINT deadline_ms) {
    // Returns the run count at the time of the call. Tests instead read m_after_first_frame_runs
    // after advancing host time.
    Program& program = Make();
    EXPECT_TRUE(program.CreateWindow());
    program.StartBeforeFirstFrame();
    // The callback counts its runs, so tests can check that the rest of the start-up happens once,
    // whether the frame or the deadline comes first.
    Window().AfterFirstFrame(
        [this, &program] {
          ++m_after_first_frame_runs;
          program.StartAfterFirstFrame();
        },
        deadline_ms);
    return m_after_first_frame_runs;
  }
  KeyboardDlg& Window() { return m_program->Window(); }
  HWND Main() { return Window().GetSafeHwnd(); }
  std::string Status() {
    // The cast is unchecked: the status control is expected to exist and be a font control.
    return dynamic_cast<MControlFont*>(Window().GetControl(kStatusText))->GetTitle();
  }
  // Pumps the host and sleeps 1 ms until done holds or 10 s pass. It returns done() once more, so
  // a success on the last round still counts.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      m_host->Pump();
      std::this_thread::sleep_for(1ms);
    }
    return done();
  }
  bool Connected() {
    // Connected means the status control shows exactly that text entry, within PumpUntil's ten
    // seconds.
    return PumpUntil([this] { return Status() == LoadText(kTextSection, 60); });
  }
  // The simulated keyboard asked for its firmware version (since the log was cleared), -1 for
  // none.
  int FirmwareReader() const {
    // Scans the log from the oldest report and returns the keyboard of the first set-feature
    // report whose second byte is kVersionRequest. ClearLog makes later calls see only newer
    // reports.
    constexpr std::uint8_t kVersionRequest = 0xFD;
    for (const SimReport& report : m_sim->GetLog()) {
      if (report.op == SimOp::kSetFeature && report.bytes.size() > 1 &&
          report.bytes[1] == kVersionRequest)
        return report.keyboard;
    }
    return -1;
  }
  // Connected, and the worker done with the first set-up's jobs and what they showed.
  bool Settled() {
    // Three waits in order, each up to ten seconds; the first one that times out ends the check.
    return Connected() && PumpUntil([this] { return !m_program->GetWorker().HasJobs(); }) &&
           PumpUntil([this] { return Window().IsWindowEnabled() != 0; });
  }
  void ClickClose() {
    // Clicks the centre of the close button in the main window's coordinates.
    m_host->Click(Main(), Window().GetControl(kCloseButton)->GetRect().CenterPoint());
  }
  // The database file alone, without its log, as a user copies it for a backup after the exit.
  std::string BackupOfDatabase() {
    // Copied under the temp directory. A row found in this copy shows the store had written it
    // into the database file itself.
    return CopyOfFileAlone(m_store.DatabasePath(), m_data.File("backup/db.db"));
  }
  // What the tray's menu item does, as the tray reports it.
  void ChooseInTray(int command) {
    // Calls the handler as the tray would, then pumps so that work it posts runs before the test
    // checks.
    m_tray->handler(command);
    m_host->Pump();
  }
  // The desktop's tray host comes or goes.
  void SetTrayShown(bool shown) {
    // Flips reachability, then runs the program's reach handler if one is set, just as a tray host
    // appearing or vanishing would.
    m_tray->reachable = shown;
    if (m_tray->reach) m_tray->reach();
    m_host->Pump();
  }
  std::string CloseTooltip() { return Window().GetControl(kCloseButton)->GetTooltip(); }

  TempDir m_data;
  VirtualClock m_sim_clock;
  KeyboardSimulator* m_sim = nullptr;
  VirtualKeyboardRig m_virtual;
  // Owned by m_filter through the unique_ptr. The test keeps this raw pointer to push events and
  // to check filtering, and it is declared before m_filter so it is set when m_filter is built.
  ScriptedKeySource* m_source = new ScriptedKeySource;
  KeyFilter m_filter{std::unique_ptr<KeyEventSource>(m_source), m_virtual.vhidev};
  ProfileStore m_store;
  NoProcesses m_processes;
  FakeHttpClient m_http;
  RecordingProgram m_program_fakes;
  RecordingFileDialogs m_files;
  std::vector<int> m_exit_codes;
  // Records each exit code in m_exit_codes instead of ending the process.
  ExitSequence m_exit{[this](int code) { m_exit_codes.push_back(code); }};
  FakeTray* m_tray = nullptr;
  FakeFocusWatcher* m_focus = nullptr;
  FakeAudioLoopback<std::int16_t>* m_level_audio = nullptr;
  // The fakes Program refers to (m_store, m_filter, m_http, m_processes and the rest) are declared
  // earlier. They outlive it, and TearDown also resets it first.
  std::unique_ptr<Program> m_program;
  int m_after_first_frame_runs = 0;
};

// Within 500 ms the window is shown and pumped without advancing host time, so only the first
// frame can have happened.
TEST_F(ProgramTest, TheFirstFrameShowsTheModelsWithTheFilterUpAndTheRestStartsOnceAfterIt) {
  StartAroundTheFirstFrame(500);
  Window().ShowWindow(SW_SHOW);
  m_host->Pump();
  EXPECT_EQ(m_after_first_frame_runs, 0) << "the frame reaches the screen first";
  EXPECT_TRUE(m_program->RemappingOn()) << "keys are passed on from the first frame";
  EXPECT_FALSE(Window().GetControl(kRemappingNotice)->IsVisible());
  auto* devices = dynamic_cast<CDeviceCtrl*>(Window().GetControl(kDeviceList));
  ASSERT_TRUE(devices);
  EXPECT_EQ(devices->GetDevices().size(), 2u) << "the home page lists the models at once";
  EXPECT_FALSE(Window().GetControl(kStatusText)->IsVisible())
      << "no connection status before the scan has told it";
  EXPECT_FALSE(m_store.IsOpen());
  EXPECT_FALSE(m_tray);

  // One millisecond of host time after the painted frame is enough. The 500 ms deadline is far
  // from reached.
  m_host->AdvanceTime(1);
  EXPECT_EQ(m_after_first_frame_runs, 1);
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(Window().GetControl(kStatusText)->IsVisible());
  EXPECT_TRUE(m_store.IsOpen());
  EXPECT_TRUE(m_tray);
  EXPECT_EQ(m_http.links.size(), 2u) << "the program check and the firmware check, once";
  // Passing the deadline afterwards must not start the rest a second time.
  m_host->AdvanceTime(1000);
  EXPECT_EQ(m_after_first_frame_runs, 1) << "the deadline does not start it again";
}

// The window is never shown, so only the 500 ms deadline can start the rest: at 499 ms nothing has
// run, and at 500 ms it runs once.
TEST_F(ProgramTest, WithoutAFrameTheRestStartsAtTheDeadline) {
  StartAroundTheFirstFrame(500);
  m_host->AdvanceTime(499);
  EXPECT_EQ(m_after_first_frame_runs, 0);
  m_host->AdvanceTime(1);
  EXPECT_EQ(m_after_first_frame_runs, 1);
  Window().ShowWindow(SW_SHOW);
  EXPECT_TRUE(Connected());
  m_host->AdvanceTime(1000);
  EXPECT_EQ(m_after_first_frame_runs, 1);
}

TEST_F(ProgramTest, StartUpConnectsTheSimulatedKeyboardAndReadsItsFirmware) {
  Start();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(m_program->RemappingOn());
  EXPECT_FALSE(Window().GetControl(kRemappingNotice)->IsVisible());
  EXPECT_TRUE(m_store.IsOpen());
  // The database file is named after the start-up model and kept under the data directory's db
  // folder.
  EXPECT_EQ(m_store.DatabasePath(), m_data.File("db/Tervane K201_data_v1.db"));
  auto* devices = dynamic_cast<CDeviceCtrl*>(Window().GetControl(kDeviceList));
  ASSERT_TRUE(devices);
  EXPECT_EQ(devices->GetCurDeviceType(), 201) << "the list highlights the model the pages show";
  // The firmware check asks the keyboard, and then the server, which does not answer.
  EXPECT_EQ(m_http.links.size(), 2u) << "the program check and the firmware check";
  // Some simulated keyboard received the version request. A later test uses this index to tell the
  // two models apart.
  EXPECT_GE(FirmwareReader(), 0);
  ASSERT_TRUE(m_tray);
  // Only items 1 and 2 are checked by command here. Item 0's label is checked in the relabel test.
  EXPECT_EQ(m_tray->activate, CloseAndTray::kCommandShow);
  ASSERT_EQ(m_tray->items.size(), 3u);
  EXPECT_EQ(m_tray->items[1].command, 200);
  EXPECT_EQ(m_tray->items[1].label, LoadText(kTextSection, 10));
  EXPECT_EQ(m_tray->items[2].command, 100);
  EXPECT_EQ(m_tray->items[2].label, LoadText(kTextSection, 11));
}

TEST_F(ProgramTest, WithoutAVirtualKeyboardRemappingIsOffAndTheFilterTakesNoKey) {
  // The virtual keyboard refuses to open, so keys could not be passed on.
  m_virtual.can_open = false;
  Start();
  ASSERT_TRUE(Settled());
  EXPECT_FALSE(m_program->RemappingOn());
  auto* notice = dynamic_cast<MControlFont*>(Window().GetControl(kRemappingNotice));
  EXPECT_TRUE(notice->IsVisible());
  EXPECT_EQ(notice->GetTitle(), LoadText(kTextSection, kTextRemappingOff));
  // The same row that Refresh counts as one taken key when remapping is on (see the quit test).
  // Here it must take none.
  KeyAssignmentRow row;
  row.profile = 1;
  row.key_code = 0x3B;
  row.macro_type = 2;
  row.macro_value = 5;
  ASSERT_GT(m_store.SaveKeyAssignment(row), 0);
  EXPECT_EQ(m_filter.Refresh(m_store, 1, 0), 0);
  EXPECT_FALSE(m_source->Filtering()) << "no key is taken that could not be passed on";
}

TEST_F(ProgramTest, TheFirstCloseAsksHideKeepsItRunningAndASecondStartShowsTheWindow) {
  Start();
  ASSERT_TRUE(Settled());
  // Queued before the click, because the close question runs a nested loop that only returns once
  // the action has clicked Apply.
  WhenShown(CloseWindowTipDlg::Title(),
            [this](MSkinWindow& dlg) { ClickIn(dlg, CloseWindowTipDlg::kCtrlApply); });
  ClickClose();
  EXPECT_FALSE(Window().IsWindowVisible());
  EXPECT_FALSE(m_program->State().IsWindowVisible());
  EXPECT_TRUE(m_exit_codes.empty());
  EXPECT_EQ(m_settings.ReadSettingInt("exit_mode"), kExitModeHide);

  // A second start asks the running window to come forward, and this does it directly.
  Window().ComeForward();  // what a second start asks for
  EXPECT_TRUE(Window().IsWindowVisible());
  EXPECT_TRUE(m_program->State().IsWindowVisible());

  // Asked once: the next close hides without a question, and the tray shows it again.
  ClickClose();
  // The choice was saved, so no dialog opens this time.
  EXPECT_FALSE(FindWindow(CloseWindowTipDlg::Title()));
  EXPECT_FALSE(Window().IsWindowVisible());
  ChooseInTray(CloseAndTray::kCommandShow);
  EXPECT_TRUE(Window().IsWindowVisible());
  EXPECT_TRUE(m_exit_codes.empty());
}

TEST_F(ProgramTest, TheTraysCloseSettingsAskAgainAndQuitRunsTheExitSequenceInOrder) {
  Start();
  ASSERT_TRUE(Settled());
  WhenShown(CloseWindowTipDlg::Title(), [this](MSkinWindow& dlg) {
    ClickIn(dlg, CloseWindowTipDlg::kCtrlQuit);
    ClickIn(dlg, CloseWindowTipDlg::kCtrlApply);
  });
  // The tray's close-settings item opens the same question. Quit is chosen and applied, and the
  // close button's tooltip changes with it.
  ChooseInTray(CloseAndTray::kCommandCloseSettings);
  EXPECT_EQ(m_settings.ReadSettingInt("exit_mode"), kExitModeQuit);
  EXPECT_EQ(Window().GetControl(kCloseButton)->GetTooltip(), LoadText(kTextSection, 172));

  // A key held on the virtual keyboard and a filter running when the user quits.
  KeyAssignmentRow row;
  row.profile = 1;
  row.key_code = 0x3B;
  row.macro_type = 2;
  row.macro_value = 5;
  ASSERT_GT(m_store.SaveKeyAssignment(row), 0);
  ASSERT_EQ(m_filter.Refresh(m_store, 1, 0), 1);
  // Pressing key 0x04 on the virtual keyboard and never releasing it leaves a held key for the
  // exit sequence to release.
  m_virtual.vhidev.Key(0x04, true);
  ASSERT_FALSE(m_virtual.log.HeldKeys().empty());
  bool released_before_tray = false;
  bool filter_stopped_before_tray = false;
  // Runs at the moment the exit sequence removes the tray, so it records whether keys were
  // released and the filter stopped before that step.
  m_tray->on_remove = [&] {
    released_before_tray = m_virtual.log.HeldKeys().empty();
    filter_stopped_before_tray = !m_source->Filtering() && !m_filter.Lookup(0x3B);
  };
  ChooseInTray(CloseAndTray::kCommandQuit);
  EXPECT_EQ(m_exit_codes, std::vector<int>{0});
  EXPECT_TRUE(m_tray->removed);
  EXPECT_TRUE(released_before_tray);
  EXPECT_TRUE(filter_stopped_before_tray) << "stopped, its table cleared";
  EXPECT_FALSE(m_store.IsOpen()) << "closed last, its log written into the file";
  // 0x3B is 59 in decimal. The copy leaves out the database log, so the row is there only if the
  // store wrote it into the file when it closed.
  EXPECT_EQ(QueryColumn(BackupOfDatabase(), "SELECT key_code FROM t_key_macro_data"),
            std::vector<std::string>{"59"});
}

TEST_F(ProgramTest, WithoutATrayIconTheCloseButtonMinimisesAndAHiddenWindowComesBack) {
  Start();
  ASSERT_TRUE(Settled());
  // With no tray host, the close button's tooltip and the dialog's hide choice both offer
  // minimising.
  SetTrayShown(false);
  EXPECT_EQ(CloseTooltip(), Text(kTextMinimiseWindow));
  std::string offered;
  WhenShown(CloseWindowTipDlg::Title(), [&](MSkinWindow& dlg) {
    offered = dynamic_cast<MControlFont*>(dlg.GetControl(CloseWindowTipDlg::kCtrlHide))->GetTitle();
    ClickIn(dlg, CloseWindowTipDlg::kCtrlApply);
  });
  ClickClose();
  EXPECT_EQ(offered, Text(kTextMinimiseWindow)) << "no hiding to a tray the desktop lacks";
  EXPECT_EQ(m_settings.ReadSettingInt("exit_mode"), kExitModeHide);
  EXPECT_TRUE(Window().IsWindowVisible()) << "minimised, reachable from the task bar";
  EXPECT_TRUE(Window().IsIconic());
  EXPECT_TRUE(m_exit_codes.empty());

  // A tray host that comes later takes the window; one that goes gives it back.
  Window().ComeForward();
  SetTrayShown(true);
  EXPECT_EQ(CloseTooltip(), Text(171));
  ClickClose();
  EXPECT_FALSE(Window().IsWindowVisible());
  SetTrayShown(false);
  // When the tray host goes, the window it held is shown again, and not minimised.
  EXPECT_TRUE(Window().IsWindowVisible());
  EXPECT_FALSE(Window().IsIconic());
  EXPECT_TRUE(m_exit_codes.empty());
}

TEST_F(ProgramTest, TheCloseQuestionCancelledKeepsTheWindowAndAsksAgain) {
  Start();
  ASSERT_TRUE(Settled());
  // Both ways of cancelling are tried. Quit is clicked first each time, yet nothing is saved and
  // the program keeps running.
  for (bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "its Cancel button" : "the dialog closed");
    WhenShown(CloseWindowTipDlg::Title(), [this, by_button](MSkinWindow& dlg) {
      ClickIn(dlg, CloseWindowTipDlg::kCtrlQuit);
      if (by_button) {
        ClickIn(dlg, CloseWindowTipDlg::kCtrlCancel);
      } else {
        // WM_CLOSE closes the dialog without any of its buttons.
        dlg.PostMessageW(WM_CLOSE, 0, 0);
      }
    });
    ClickClose();
    EXPECT_TRUE(Window().IsWindowVisible());
    EXPECT_FALSE(Window().IsIconic());
    EXPECT_TRUE(m_exit_codes.empty()) << "a cancelled question quits nothing";
    EXPECT_EQ(m_settings.ReadSettingInt("exit_mode"), kExitModeNotChosen);
  }
}

TEST_F(ProgramTest, TheSettingsPageAsksWhatTheCloseButtonDoes) {
  Start();
  ASSERT_TRUE(Settled());
  SetTrayShown(false);
  Window().SelectTab(kTabIndexSettings);
  m_host->Pump();
  WhenShown(CloseWindowTipDlg::Title(), [this](MSkinWindow& dlg) {
    ClickIn(dlg, CloseWindowTipDlg::kCtrlQuit);
    ClickIn(dlg, CloseWindowTipDlg::kCtrlApply);
  });
  MControl* button = Window().GetControl(kCtrlCloseBehaviour);
  ASSERT_TRUE(button && button->IsVisible());
  // The settings page's button opens the same question as the close button and saves the choice,
  // but the window stays open.
  m_host->Click(Main(), button->GetRect().CenterPoint());
  m_host->Pump();
  EXPECT_EQ(m_settings.ReadSettingInt("exit_mode"), kExitModeQuit);
  EXPECT_EQ(CloseTooltip(), Text(172));
  EXPECT_TRUE(m_exit_codes.empty()) << "choosing is not closing";
}

TEST_F(ProgramTest, TheFocusIsWatchedAfterTheFirstFrameAndALinkedProfileFollowsItUntilTheExit) {
  EXPECT_FALSE(m_focus);
  Start();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(m_focus) << "made once the window was painted";
  std::vector<ProfileRow> profiles;
  m_store.GetProfiles(profiles);
  ASSERT_GE(profiles.size(), 2u);
  // The app is linked as "Game" and the focus reports "game". The test expects this to match, so
  // the current profile follows the focus.
  ASSERT_EQ(m_program->Profiles().LinkApps(profiles[1].profile, {"Game"}),
            ProfileSession::Result::kDone);
  m_focus->Focus("game");
  EXPECT_EQ(m_program->State().CurrentProfile(), profiles[1].profile);
  // Following the focus changes only the session's current profile; the store's active profile
  // stays profiles[0].
  EXPECT_EQ(m_store.GetActiveProfile(), profiles[0].profile);
  m_focus->Focus("");
  EXPECT_EQ(m_program->State().CurrentProfile(), profiles[0].profile);

  bool gone = false;
  // The test expects gone to be true once the exit sequence has dropped the watcher.
  m_focus->gone = &gone;
  ChooseInTray(CloseAndTray::kCommandQuit);
  EXPECT_EQ(m_exit_codes, std::vector<int>{0});
  EXPECT_TRUE(gone) << "dropped by the exit sequence, before the window goes";
}

TEST_F(ProgramTest, QuittingMidRecordingSavesTheTypedKeysAndGivesTheKeyboardBack) {
  Start();
  ASSERT_TRUE(Settled());
  const int macro = m_store.AddMacro("M");
  ASSERT_GT(macro, 0);
  // The page is reloaded so that the macro just added to the store is on it before recording
  // starts.
  Window().SelectTab(kMacroTab);
  m_program->Macros().Reload();
  m_host->Pump();
  m_host->Click(Main(), Window().GetControl(kStartRecordingButton)->GetRect().CenterPoint());
  ASSERT_TRUE(m_filter.IsRecording());
  // One key-down event for key 0x04 at 0 ms. WaitIdle and the pump let the filter and the page
  // handle it before quitting.
  m_source->Push({{0x04, true, KEY_A, 0ms}});
  m_source->WaitIdle();
  m_host->Pump();

  ChooseInTray(CloseAndTray::kCommandQuit);
  EXPECT_EQ(m_exit_codes, std::vector<int>{0});
  EXPECT_FALSE(m_filter.IsRecording());
  EXPECT_FALSE(m_source->Filtering());
  // Saved before the store closed: the database file alone holds it.
  EXPECT_EQ(QueryColumn(BackupOfDatabase(),
                        "SELECT type || ' ' || value FROM t_macrorecord "
                        "WHERE macro_id = " +
                            std::to_string(macro)),
            std::vector<std::string>{"2 65"})
      << "the key typed before quitting is kept";
}

TEST_F(ProgramTest, WithQuitChosenTheCloseButtonQuitsAtOnce) {
  // Written before Start, so the program reads this choice at start-up and the close button skips
  // the question.
  EXPECT_TRUE(m_settings.WriteSettingString("exit_mode", "2"));
  Start();
  ASSERT_TRUE(Settled());
  ClickClose();
  EXPECT_FALSE(FindWindow(CloseWindowTipDlg::Title()));
  EXPECT_EQ(m_exit_codes, std::vector<int>{0});
  EXPECT_TRUE(m_tray->removed);
  // The backup holds the profiles, so the store was closed and its log written into the file
  // before the exit.
  EXPECT_EQ(QueryColumn(BackupOfDatabase(), "SELECT count(*) FROM t_profile_data"),
            std::vector<std::string>{"3"});
}

TEST_F(ProgramTest, TheLevelCaptureIsMadeForFamily2MusicLightingAndSleepsWithoutIt) {
  Start();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(m_program->LevelCapture(), nullptr) << "no sound server connection before";
  // Music lighting must be set before the lighting tab is shown for the capture to be made.
  m_program->State().SetLightModeMask(kMusicLightMask);
  Window().SelectTab(kLightingTabIndex);
  ASSERT_NE(m_program->LevelCapture(), nullptr);
  ASSERT_TRUE(m_level_audio);
  EXPECT_TRUE(m_program->LevelCapture()->IsRunning());
  EXPECT_FALSE(m_level_audio->Paused());
  // Tab 1 is a page other than lighting, and the capture pauses instead of being destroyed.
  Window().SelectTab(1);
  EXPECT_TRUE(m_level_audio->Paused()) << "another tab: the capture sleeps";
}

TEST_F(ProgramTest, ALanguageSwitchRelabelsTheTrayMenu) {
  Start();
  // Changing the global language alone does not touch the tray; Window().Relabel() passes the new
  // labels on.
  SetCurrentLanguage(kLanguageChinese);
  Window().Relabel();
  ASSERT_EQ(m_tray->labels.size(), 3u);
  EXPECT_EQ(m_tray->labels[0], LoadText(kTextSection, kTextTrayShow));
  EXPECT_EQ(m_tray->labels[2], LoadText(kTextSection, 11));
}

TEST_F(ProgramTest, TheInterfacesOfOnePlugInQueueOneRestore) {
  Start();
  ASSERT_TRUE(Settled());
  // Everything is unplugged, then the test waits until the status has changed and the worker is
  // idle. The log is cleared so that only the reports caused by the re-plug are counted.
  m_program->OnDeviceNotices(m_sim->SetAllPlugged(false));
  ASSERT_TRUE(PumpUntil([this] { return Status() != LoadText(kTextSection, 60); }));
  ASSERT_TRUE(PumpUntil([this] { return !m_program->GetWorker().HasJobs(); }));
  m_sim->ClearLog();
  // The kernel adds the interfaces one after another, so the monitor may read each on its own.
  const std::vector<DeviceNotice> arrivals = m_sim->SetAllPlugged(true);
  ASSERT_GT(arrivals.size(), 4u) << "both models' keyboards, each with its interfaces";
  // Each notice arrives alone, with a gap of a fifth of kQuietMs, so every gap is shorter than the
  // quiet period. The full kQuietMs after the last notice lets it expire once.
  for (const DeviceNotice& notice : arrivals) {
    m_program->OnDeviceNotices({notice});
    m_host->AdvanceTime(RestoreAfterPlug::kQuietMs / 5);
  }
  m_host->AdvanceTime(RestoreAfterPlug::kQuietMs);
  ASSERT_TRUE(Settled());
  constexpr std::uint8_t kLightModeReport = 0xF7;
  int light_modes = 0;
  // Each matching report adds 1, since a true comparison converts to 1.
  for (const SimReport& report : m_sim->GetLog())
    light_modes += report.op == SimOp::kSetFeature && report.bytes.size() > 1 &&
                   report.bytes[1] == kLightModeReport;
  EXPECT_EQ(light_modes, 1) << "the stored light mode is sent again once, not once per interface";
  EXPECT_TRUE(Window().IsWindowEnabled());
}

TEST_F(ProgramTest, ChoosingTheOtherModelSwitchesTheKeyboardCommandsGoTo) {
  Start();
  ASSERT_TRUE(Settled());
  // The keyboard that the start-up model's firmware check read.
  const int k201 = FirmwareReader();
  ASSERT_GE(k201, 0);
  Window().SelectTab(0);
  m_host->Pump();
  auto* list = dynamic_cast<CDeviceCtrl*>(Window().GetControl(56));
  CRect k101;
  // The row drawn for the other model in the home page's device list, so the click lands on it.
  for (const auto& device : list->GetDevices())
    if (device.name == "Tervane K101") k101 = device.row;
  m_sim->ClearLog();
  m_host->Click(Main(), k101.CenterPoint());
  // After the switch, both the device type and the database file belong to the other model.
  ASSERT_TRUE(PumpUntil([this] { return m_program->State().DeviceType() == 101; }));
  EXPECT_EQ(m_store.DatabasePath(), m_data.File("db/Tervane K101_data_v1.db"));
  // The firmware check after the switch reads the other keyboard's version.
  ASSERT_TRUE(PumpUntil([&] { return FirmwareReader() >= 0; }));
  EXPECT_NE(FirmwareReader(), k201);
}

}  // namespace
