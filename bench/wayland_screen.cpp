// Cost of screen lighting on a Wayland desktop: the portal's screen cast read
// through PipeWire and reduced at the sampling thread's 20 samples a second, as
// a share of one core, with the compositor's side (the portal back end that
// copies and scales the frames, and sway) beside it. It runs inside the tests'
// sway desktop; bench/wayland_screen.sh runs it there with the pictures that
// matter (a screen changing 20 times a second, streamed small or at full size,
// and a screen that stands still).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "bench/full_size_layout.h"
#include "bench/process_cpu.h"
#include "lighting/screen_light.h"
#include "platform/environment.h"
#include "platform/portal_screen_capture.h"
#include "platform/screen_capture_choice.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counts the frames the sampling thread reduces, and the size they came in.
class CountingCapture final : public ScreenCapture {
 public:
  CountingCapture(std::unique_ptr<ScreenCapture> inner, std::atomic<int>& count,
                  std::atomic<int>& width)
      : m_inner(std::move(inner)), m_count(count), m_width(width) {}
  bool MayHaveChanged() override { return m_inner->MayHaveChanged(); }
  std::optional<ScreenPixels> Capture() override {
    std::optional<ScreenPixels> pixels = m_inner->Capture();
    if (pixels) {
      ++m_count;
      m_width = pixels->width;
    }
    return pixels;
  }
  ScreenCaptureStatus CaptureStatus() const override { return m_inner->CaptureStatus(); }

 private:
  std::unique_ptr<ScreenCapture> m_inner;
  std::atomic<int>& m_count;
  std::atomic<int>& m_width;
};

double CpuOf(const char* variable) {
  const char* pid = std::getenv(variable);
  return pid ? OtherProcessCpuSeconds(pid) : 0.0;
}

void BM_WaylandScreenSamplingCpu(benchmark::State& state) {
  if (!std::getenv("TERVANE_SWAY_SESSION"))
    return state.SkipWithError("runs inside the sway test desktop (bench/wayland_screen.sh)");
  ScreenShareGrant grant{[] { return std::string(); }, [](const std::string&) {}};
  for (auto _ : state) {
    std::atomic<int> reduced{0};
    std::atomic<int> width{0};
    ScreenLight light([&] {
      return std::make_unique<CountingCapture>(
          CreateDesktopScreenCapture(ProcessEnvironment(),
                                     [&grant] { return CreatePortalScreenCapture(grant); }),
          reduced, width);
    });
    light.Start(FullSizeLayout());
    light.SetActive(true);
    std::this_thread::sleep_for(2s);  // the portal's handshake and the stream's start
    if (light.CaptureStatus() != ScreenCaptureStatus::kCapturing)
      return state.SkipWithError("the screen cast did not start");
    const double cpu0 = ProcessCpuSeconds();
    const double back_end0 = CpuOf("TERVANE_PORTAL_BACK_END_PID");
    const double sway0 = CpuOf("TERVANE_SWAY_PID");
    const int reduced0 = reduced;
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(10s);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
    state.counters["back_end_cpu_percent"] =
        100.0 * (CpuOf("TERVANE_PORTAL_BACK_END_PID") - back_end0) / wall;
    state.counters["sway_cpu_percent"] = 100.0 * (CpuOf("TERVANE_SWAY_PID") - sway0) / wall;
    state.counters["reduced_per_second"] = (reduced - reduced0) / wall;
    state.counters["stream_width"] = width.load();
  }
}
BENCHMARK(BM_WaylandScreenSamplingCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
