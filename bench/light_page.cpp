// The lighting page as the program runs it, in one process: the real window
// (headless host), the page and its panels, the lighting engines and a
// simulated keyboard on the real clock, with a stand-in worker thread that
// runs the light mode job and the stream step as the worker does.
//
//   BM_PictureColourUpdate   104 key colours handed over and the picture repainted
//   BM_SelectModeToReport    a click in the mode list to its report on the wire
//   BM_AudioToKeyOnTheWire   a tone starting to the first stream frame carrying it
//                            (needs PULSE_SERVER: bench/light_page.sh)
//   BM_MusicModeCpu          music lighting of a family 1 keyboard with a tone playing,
//                            this process (needs PULSE_SERVER)
//   BM_ScreenModeCpu         screen lighting with the screen still and changing,
//                            this process and the X server (needs DISPLAY)
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "QorUI/controls.h"
#include "QorUI/headless_host.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/manager.h"
#include "bench/process_cpu.h"
#include "device/light_protocol.h"
#include "interchange/interchange_commands.h"
#include "keys/app_focus_follower.h"
#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "keys/profile_session.h"
#include "language/current_language.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "pages/lighting/light_control_ids.h"
#include "pages/settings/settings_actions.h"
#include "platform/audio_loopback.h"
#include "platform/key_names.h"
#include "platform/screen_capture.h"
#include "platform/settings_file.h"
#include "platform/shell_open.h"
#include "shell/configuration.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/offline_window.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "sim/keyboard_simulator.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "state/tab_item.h"
#include "store/profile_store.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "vkeyboard/key_filter.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kTabLighting = kLightingTabIndex;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class PageRig;
void RunPage(PageRig& rig, std::chrono::steady_clock::duration how_long);

class MemoryBackend final : public SettingsBackend {
 public:
  SettingsReadStatus Read(std::string& text) override {
    text = m_text;
    return SettingsReadStatus::kRead;
  }
  bool Create() override { return true; }
  bool Write(std::string_view text) override {
    m_text = text;
    return true;
  }

 private:
  std::string m_text;
};

// The worker's part: job 7 as the job table runs it, and the stream step every
// 16 ms while frames are wanted.
class BenchWorker final : public WorkerJobSink {
 public:
  BenchWorker(SharedState& state, ProfileStore& store, LightProtocol& protocol,
              LightingEngines& engines)
      : m_state(state),
        m_store(store),
        m_protocol(protocol),
        m_engines(engines),
        m_thread([this](std::stop_token stop) { Run(stop); }) {}
  ~BenchWorker() override {
    m_thread.request_stop();
    m_wake.notify_all();
  }

  void EnqueueJob(JobCode code) override {
    {
      std::lock_guard lock(m_lock);
      m_jobs.push_back(code);
    }
    m_wake.notify_all();
  }
  bool IsJobWaiting(JobCode code) const override {
    std::lock_guard lock(m_lock);
    return std::find(m_jobs.begin(), m_jobs.end(), code) != m_jobs.end();
  }
  void StreamFrames(bool on) {
    m_streaming = on;
    m_wake.notify_all();
  }

 private:
  void Run(std::stop_token stop) {
    auto next = Clock::now();
    while (!stop.stop_requested()) {
      std::optional<JobCode> job;
      {
        std::unique_lock lock(m_lock);
        if (m_jobs.empty() && !m_streaming) {
          m_wake.wait(lock, stop, [this] { return !m_jobs.empty() || m_streaming; });
          next = Clock::now();
        }
        if (!m_jobs.empty()) {
          job = m_jobs.front();
          m_jobs.erase(m_jobs.begin());
        }
      }
      if (job == JobCode::kSendLightMode) {
        const int profile = m_state.LightingProfile();
        LightRow row;
        if (m_store.GetLight(profile, m_store.GetActiveLightMode(profile), row)) {
          const int choice = m_state.LightModeChoices();
          m_protocol.SendLightMode(m_state.DeviceType(), m_state.ConnectionMode(), row,
                                   m_state.CustomSlot(), choice == m_sent_choice);
          m_sent_choice = choice;
        }
      } else if (!job && m_streaming) {
        m_engines.StreamStep();
        next += 16ms;
        std::this_thread::sleep_until(next);
      }
    }
  }

  SharedState& m_state;
  ProfileStore& m_store;
  LightProtocol& m_protocol;
  LightingEngines& m_engines;
  mutable std::mutex m_lock;  // guards m_jobs
  std::condition_variable_any m_wake;
  std::vector<JobCode> m_jobs;
  std::atomic<bool> m_streaming{false};
  int m_sent_choice = 0;  // worker thread only
  std::jthread m_thread;
};

// The window with the lighting page of a connected simulated keyboard. The UI
// thread is the benchmark's; `Pump` runs what other threads posted to it.
class PageRig final : private LayoutView {
 public:
  explicit PageRig(int device_type, LightingEngines::Captures captures = {})
      : m_folder(MakeFolder()),
        m_manager(MakeSimulator(m_sim)),
        m_protocol(m_manager),
        m_engines(m_state, m_layout, m_protocol, m_ui, std::move(captures)),
        m_worker(m_state, m_store, m_protocol, m_engines) {
    auto host = std::make_unique<HeadlessHost>();
    m_host = host.get();
    Host::Install(std::move(host));
    LoadDeviceName(GetModuleDirectory());
    Manager::InitGdiplus();
    RegisterControls();
    SetCurrentLanguage(kLanguageEnglish);
    m_dlg = std::make_unique<KeyboardDlg>(
        KeyboardDlgServices{m_state, m_settings, m_nowhere, m_worker, m_nowhere, m_nowhere, m_ui,
                            m_key_page, m_macro_page, m_light_page});
    // The worker's part ends each wait dialog at once: what is measured is the send.
    m_host->SetIdleHandler([this] {
      WaitDialogSlot& wait = m_dlg->Dialogs().WaitDialog();
      if (!wait.IsOpen()) return false;
      wait.CloseNow();
      return true;
    });
    m_dlg->CreateMainWindow();
    LoadConfiguration(GetModuleDirectory(), m_config, m_manager, m_nowhere, nullptr);
    m_sim->AddKeyboardsFor(m_manager.GetDeviceFilters());
    m_manager.Enumerate();
    m_manager.SetReady(true);
    m_manager.SetSelectedDeviceType(device_type);
    KeyboardLayoutLoader loader(m_store, *this, m_state, GetModuleDirectory(), m_folder,
                                kLanguageEnglish);
    loader.LoadLayout(device_type, m_config.models, m_layout);
    m_state.SetAttached(true);
    m_state.SetConnected(true);
    m_state.SetWindowVisible(true);
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->ShowConnected();
    m_dlg->SelectTab(kTabLighting);
    m_lighting.Reload();
    m_lighting.LoadMusicLayer();
    m_host->Pump();
  }
  ~PageRig() override {
    m_worker.StreamFrames(false);
    m_dlg.reset();
    m_filter.StopAndClear();
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
    m_store.Close();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  void SelectMode(int mode) {
    auto* list = dynamic_cast<DListBox*>(m_dlg->GetControl(kLightModeList));
    m_host->Click(m_dlg->GetSafeHwnd(), list->GetItemRect(list->FindItemData(mode)).CenterPoint());
  }

  HeadlessHost& Host() { return *m_host; }
  KeyboardDlg& Window() { return *m_dlg; }
  KeyboardCtrl& Picture() { return *dynamic_cast<KeyboardCtrl*>(m_dlg->GetControl(kLightPicture)); }
  KeyboardSimulator& Sim() { return *m_sim; }
  SharedState& State() { return m_state; }
  LightingEngines& Engines() { return m_engines; }
  BenchWorker& Worker() { return m_worker; }
  const KeyboardLayout& Layout() const { return m_layout; }

 private:
  static std::string MakeFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tervane-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string("/tmp/");
  }
  static std::unique_ptr<HidBackend> MakeSimulator(KeyboardSimulator*& sim) {
    auto backend = std::make_unique<KeyboardSimulator>();
    sim = backend.get();
    return backend;
  }
  void SetTabItemVisible(TabItem, bool) override {}
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage page) override {
    return page == PicturePage::kLightPage && m_dlg ? m_dlg->Picture(page) : nullptr;
  }

  std::string m_folder;
  UiThread m_ui;
  SharedState m_state;
  ProfileStore m_store;
  KeyboardLayout m_layout;
  Configuration m_config;
  KeyboardSimulator* m_sim = nullptr;
  HidDeviceManager m_manager;
  LightProtocol m_protocol;
  LightingEngines m_engines;
  BenchWorker m_worker;
  MemoryBackend m_backend;
  Settings m_settings{m_backend};
  OfflineWindowServices m_nowhere;
  VirtualKeyboardRig m_virtual;
  KeyFilter m_filter{std::make_unique<ScriptedKeySource>(), m_virtual.vhidev};
  ProfileSession m_profiles{{m_store, m_state, m_filter, m_worker}};
  LightingSession m_lighting{
      {m_store, m_state, m_layout, m_protocol, m_worker, m_engines, m_settings}};
  MacroLibrary m_macro_library{m_store, m_profiles};
  AppFocusFollower m_follower{m_profiles};
  InterchangeCommands m_interchange{m_store, m_nowhere};
  std::unique_ptr<KeyNames> m_key_names = MakeLayoutKeyNames();
  KeyPageServices m_key_page{m_profiles, m_macro_library, m_follower, m_store, m_interchange};
  MacroPageServices m_macro_page{m_macro_library, m_filter, m_interchange, *m_key_names, m_ui};
  LightPageServices m_light_page{m_lighting, m_engines};
  HeadlessHost* m_host = nullptr;
  std::unique_ptr<KeyboardDlg> m_dlg;
};

// The UI thread's part for a while: what the other threads posted, once a
// display frame (the real loop wakes only when something was posted).
void RunPage(PageRig& rig, std::chrono::steady_clock::duration how_long) {
  const auto end = Clock::now() + how_long;
  while (Clock::now() < end) {
    rig.Host().Pump();
    std::this_thread::sleep_for(16ms);
  }
}

// Every key of the full-size board gets a new colour, and the picture shows them.
void BM_PictureColourUpdate(benchmark::State& state) {
  PageRig rig(201);
  rig.SelectMode(12);  // music: the picture shows streamed colours
  std::vector<KeyColour> keys;
  for (const LayoutKey& key : rig.Layout().keys) keys.push_back({key.code, 0});
  COLORREF colour = 1;
  for (auto _ : state) {
    for (KeyColour& k : keys) k.rgb = (colour++ * 2654435761u) & 0xFFFFFF;
    rig.Engines().Picture().ShowKeyColours(keys);
    rig.Host().Pump();
  }
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_PictureColourUpdate)->Unit(benchmark::kMicrosecond);

// From the click on a mode to its report written to the simulated keyboard:
// family 2 sends a feature report after the protocol's 16 ms pause, family 1
// an output report.
void BM_SelectModeToReport(benchmark::State& state) {
  const int device_type = static_cast<int>(state.range(0));
  PageRig rig(device_type);
  std::vector<double> latencies;
  int mode = 1;
  for (auto _ : state) {
    mode = mode == 1 ? 2 : 1;
    rig.Sim().ClearLog();
    const auto clicked = SteadyClock::Get().Now();
    rig.SelectMode(mode);
    const auto give_up = Clock::now() + 2s;
    while (Clock::now() < give_up) {
      const std::vector<SimReport> log = rig.Sim().GetLog();
      if (!log.empty()) {
        latencies.push_back(
            std::chrono::duration<double, std::milli>(log.front().time - clicked).count());
        break;
      }
      std::this_thread::sleep_for(200us);
    }
  }
  state.counters["latency_ms_median"] = Median(latencies);
}
BENCHMARK(BM_SelectModeToReport)->Arg(201)->Arg(101)->Iterations(21)->Unit(benchmark::kMillisecond);

// 3 kHz fits 30 whole periods into a 10 ms packet at 48 kHz, so one packet
// repeated is a seamless tone and the player computes nothing while it plays.
std::vector<float> TonePacket() {
  std::vector<float> packet(AudioLoopback<float>::kPacketValues);
  for (int f = 0; f < AudioLoopback<float>::kPacketFrames; ++f) {
    const auto v = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 3000.0 * f / 48000.0));
    packet[2 * f] = packet[2 * f + 1] = v;
  }
  return packet;
}

// Plays into the sound server in real time through pacat, 10 ms packets: silence, then from
// packet `tone_after` on a 3 kHz tone, until it is destroyed.
class TonePlayer {
 public:
  explicit TonePlayer(int tone_after)
      : m_player(popen("pacat --playback --raw --latency-msec=10 --format=float32le "
                       "--rate=48000 --channels=2",
                       "w")) {
    if (!m_player) return;
    setvbuf(m_player, nullptr, _IONBF, 0);
    m_writer = std::thread([this, tone_after] {
      const std::vector<float> silence(AudioLoopback<float>::kPacketValues, 0.0f);
      const std::vector<float> tone = TonePacket();
      auto next = Clock::now();
      for (int i = 0; m_playing; ++i) {
        if (i == tone_after) m_tone_start = SteadyClock::Get().Now();
        const std::vector<float>& p = i >= tone_after ? tone : silence;
        fwrite(p.data(), sizeof(float), p.size(), m_player);
        next += 10ms;
        std::this_thread::sleep_until(next);
      }
    });
  }
  ~TonePlayer() {
    m_playing = false;
    if (m_writer.joinable()) m_writer.join();
    if (m_player) pclose(m_player);
  }
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  bool Playing() const { return m_player != nullptr; }
  // Zero until the tone started.
  std::chrono::microseconds ToneStart() const { return m_tone_start.load(); }

 private:
  FILE* m_player;
  std::atomic<bool> m_playing{true};
  std::atomic<std::chrono::microseconds> m_tone_start{std::chrono::microseconds{0}};
  std::thread m_writer;
};

// A stream report with a data byte of 2 or more: some key is lit.
bool LitFrame(const SimReport& r) {
  if (r.op != SimOp::kWrite || r.interface_number != kAuxInterfaceNumber || r.bytes.size() < 65 ||
      r.bytes[1] != kCmdStreamFrame)
    return false;
  return std::any_of(r.bytes.begin() + 5, r.bytes.end(), [](std::uint8_t b) { return b >= 2; });
}

// The tone's first samples handed to the sound server, to the first stream frame
// on the wire whose colours light a key: capture, render thread, stream step.
void BM_AudioToKeyOnTheWire(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER"))
    return state.SkipWithError("needs PULSE_SERVER (run bench/light_page.sh)");
  PageRig rig(101, {[] { return CreatePulseFloatLoopback("Tervane bench"); }, nullptr, nullptr});
  Visualizer& music = rig.Engines().Music();
  music.StartMusic();
  rig.SelectMode(9);
  // Bars alone light the keys: a black background.
  MusicLayerRow layer{1, 1, "", 0, 1, 300, 0, 100};
  music.ApplyMusicLayer(layer);
  while (!music.IsCapturing()) std::this_thread::sleep_for(10ms);
  rig.Worker().StreamFrames(true);
  std::vector<double> latencies;
  for (auto _ : state) {
    {
      const TonePlayer player(150);
      if (!player.Playing()) return state.SkipWithError("pacat not found");
      const auto give_up = Clock::now() + 6s;
      bool seen = false;
      while (!seen && Clock::now() < give_up) {
        rig.Host().Pump();
        const auto started = player.ToneStart();
        if (started.count() != 0) {
          for (const SimReport& r : rig.Sim().GetLog()) {
            if (r.time > started && LitFrame(r)) {
              latencies.push_back(
                  std::chrono::duration<double, std::milli>(r.time - started).count());
              seen = true;
              break;
            }
          }
        }
        std::this_thread::sleep_for(2ms);
      }
    }
    // Silence again before the next tone.
    std::this_thread::sleep_for(1s);
    rig.Sim().ClearLog();
  }
  rig.Worker().StreamFrames(false);
  state.counters["latency_ms_median"] = Median(latencies);
  if (!latencies.empty())
    state.counters["latency_ms_max"] = *std::max_element(latencies.begin(), latencies.end());
}
BENCHMARK(BM_AudioToKeyOnTheWire)->Iterations(9)->Unit(benchmark::kSecond);

// Music lighting of a family 1 keyboard as the program runs it on the lighting
// page, a tone playing: capture, render thread at its 15 ms rate, stream step
// every 16 ms, picture updates; this process's CPU over 8 s.
void BM_MusicModeCpu(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER"))
    return state.SkipWithError("needs PULSE_SERVER (run bench/light_page.sh)");
  PageRig rig(101, {[] { return CreatePulseFloatLoopback("Tervane bench"); }, nullptr, nullptr});
  rig.Engines().Music().StartMusic();
  rig.SelectMode(9);
  rig.Worker().StreamFrames(true);
  const TonePlayer player(0);
  if (!player.Playing()) return state.SkipWithError("pacat not found");
  for (auto _ : state) {
    RunPage(rig, 1s);
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    RunPage(rig, 8s);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  }
  rig.Worker().StreamFrames(false);
}
BENCHMARK(BM_MusicModeCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Draws a rectangle of a new colour on the root window every 50 ms: a screen
// that keeps changing, as a video would.
class ChangingScreen {
 public:
  ChangingScreen() : m_thread([this](std::stop_token stop) { Run(stop); }) {}

 private:
  static void Run(std::stop_token stop) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    const Window root = DefaultRootWindow(d);
    GC gc = XCreateGC(d, root, 0, nullptr);
    for (unsigned long i = 0; !stop.stop_requested(); ++i) {
      XSetForeground(d, gc, (i * 2654435761u) & 0xFFFFFF);
      XFillRectangle(d, root, gc, 0, 0, 960, 540);
      XFlush(d);
      std::this_thread::sleep_for(50ms);
    }
    XFreeGC(d, gc);
    XCloseDisplay(d);
  }
  std::jthread m_thread;
};

// Screen lighting as the program runs it on the lighting page: sampling
// thread, stream step every 16 ms, picture updates; 8 s each.
void BM_ScreenModeCpu(benchmark::State& state) {
  if (!std::getenv("DISPLAY"))
    return state.SkipWithError("needs DISPLAY (run bench/light_page.sh)");
  const bool changing = state.range(0) != 0;
  const char* xserver = std::getenv("TERVANE_XSERVER_PID");
  PageRig rig(101, {nullptr, nullptr, [] { return CreateX11ScreenCapture(); }});
  rig.SelectMode(10);
  rig.Worker().StreamFrames(true);
  std::optional<ChangingScreen> drawing;
  if (changing) drawing.emplace();
  for (auto _ : state) {
    RunPage(rig, 1s);
    const double cpu0 = ProcessCpuSeconds();
    const double server0 = xserver ? OtherProcessCpuSeconds(xserver) : 0.0;
    const auto t0 = Clock::now();
    RunPage(rig, 8s);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
    if (xserver) {
      state.counters["xserver_cpu_percent"] =
          100.0 * (OtherProcessCpuSeconds(xserver) - server0) / wall;
    }
  }
  rig.Worker().StreamFrames(false);
}
BENCHMARK(BM_ScreenModeCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
