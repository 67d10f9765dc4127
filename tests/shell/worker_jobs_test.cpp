// The program's job table against the keyboard simulator and a real store: what each job sends,
// the sessions' reloads by capability flags, and a dropped job that sends nothing.
#include "jobs/worker_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "jobs/worker.h"
#include "lighting/light_row_rules.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "shell/settings.h"
#include "support/memory_settings.h"
#include "support/page_fakes.h"
#include "tests/device/recording_host.h"
#include "tests/device/sim_fixture.h"
#include "tests/store/store_fixture.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"

namespace {

// Forces profile 1, the profile a new SharedState has current, so the jobs pick this row up.
KeyAssignmentRow ProfileAssignment(int key, int kind, int value) {
  KeyAssignmentRow row = Assign(key, kind, value);
  row.profile = 1;
  return row;
}

// The test's thread is the UI thread: the jobs' tasks for it run at once.
class InlineUi final : public UiTasks {
 public:
  bool Post(std::function<void()> task) override {
    // Runs at once, so anything a job hands to the UI has finished before job->run returns.
    task();
    return true;
  }
  bool RunAndWait(std::function<void()> task) override {
    task();
    return true;
  }
};

// What the sessions told their views, in order.
class Told final : public ProfileSession::Listener,
                   public MacroLibrary::Listener,
                   public LightingSession::Listener {
 public:
  void OnProfilesChanged(unsigned) override { calls.push_back("profiles"); }
  void OnMacrosChanged(unsigned, int) override { calls.push_back("macros"); }
  void OnLightingChanged(unsigned changes) override {
    // One entry per flag bit; a change with both bits adds "lights" before "music layer".
    if (changes & LightingSession::kModes) calls.push_back("lights");
    if (changes & LightingSession::kMusicLayer) calls.push_back("music layer");
  }
  std::vector<std::string> calls;
};

class NoWindow final : public WorkerHost {
 public:
  void SetWindowEnabled(bool) override {}
  // Reports that no wait dialog was closed.
  bool CloseWaitDialog() override { return false; }
};

class WorkerJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a new K201 database in its own temp folder, holding the default profiles.
    ASSERT_TRUE(store.OpenForDevice(dir.path(), "K201"));
    ASSERT_TRUE(AddDefaultProfiles(store));
    // Index of the family 2 keyboard in the simulator, used for its state and plugging.
    keyboard = sim.AddFamily2();
    // The device type and connection mode of the connected family 2 keyboard; pages 1 to 3.
    shared.SetConnectionMode(0);
    shared.SetCapabilityFlags(0x07);
    // Registered here and removed in TearDown: told is declared after the sessions and destroyed
    // before them, so the sessions must not still hold it then.
    profiles.AddListener(told);
    macros.AddListener(told);
    lighting.AddListener(told);
  }
  void TearDown() override {
    profiles.RemoveListener(told);
    macros.RemoveListener(told);
    lighting.RemoveListener(told);
  }
  void Run(JobCode code) {
    const WorkerJob* job = table.Find(code);
    // A failed lookup ends only Run; the calling test goes on and fails at its own checks.
    ASSERT_TRUE(job && job->run) << static_cast<int>(code);
    job->run();
  }

  TempDir dir;
  ProfileStore store;
  SimRig sim;
  int keyboard = 0;
  RecordingHost connection_host;
  // A reference into the recording host, so the connection, the sessions, the jobs and the test
  // all read and write one SharedState.
  SharedState& shared = connection_host.state;
  DeviceConnection connection{*sim.manager, shared, connection_host, connection_host};
  LightProtocol light{*sim.manager};
  VirtualKeyboardRig virtual_keyboard;
  // Ownership passes to filter on the next line; source stays a raw observer of the calls the
  // filter makes.
  ScriptedKeySource* source = new ScriptedKeySource;
  KeyFilter filter{std::unique_ptr<KeyEventSource>(source), virtual_keyboard.vhidev};
  KeyboardLayout layout;
  InlineUi ui;
  MemorySettings memory;
  Settings settings{memory};
  LightingEngines engines{
      shared, layout, light, ui, {nullptr, [] { return nullptr; }, nullptr, false}};
  RecordingJobs jobs;
  ProfileSession profiles{{store, shared, filter, jobs}};
  MacroLibrary macros{store, profiles};
  LightingSession lighting{{store, shared, layout, light, jobs, engines, settings}};
  Told told;
  JobServices services{store,  shared, layout,   connection, *sim.manager, light,
                       filter, ui,     profiles, macros,     lighting};
  // Declared last, so every service it refers to is built before the table.
  JobTable table = BuildWorkerJobs(services);
};

TEST_F(WorkerJobsTest, FirstSetUpScansOnceAndStartsTheMusicCapture) {
  const WorkerJob* first = table.Find(JobCode::kFirstSetup);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->once_per_run);
  EXPECT_FALSE(first->needs_keyboard);
  Run(JobCode::kFirstSetup);
  EXPECT_TRUE(shared.IsConnected());
  EXPECT_FALSE(engines.Music().IsMusicActive()) << "started, and waiting until it is shown";
  // Each code is expected to be in the table; Find's result is used without a check.
  for (int code : {2, 3, 12}) {
    EXPECT_FALSE(table.Find(static_cast<JobCode>(code))->needs_keyboard) << code;
  }
  for (int code : {5, 6, 7, 8, 10, 13, 14, 15}) {
    EXPECT_TRUE(table.Find(static_cast<JobCode>(code))->needs_keyboard) << code;
  }
  for (int code : {6, 7, 8, 10}) {
    EXPECT_TRUE(table.Find(static_cast<JobCode>(code))->closes_wait_dialog) << code;
  }
}

TEST_F(WorkerJobsTest, DeviceJobsReachTheKeyboard) {
  LightRow mode;
  mode.profile = 1;
  mode.mode = 3;
  mode.brightness = 4;
  mode.speed = 2;
  ASSERT_GT(store.AddLight(mode), 0);
  ASSERT_TRUE(store.SetActiveLight(1, 3));
  ASSERT_TRUE(store.ReplaceKeyLights({KeyLight(0x04, RGB(7, 8, 9))}));
  // Maps key 0x04 to light position 0, so its colour lands in custom_colours 0 to 2 as red, green,
  // blue: 7 and 9 at the ends.
  layout.light_map = {{0x04, 0}};
  ASSERT_GT(store.SaveKeyAssignment(ProfileAssignment(0x3B, 2, 0x05)), 0);
  // Connects the keyboard as device type 201; the jobs below need a connected keyboard.
  sim.Connect(201);

  Run(JobCode::kResetKeyboard);
  Run(JobCode::kSendLightMode);
  Run(JobCode::kSendCustomColours);
  Run(JobCode::kSendKeyMap);
  const KeyboardState state = sim.sim->GetState(keyboard);
  EXPECT_EQ(state.mode, 3);
  EXPECT_EQ(state.custom_colours[0], 7);
  EXPECT_EQ(state.custom_colours[2], 9);
  ASSERT_EQ(state.remap_slots.count(1), 1u);
  EXPECT_EQ(state.remap_slots.at(1).value, 0x05);
  // One reset, from kResetKeyboard alone.
  EXPECT_EQ(state.resets, 1);
  // Every report the jobs sent was one the simulator understands.
  EXPECT_EQ(state.unknown_reports, 0);
  EXPECT_EQ(told.calls, (std::vector<std::string>{"macros", "profiles", "lights", "music layer"}))
      << "a reset reloads the sessions";
}

// A keyboard plugged in again (or woken) gets the stored mode, the custom colours when that mode
// is the custom one, and the filter the profile's table on the keyboard's new nodes.
TEST_F(WorkerJobsTest, ARestoreAfterReplugSendsTheStoredStateAgain) {
  ASSERT_TRUE(store.ReplaceKeyLights({KeyLight(0x04, RGB(7, 8, 9))}));
  layout.light_map = {{0x04, 0}};
  ASSERT_GT(store.SaveKeyAssignment(ProfileAssignment(0x3B, 2, 0x05)), 0);
  struct Case {
    const char* name;
    int mode;
    int config_func;
    bool colours;
  } const cases[] = {
      {"a built-in mode", 3, 0, false},
      {"the custom mode", 9, lighting::kMaskCustom, true},
  };
  for (const Case& c : cases) {
    LightRow row;
    row.profile = 1;
    row.mode = c.mode;
    row.brightness = 4;
    row.config_func = c.config_func;
    ASSERT_GT(store.AddLight(row), 0) << c.name;
    ASSERT_TRUE(store.SetActiveLight(1, c.mode)) << c.name;
    // Connect, first setup, unplug with its removal job, then replug with its arrival job, so the
    // restore runs on a keyboard that came back on new nodes.
    sim.Connect(201);
    Run(JobCode::kFirstSetup);
    sim.sim->SetPlugged(keyboard, false);
    Run(JobCode::kDeviceRemoval);
    sim.sim->SetPlugged(keyboard, true);
    Run(JobCode::kDeviceArrival);
    // Clearing the log and the filter's calls leaves only what the restore itself sends.
    sim.sim->ClearLog();
    source->calls.clear();

    const std::chrono::microseconds before = sim.clock.Now();
    Run(JobCode::kRestoreState);
    // The protocol's pauses, on the keyboard's clock: the bulk of the time to the state restored.
    std::cout << c.name << ": restored in "
              << std::chrono::duration<double, std::milli>(sim.clock.Now() - before).count()
              << " ms of HID traffic\n";
    const KeyboardState state = sim.sim->GetState(keyboard);
    EXPECT_EQ(state.mode, c.mode) << c.name;
    EXPECT_FALSE(sim.sim->GetLog().empty()) << c.name;
    EXPECT_EQ(state.custom_colours[0] == 7 && state.custom_colours[2] == 9, c.colours) << c.name;
    EXPECT_EQ(state.unknown_reports, 0) << c.name;
    EXPECT_FALSE(source->hid_interface.empty()) << c.name;
    // "table 59" is the key assigned above: 0x3B is 59.
    EXPECT_EQ(source->calls, (std::vector<std::string>{"table", "table 59", "start"})) << c.name;
    // Stops the filter and clears its table, so the next case's calls start from nothing.
    filter.StopAndClear();
  }
  const WorkerJob* restore = table.Find(JobCode::kRestoreState);
  EXPECT_TRUE(restore->needs_keyboard);
  EXPECT_FALSE(restore->closes_wait_dialog) << "no wait dialog was opened for it";
}

TEST_F(WorkerJobsTest, ALayoutWithoutLightIndicesUploadsEveryKeyAtPositionZero) {
  ASSERT_TRUE(store.ReplaceKeyLights({KeyLight(0x05, RGB(1, 2, 3))}));
  // With no light map, key 0x05 falls back to position 0, so its 1, 2, 3 land at custom_colours 0
  // and 2.
  ASSERT_TRUE(layout.light_map.empty());
  sim.Connect(201);
  Run(JobCode::kSendCustomColours);
  const KeyboardState state = sim.sim->GetState(keyboard);
  EXPECT_EQ(state.custom_colours[0], 1);
  EXPECT_EQ(state.custom_colours[2], 3);
}

TEST_F(WorkerJobsTest, AFamily1KeyboardGetsTheSetOfItsChosenSlot) {
  const int family1 = sim.AddFamily1();
  ASSERT_TRUE(store.ReplaceKeyLights({KeyLight(0x04, RGB(1, 1, 1))}));
  std::vector<KeyLightRow> third = {KeyLight(0x04, RGB(30, 31, 32))};
  // The row's light_id must match the set it is stored under, slot 2's.
  third[0].light_id = ProfileStore::kCustomLightSet + 2;
  ASSERT_TRUE(store.ReplaceKeyLights(ProfileStore::kCustomLightSet + 2, third));
  layout.light_map = {{0x04, 0}};
  sim.Connect(101);
  shared.SetDeviceType(101);
  shared.SetCustomSlot(2);
  // With device type 101 and slot 2, the job sends slot 2's set, 30 to 32, not the default set's
  // 1, 1, 1.
  Run(JobCode::kSendCustomColours);
  const KeyboardState state = sim.sim->GetState(family1);
  EXPECT_EQ(state.custom_colours[0], 30);
  EXPECT_EQ(state.custom_colours[2], 32);
}

TEST_F(WorkerJobsTest, ReloadFollowsTheCapabilityFlags) {
  ASSERT_GT(store.SaveKeyAssignment(ProfileAssignment(0x3B, 2, 0x05)), 0);
  // Only the macros flag: the macro library reloads, and the filter gets no key table.
  shared.SetCapabilityFlags(kPageFlagMacros);
  Run(JobCode::kReloadSessions);
  EXPECT_EQ(told.calls, std::vector<std::string>{"macros"});
  EXPECT_TRUE(source->calls.empty());

  told.calls.clear();
  shared.SetCapabilityFlags(kPageFlagKeys | kPageFlagLighting);
  // Keys and lighting: profiles, lights and music layer reload, and the profile reload gives the
  // filter its key table again.
  Run(JobCode::kReloadSessions);
  EXPECT_EQ(told.calls, (std::vector<std::string>{"profiles", "lights", "music layer"}));
  EXPECT_EQ(source->calls, (std::vector<std::string>{"table", "table 59", "start"}));
  filter.StopAndClear();
}

TEST_F(WorkerJobsTest, AQueuedLightModeWithTheKeyboardUnpluggedSendsNothing) {
  sim.Connect(201);
  // The simulator is connected, but the worker reads only this empty state, so the queued job
  // needs a keyboard it does not see.
  SharedState absent;  // what the worker sees: no keyboard attached or connected
  NoWindow window;
  MacroPlayer player(store, virtual_keyboard.vhidev, sim.clock, nullptr);
  Worker worker(table, absent, window, player, sim.clock);
  worker.EnqueueJob(JobCode::kSendLightMode);
  worker.RunCycle();
  // A second cycle shows the job was not merely put off by one cycle.
  worker.RunCycle();
  EXPECT_TRUE(sim.sim->GetLog().empty());
}

}  // namespace
