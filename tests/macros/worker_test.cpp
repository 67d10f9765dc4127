// The worker cycle: one job and one playback item per cycle, device jobs only with a keyboard,
// wait dialogs that always end, the stream step only while no job waits, and a thread that
// sleeps while there is nothing to do.
#include <gtest/gtest.h>

#include <condition_variable>

#include "jobs/worker.h"
#include "state/tab_item.h"
#include "tests/store/store_fixture.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"

namespace {

// The rig logs these as evdev 30 and 48, which is why macro_a shows up as "30:…" and macro_b as
// "48:…".
constexpr int kVkA = 0x41;
constexpr int kVkB = 0x42;

// Polls `done` for up to ten seconds.
template <typename Done>
bool Eventually(Done done) {
  // Uses the real steady clock, not the rig's virtual one, because the worker thread runs in real
  // time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Logs each host call as a string, under a mutex, because the worker thread calls in while the
// test thread reads. WaitFor blocks until a given entry shows up.
class FakeWorkerHost final : public WorkerHost {
 public:
  bool wait_dialog_open = false;

  void SetWindowEnabled(bool enabled) override { Log(enabled ? "enable" : "disable"); }
  bool CloseWaitDialog() override {
    Log("close wait dialog");
    // Returns whether a dialog was open and marks it closed. The call is logged either way, so the
    // log shows every close the worker asks for.
    return std::exchange(wait_dialog_open, false);
  }

  void Log(const std::string& what) {
    std::lock_guard lock(m_lock);
    m_calls.push_back(what);
    // Notifying on every entry lets WaitFor check its predicate again.
    m_cv.notify_all();
  }
  std::vector<std::string> TakeCalls() {
    std::lock_guard lock(m_lock);
    // Empties the log, so each check sees only the calls made since the last one.
    return std::exchange(m_calls, {});
  }
  bool WaitFor(const std::string& what) {
    std::unique_lock lock(m_lock);
    // Returns false if the entry has not appeared after ten seconds.
    return m_cv.wait_for(lock, std::chrono::seconds(10), [&] {
      return std::find(m_calls.begin(), m_calls.end(), what) != m_calls.end();
    });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::vector<std::string> m_calls;
};

class WorkerTest : public ::testing::Test {
 protected:
  // Attached and connected together let device jobs run; several tests clear one of the two to see
  // the jobs dropped.
  void SetUp() override {
    ASSERT_TRUE(store.OpenForDevice(dir.path(), "K201"));
    state.SetAttached(true);
    state.SetConnected(true);
    // These three run even without a keyboard. Only kFirstSetup is limited to one run.
    for (JobCode code : {JobCode::kFirstSetup, JobCode::kDeviceArrival, JobCode::kProgramCheck}) {
      jobs.Set(code, {.run = LogJob(code),
                      .needs_keyboard = false,
                      .once_per_run = code == JobCode::kFirstSetup});
    }
    for (JobCode code : {JobCode::kSendLightMode, JobCode::kSendCustomColours}) {
      // These use the default for needs_keyboard, so without a keyboard they are dropped, and
      // their wait dialog is closed.
      jobs.Set(code, {.run = LogJob(code), .closes_wait_dialog = true});
    }
    jobs.Set(JobCode::kReloadSessions, {.run = LogJob(JobCode::kReloadSessions)});
    macro_a = AddMacro(kVkA);
    macro_b = AddMacro(kVkB);
  }

  std::function<void()> LogJob(JobCode code) {
    // Logs "job N" with the numeric code. The tests show kReloadSessions as 5, kProgramCheck as
    // 12, kSendLightMode as 7 and kFirstSetup as 1.
    return [this, code] { host.Log("job " + std::to_string(static_cast<int>(code))); };
  }

  // Music lighting on the lighting tab of a family 1 keyboard, or the window hidden.
  void SetStreaming(bool streaming) {
    // Device type, tab and light mode together select music lighting. The visibility flag then
    // decides whether the worker runs its stream step.
    state.SetDeviceType(101);
    state.SetCurrentTab(kLightingTabIndex);
    state.SetLightModeMask(kMusicLightMask);
    state.SetWindowVisible(streaming);
  }

  int AddMacro(int vk) {
    const int id = store.AddMacro("M");
    MacroRecordRow press{0, id, 2, 0, vk, 0, ""};
    MacroRecordRow release{0, id, 3, 1, vk, 0, ""};
    // Two records for each macro, so each play logs exactly two keys.
    EXPECT_TRUE(store.AddMacroRecords({press, release}));
    return id;
  }

  TempDir dir;
  ProfileStore store;
  VirtualKeyboardRig rig;
  SharedState state;
  FakeWorkerHost host;
  JobTable jobs;
  MacroPlayer player{store, rig.vhidev, rig.clock, nullptr};
  // Declared after everything it uses, so it is destroyed first and its thread ends while the
  // store, rig, host and jobs still exist.
  Worker worker{jobs, state, host, player, rig.clock};
  int macro_a = 0;
  int macro_b = 0;
};

TEST_F(WorkerTest, OneJobAndOneMacroPerCycle) {
  worker.EnqueueJob(JobCode::kReloadSessions);
  worker.EnqueueJob(JobCode::kProgramCheck);
  worker.EnqueueMacro(macro_a);
  worker.EnqueueMacro(macro_b);
  worker.RunCycle();
  // Job 5, a device job, is wrapped in disable and enable. Its cycle also plays macro_a but not
  // macro_b.
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{"disable", "job 5", "enable"}));
  EXPECT_EQ(rig.log.Keys(), (std::vector<std::string>{"30:1", "30:0"}));
  worker.RunCycle();
  // Job 12 needs no keyboard, so the window is not disabled. This cycle plays macro_b, which adds
  // two more keys.
  EXPECT_EQ(host.TakeCalls(), std::vector<std::string>{"job 12"});
  EXPECT_EQ(rig.log.Keys().size(), 4u);
  worker.RunCycle();
  EXPECT_TRUE(host.TakeCalls().empty());
}

// A job counts as waiting until it starts. A change made while it runs therefore enqueues it again
// and does not merge into the running one.
TEST_F(WorkerTest, AJobWaitsUntilItStartsSoAChangeDuringItsRunIsQueuedAgain) {
  bool waiting_while_running = true;
  jobs.Set(JobCode::kSendLightMode,
           {.run = [&] { waiting_while_running = worker.IsJobWaiting(JobCode::kSendLightMode); }});
  EXPECT_FALSE(worker.IsJobWaiting(JobCode::kSendLightMode));
  worker.EnqueueJob(JobCode::kReloadSessions);
  worker.EnqueueJob(JobCode::kSendLightMode);
  EXPECT_TRUE(worker.IsJobWaiting(JobCode::kSendLightMode));
  EXPECT_FALSE(worker.IsJobWaiting(JobCode::kSendCustomColours));
  worker.RunCycle();
  EXPECT_TRUE(worker.IsJobWaiting(JobCode::kSendLightMode)) << "behind job 5, not started";
  worker.RunCycle();
  EXPECT_FALSE(waiting_while_running) << "a running job reads the row already";
  EXPECT_FALSE(worker.IsJobWaiting(JobCode::kSendLightMode));
}

TEST_F(WorkerTest, WithoutAKeyboardDeviceJobsAreDroppedAndTheirWaitDialogsClosed) {
  state.SetAttached(false);
  host.wait_dialog_open = true;
  worker.EnqueueJob(JobCode::kSendLightMode);
  worker.EnqueueJob(JobCode::kDeviceArrival);
  worker.EnqueueJob(JobCode::kSwitchModel);
  worker.EnqueueMacro(macro_a);
  const std::chrono::microseconds start = rig.clock.Now();
  worker.RunCycle();
  EXPECT_EQ(host.TakeCalls(), std::vector<std::string>{"close wait dialog"});
  EXPECT_EQ(rig.clock.Now() - start, std::chrono::milliseconds(100)) << "pause after closing";
  EXPECT_TRUE(rig.log.Keys().empty()) << "a dropped job ends the cycle";
  worker.RunCycle();
  EXPECT_EQ(host.TakeCalls(), std::vector<std::string>{"job 2"});
  EXPECT_EQ(rig.log.Keys().size(), 2u);
  worker.RunCycle();  // 4 has no entry: dropped like any device job, and a wait dialog with it
  EXPECT_EQ(host.TakeCalls(), std::vector<std::string>{"close wait dialog"});

  state.SetAttached(true);
  // A keyboard that is attached but not connected also counts as no keyboard.
  state.SetConnected(false);
  worker.EnqueueJob(JobCode::kSendCustomColours);
  worker.RunCycle();
  EXPECT_EQ(host.TakeCalls(), std::vector<std::string>{"close wait dialog"});
}

TEST_F(WorkerTest, DeviceJobsRunWithTheWindowDisabledAndCloseTheirWaitDialog) {
  host.wait_dialog_open = true;
  worker.EnqueueJob(JobCode::kSendLightMode);
  worker.EnqueueJob(JobCode::kSwitchModel);
  worker.EnqueueJob(JobCode::kFirstSetup);
  worker.EnqueueJob(JobCode::kFirstSetup);
  // Four cycles: job 7, then kSwitchModel (which has no entry), then kFirstSetup twice.
  for (int i = 0; i < 4; ++i) worker.RunCycle();
  EXPECT_EQ(host.TakeCalls(),
            (std::vector<std::string>{"disable", "job 7", "close wait dialog", "enable", "disable",
                                      "close wait dialog", "enable", "job 1"}))
      << "a code without an entry ends its wait dialog; job 1 runs once per run";
}

TEST_F(WorkerTest, StreamStepOnlyWhileNoJobWaits) {
  int frames = 0;
  worker.SetStreamStep([&frames] { ++frames; });
  SetStreaming(true);
  worker.EnqueueJob(JobCode::kProgramCheck);
  // The queued job takes the first cycle, so the stream step waits.
  worker.RunCycle();
  EXPECT_EQ(frames, 0);
  worker.RunCycle();
  EXPECT_EQ(frames, 1);
  // Without a keyboard the step is skipped.
  state.SetAttached(false);
  worker.RunCycle();
  EXPECT_EQ(frames, 1);
  state.SetAttached(true);
  // A hidden window also stops the step.
  SetStreaming(false);
  worker.RunCycle();
  EXPECT_EQ(frames, 1);
}

TEST_F(WorkerTest, ThreadWakesForWorkAndSleepsWhenThereIsNone) {
  std::atomic<int> frames{0};
  worker.SetStreamStep([&frames] { ++frames; });
  ASSERT_TRUE(worker.Start());
  // A second Start fails while the thread is running.
  EXPECT_FALSE(worker.Start());
  worker.EnqueueJob(JobCode::kProgramCheck);
  ASSERT_TRUE(host.WaitFor("job 12"));
  worker.EnqueueMacro(macro_b);
  ASSERT_TRUE(Eventually([&] { return rig.log.Keys().size() == 2; }));
  // Idle: no step runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::uint64_t steps = worker.StepsRun();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // An unchanged step count over 100 ms shows that the thread sleeps rather than polls.
  EXPECT_EQ(worker.StepsRun(), steps);
  EXPECT_EQ(frames, 0);

  // Streaming: the change of the shared state wakes the worker, which then steps every period.
  SetStreaming(true);
  // No enqueue happens here: the change of shared state alone has to wake the thread.
  EXPECT_TRUE(Eventually([&] { return frames >= 3; }));
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(worker.IsRunning());
  // Only macro_b was enqueued on this worker.
  EXPECT_EQ(rig.log.Keys(), (std::vector<std::string>{"48:1", "48:0"}));
}

// The job sleeps past kStopWait. Destroying the worker still has to wait for it, and for macro_a,
// which is queued behind it.
TEST_F(WorkerTest, DestroyingTheWorkerWaitsForAStepLongerThanTheStopWait) {
  std::atomic<bool> step_done{false};
  jobs.Set(
      JobCode::kDeviceRemoval,
      {.run =
           [&] {
             host.Log("job 3");
             // 300 ms longer than the stop wait of the thread base.
             std::this_thread::sleep_for(CThreadBasic::kStopWait + std::chrono::milliseconds(300));
             step_done = true;
           },
       .needs_keyboard = false});
  auto long_worker = std::make_unique<Worker>(jobs, state, host, player, rig.clock);
  ASSERT_TRUE(long_worker->Start());
  long_worker->EnqueueJob(JobCode::kDeviceRemoval);
  long_worker->EnqueueMacro(macro_a);
  ASSERT_TRUE(host.WaitFor("job 3"));
  long_worker.reset();
  EXPECT_TRUE(step_done) << "the step ended before the worker was gone";
  EXPECT_EQ(rig.log.Keys(), (std::vector<std::string>{"30:1", "30:0"}))
      << "the rest of the cycle ran on live members";
}

}  // namespace
