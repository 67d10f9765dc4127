// The worker thread reaching the main window: a real worker, the window on the headless host,
// and the bridge that posts every window change to the UI thread. The wait dialog a job's
// handler opens always ends: after the job, when the job is dropped for want of a keyboard, when
// the keyboard goes away while the job runs, and when the worker is done before the dialog opens.
#include "main_window_fixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "QorUI/tab_ctrl.h"
#include "device/device_connection.h"
#include "jobs/worker.h"
#include "language/language_text.h"
#include "shell/dialogs/wait_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "shell/main_window/window_bridge.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/model_loader.h"
#include "store/profile_store.h"
#include "support/temp_dir.h"
#include "tests/device/sim_fixture.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "update/update_state.h"

namespace {

using namespace std::chrono_literals;

// Frame ids and tab indices, named here rather than through frame_ids.h, whose page layout ids
// share their names with the layout's page flags.
constexpr UINT kStatusText = 55;
constexpr UINT kTabStrip = 49;
constexpr int kKeysTab = 1;

// A job the test lets go when it wants.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(m_lock);
    m_open = true;
    m_changed.notify_all();
  }
  void Pass() {
    std::unique_lock lock(m_lock);
    m_entered = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_open; });
  }
  void WaitEntered() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_entered; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_open = false;
  bool m_entered = false;
};

// The bridge as the worker's host, counting the wait dialog closes it was asked for.
class CountingHost final : public WorkerHost {
 public:
  explicit CountingHost(WindowBridge& bridge) : m_bridge(bridge) {}
  void SetWindowEnabled(bool enabled) override { m_bridge.SetWindowEnabled(enabled); }
  bool CloseWaitDialog() override {
    const bool open = m_bridge.CloseWaitDialog();
    ++closes;
    return open;
  }
  std::atomic<int> closes{0};

 private:
  WindowBridge& m_bridge;
};

class WorkerBridgeTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Open();
    m_models =
        std::make_unique<ModelLoader>(ModelLoader::Services{m_store, *m_dlg, m_state, m_config,
                                                            m_layout, m_updates, m_dlg->Dialogs()},
                                      Manager::GetProgramFolder(), m_data.path() + "/");
    m_bridge = std::make_unique<WindowBridge>(*m_dlg, *m_models);
    m_host_counting = std::make_unique<CountingHost>(*m_bridge);
    m_worker = std::make_unique<Worker>(m_jobs, m_state, *m_host_counting, m_player, m_clock);
    m_worker->Start();
  }
  void TearDown() override {
    m_dlg->Ui().Shutdown();
    m_worker.reset();
    MainWindowTest::TearDown();
  }

  void GiveKeyboard(bool present) {
    m_state.SetAttached(present);
    m_state.SetConnected(present);
  }
  // Pumps the UI loop until `done` holds, ten seconds at most.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      m_host->Pump();
      std::this_thread::sleep_for(1ms);
    }
    m_host->Pump();
    return done();
  }
  // What a page handler does: queue the job, then wait for it behind the wait dialog.
  void QueueWithWaitDialog(JobCode code) {
    m_worker->EnqueueJob(code);
    WaitForThreads();
    m_dlg->Dialogs().OpenWaitDialog();
  }
  void ExpectNoWaitDialog() {
    EXPECT_FALSE(FindWindow(WaitDlg::kTitle)) << "a wait dialog is still up";
    EXPECT_FALSE(m_dlg->Dialogs().WaitDialog().IsOpen());
    EXPECT_TRUE(m_dlg->IsWindowEnabled());
  }

  TempDir m_data;
  ProfileStore m_store;
  KeyboardLayout m_layout;
  UpdateState m_updates;
  VirtualKeyboardRig m_virtual;
  VirtualClock m_clock;
  MacroPlayer m_player{m_store, m_virtual.vhidev, m_clock, nullptr};
  std::atomic<int> m_runs{0};
  Gate m_gate;
  JobTable m_jobs = [this] {
    JobTable table;
    table.Set(JobCode::kSendLightMode, {.run = [this] { ++m_runs; }, .closes_wait_dialog = true});
    table.Set(JobCode::kSendKeyMap, {.run =
                                         [this] {
                                           ++m_runs;
                                           m_gate.Pass();
                                         },
                                     .closes_wait_dialog = true});
    return table;
  }();
  std::unique_ptr<ModelLoader> m_models;
  std::unique_ptr<WindowBridge> m_bridge;
  std::unique_ptr<CountingHost> m_host_counting;
  std::unique_ptr<Worker> m_worker;
};

TEST_F(WorkerBridgeTest, TheJobEndsItsWaitDialogAndTheWindowIsEnabledAgain) {
  GiveKeyboard(true);
  QueueWithWaitDialog(JobCode::kSendLightMode);
  EXPECT_EQ(m_runs, 1);
  ExpectNoWaitDialog();
}

TEST_F(WorkerBridgeTest, AJobDroppedForWantOfAKeyboardEndsItsWaitDialog) {
  GiveKeyboard(false);
  QueueWithWaitDialog(JobCode::kSendLightMode);
  EXPECT_EQ(m_runs, 0) << "nothing ran";
  ExpectNoWaitDialog();
}

TEST_F(WorkerBridgeTest, AWorkerDoneBeforeTheDialogOpensStillEndsIt) {
  GiveKeyboard(true);
  m_worker->EnqueueJob(JobCode::kSendLightMode);
  // The worker has run the job and asked for the close before the handler goes on.
  while (m_host_counting->closes == 0) std::this_thread::sleep_for(1ms);
  WaitForThreads();
  m_dlg->Dialogs().OpenWaitDialog();
  ExpectNoWaitDialog();
}

TEST_F(WorkerBridgeTest, UnpluggingTheKeyboardEndsTheWaitDialogOfARunningJob) {
  GiveKeyboard(true);
  m_worker->EnqueueJob(JobCode::kSendKeyMap);
  m_gate.WaitEntered();
  std::thread removal;
  WhenShown(WaitDlg::kTitle, [this, &removal](MSkinWindow&) {
    // The refresh after the removal shows the not-connected state from the worker's side.
    removal = std::thread([this] {
      GiveKeyboard(false);
      m_bridge->ShowNotConnected();
    });
  });
  m_dlg->Dialogs().OpenWaitDialog();
  removal.join();
  EXPECT_FALSE(FindWindow(WaitDlg::kTitle));
  EXPECT_EQ(TitleOf(kStatusText), LoadText(kTextSection, 61));
  m_gate.Open();
  EXPECT_TRUE(PumpUntil([this] { return m_host_counting->closes == 1; }));
  ExpectNoWaitDialog();
}

TEST_F(WorkerBridgeTest, ARefreshOnTheWorkerShowsTheConnectionInTheWindow) {
  SimRig sim;
  sim.AddFamily2();
  DeviceConnection connection(*sim.manager, m_state, *m_bridge, *m_worker);
  m_jobs.Set(JobCode::kDeviceArrival, {.run =
                                           [&connection] {
                                             connection.RefreshDevices();
                                             connection.ApplyConnection();
                                           },
                                       .needs_keyboard = false});
  m_dlg->ShowNotConnected();
  m_worker->EnqueueJob(JobCode::kDeviceArrival);
  EXPECT_TRUE(PumpUntil([this] { return TitleOf(kStatusText) == LoadText(kTextSection, 60); }));
  EXPECT_TRUE(Visible(kTabStrip));
  EXPECT_EQ(m_dlg->GetCurrentTab(), kKeysTab);
}

TEST(UiThread, PostsRunInOrderAndAWaiterIsLetGoWhenTheWindowGoes) {
  auto owned = std::make_unique<HeadlessHost>();
  HeadlessHost& host = *owned;
  Host::Install(std::move(owned));
  {
    UiThread ui;
    std::vector<int> ran;
    std::thread other([&] {
      ui.Post([&] { ran.push_back(1); });
      ui.Post([&] { ran.push_back(2); });
    });
    other.join();
    host.Pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    // A call waited for runs on the UI thread, and the waiter returns once it ran.
    std::atomic<bool> waited{false};
    std::thread::id ran_on;
    std::thread waiter(
        [&] { waited = ui.RunAndWait([&] { ran_on = std::this_thread::get_id(); }); });
    while (!waited) {
      host.Pump();
      std::this_thread::sleep_for(1ms);
    }
    waiter.join();
    EXPECT_EQ(ran_on, std::this_thread::get_id());

    // A waiter whose call never ran is let go when the window goes, and the call never runs.
    bool late_ran = false;
    std::atomic<int> result{-1};
    std::thread stuck([&] { result = ui.RunAndWait([&] { late_ran = true; }) ? 1 : 0; });
    while (result == -1) {
      ui.Shutdown();
      std::this_thread::sleep_for(1ms);
    }
    stuck.join();
    host.Pump();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(late_ran);
    EXPECT_FALSE(ui.Post([] {}));
  }
  Host::Install(nullptr);
}

}  // namespace
