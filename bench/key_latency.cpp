// Added latency of a remapped key, from the key event to the virtual keyboard's event.
//
// In-process (any machine): a key handed to the monitor by a fake key source, through the key
// handler, VHidev and the report translator, to a fake uinput sink; the figure is the time from
// the hand-over to the sink's write.
//
// On the real kernel (`bench_key_latency --vm`, inside the test VM through
// bench/vm_key_latency.sh): a uinput keyboard stands in for the physical one; each sample is the
// time from writing its key event to the kernel's timestamp of the event that comes out, with the
// keys 1 ms apart. Side by side, each in a process of its own and taking turns: the program's key
// filter (remapped F1 -> B, and a key passed through), a bare evdev -> uinput copy (the floor:
// grab, blocking read, one write), the same copy waiting in poll() as any reader must that can be
// stopped or watches several nodes, and, when its binaries were copied in, interception-tools'
// `intercept -g | uinput` pipeline.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "device/clock.h"
#include "platform/input_event_sink.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "tests/vm_vkeyboard/evdev_devices.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/key_handler.h"
#include "vkeyboard/uinput_hid_device.h"

extern char** environ;

namespace {

using Micros = std::chrono::duration<double, std::micro>;

struct Percentiles {
  double median = 0;
  double p90 = 0;
  double p99 = 0;
};

Percentiles Summarise(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples[samples.size() * 9 / 10],
          samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// A profile store in a scratch folder, removed afterwards.
struct ScratchStore {
  std::string folder;
  ProfileStore store;
  ScratchStore() {
    char pattern[] = "/tmp/key-latency-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    if (!store.OpenForDevice(folder, "bench")) std::abort();
  }
  ~ScratchStore() {
    store.Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

class NoMacros final : public MacroRunQueueSink {
 public:
  void EnqueueMacro(int) override {}
};

// A sink that notes when its first event of a batch arrives.
class TimingSink final : public InputEventSink {
 public:
  explicit TimingSink(std::atomic<long long>& written) : m_written(written) {}
  bool Emit(std::span<const InputEvent>) override {
    m_written = std::chrono::steady_clock::now().time_since_epoch().count();
    return true;
  }

 private:
  std::atomic<long long>& m_written;
};

void BM_RemappedKeyInProcess(benchmark::State& state) {
  std::atomic<long long> written{0};
  VHidev vhidev([&written] {
    return std::make_unique<UinputHidDevice>(std::make_unique<TimingSink>(written));
  });
  vhidev.Open();
  auto* source = new ScriptedKeySource;
  KeyFilter filter(std::unique_ptr<KeyEventSource>(source), vhidev);
  ScratchStore store;
  KeyAssignmentRow row = Assignment(0x3A, 2, 0x05);
  row.profile = 1;
  if (store.store.SaveKeyAssignment(row) == 0) std::abort();
  NoMacros macros;
  KeyHandler handler(filter, vhidev, SteadyClock::Get(), macros, nullptr);
  filter.GetMonitor().RegisterProxy(&handler);
  filter.Refresh(store.store, 1, 0);

  std::vector<double> samples;
  bool pressed = false;
  for (auto _ : state) {
    pressed = !pressed;
    written = 0;
    const auto start = std::chrono::steady_clock::now();
    source->Push({{0x3A, pressed}});
    while (written.load() == 0) {
    }
    const auto end =
        std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(written.load()));
    samples.push_back(Micros(end - start).count());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  filter.StopAndClear();
  const Percentiles p = Summarise(samples);
  state.counters["median_us"] = p.median;
  state.counters["p99_us"] = p.p99;
}
BENCHMARK(BM_RemappedKeyInProcess)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// --- Real kernel ---------------------------------------------------------------------------

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Writes key presses and releases of `code` and times each up to its event on `out`; false when
// an event did not come.
bool Measure(PhysicalKeyboard& keyboard, NodeReader& out, unsigned code, int usage,
             unsigned expected, int samples, std::vector<double>& latencies) {
  for (int i = 0; i < 2 * samples; ++i) {
    const int value = i % 2 == 0 ? 1 : 0;
    const double start = Now();
    keyboard.Key(code, value, usage);
    for (;;) {
      const std::optional<input_event> ev = out.NextKey(std::chrono::milliseconds(2000));
      if (!ev) return false;
      if (ev->code == expected && ev->value == value) {
        latencies.push_back(ev->input_event_sec * 1e6 + ev->input_event_usec - start);
        break;
      }
    }
    // Keys come apart, as typed: the next one finds the contender waiting, not still on its way
    // back from the last write.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether another descriptor holds the grab of `node` now.
bool GrabbedElsewhere(const std::string& node) {
  const int fd = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool busy = ioctl(fd, EVIOCGRAB, 1) != 0 && errno == EBUSY;
  if (!busy) ioctl(fd, EVIOCGRAB, 0);
  close(fd);
  return busy;
}

// Waits up to 4 s until the grab of `node` is `held` (a contender took the keyboard) or not (the
// last one let it go).
bool WaitForGrab(const std::string& node, bool held) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    if (GrabbedElsewhere(node) == held) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The program's key filter with F1 remapped to B, as the program runs it.
struct ProgramFilter {
  ScratchStore store;
  VHidev vhidev{[] {
    std::string error;
    std::unique_ptr<InputEventSink> sink = OpenUinputSink("Tervane bench virtual input", error);
    return sink ? std::make_unique<UinputHidDevice>(std::move(sink)) : nullptr;
  }};
  KeyFilter filter{MakeEvdevKeySource(vhidev), vhidev};
  NoMacros macros;
  KeyHandler handler{filter, vhidev, SteadyClock::Get(), macros, nullptr};

  bool Start() {
    KeyAssignmentRow row = Assignment(0x3A, 2, 0x05);
    row.profile = 1;
    if (store.store.SaveKeyAssignment(row) == 0 || !vhidev.Open()) return false;
    filter.SetKeyboards({{kVendor, kProduct}});
    filter.GetMonitor().RegisterProxy(&handler);
    return filter.Refresh(store.store, 1, 0) == 1;
  }
};

// The floor of any remapper: grab the node, wait for it, write what came to a uinput clone in
// one write; no table, no second thread. A `stoppable` copy waits in poll() on the node and a
// wake-up descriptor, as a reader must that can be told to stop or that watches more than one
// node; the other blocks in read().
[[noreturn]] void BareCopy(const std::string& node, bool stoppable) {
  const int in = open(node.c_str(), O_RDONLY | O_CLOEXEC | (stoppable ? O_NONBLOCK : 0));
  libevdev* dev = nullptr;
  libevdev_uinput* clone = nullptr;
  if (in < 0 || libevdev_new_from_fd(in, &dev) != 0) _exit(1);
  libevdev_set_name(dev, "bench bare copy");
  if (libevdev_uinput_create_from_device(dev, LIBEVDEV_UINPUT_OPEN_MANAGED, &clone) != 0 ||
      ioctl(in, EVIOCGRAB, 1) != 0) {
    _exit(1);
  }
  const int out = libevdev_uinput_get_fd(clone);
  const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  input_event events[64];
  for (;;) {
    if (stoppable) {
      pollfd fds[] = {{in, POLLIN, 0}, {wake, POLLIN, 0}};
      poll(fds, 2, -1);
    }
    const ssize_t n = read(in, events, sizeof events);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0 || write(out, events, static_cast<std::size_t>(n)) != n) _exit(1);
  }
}

// Each contender runs in a process of its own, as the program does beside the desktop: a
// contender running as a thread of this process would save the address-space switch that every
// real key pays.
pid_t StartChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // So that a profile of the VM tells the contender from the process measuring it.
    prctl(PR_SET_NAME, "contender");
    body();
    _exit(0);
  }
  return pid;
}

void StopChild(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

pid_t StartProgramFilter() {
  return StartChild([] {
    ProgramFilter program;
    if (!program.Start()) _exit(1);
    for (;;) pause();
  });
}

// The interception-tools pipeline on the keyboard's node, in a process group of its own so that
// both of its programs end with it; its uinput clone is the newest node with the keyboard's name.
pid_t StartInterception(const std::string& intercept, const std::string& node) {
  const std::string pipeline = intercept + " -g " + node + " | /test/uinput -d " + node;
  const char* argv[] = {"/bin/sh", "-c", pipeline.c_str(), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], nullptr, &attr, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : -1;
}

void StopInterception(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

std::string FindClone(const std::string& name, const std::string& original) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (DIR* dir = opendir("/dev/input")) {
      std::string found;
      while (dirent* e = readdir(dir)) {
        const std::string path = std::string("/dev/input/") + e->d_name;
        if (path != original && std::string(e->d_name).rfind("event", 0) == 0 &&
            NodeReader(path).Name() == name) {
          found = path;
        }
      }
      closedir(dir);
      if (!found.empty()) return found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

// One way of getting the keyboard's keys to a uinput device, and what was measured of it.
struct Contender {
  Contender(std::string name, std::function<pid_t()> start, std::function<void(pid_t)> stop,
            std::function<std::string()> output, unsigned code = KEY_X, int usage = 0x1B,
            unsigned expected = KEY_X)
      : name(std::move(name)),
        start(std::move(start)),
        stop(std::move(stop)),
        output(std::move(output)),
        code(code),
        usage(usage),
        expected(expected) {}

  std::string name;
  std::function<pid_t()> start;
  std::function<void(pid_t)> stop;
  // The uinput device its keys come out of.
  std::function<std::string()> output;
  // The key typed and the key that comes out.
  unsigned code;
  int usage;
  unsigned expected;
  std::vector<double> samples;
  bool failed = false;
};

// The contenders take turns, a share of the samples each round, so that whatever the host does
// to the VM meanwhile falls on all of them alike.
void RunRounds(PhysicalKeyboard& keyboard, std::vector<Contender>& contenders, int samples,
               int rounds) {
  constexpr int kWarmUp = 20;
  for (int round = 0; round < rounds; ++round) {
    for (Contender& c : contenders) {
      if (c.failed) continue;
      const pid_t pid = c.start();
      c.failed = pid <= 0 || !WaitForGrab(keyboard.Node(), true);
      if (!c.failed) {
        NodeReader out(c.output());
        std::vector<double> warm_up;
        c.failed =
            !out.Ok() || !Measure(keyboard, out, c.code, c.usage, c.expected, kWarmUp, warm_up) ||
            !Measure(keyboard, out, c.code, c.usage, c.expected, samples / rounds, c.samples);
      }
      c.stop(pid);
      if (c.failed) std::printf("%s failed in round %d\n", c.name.c_str(), round + 1);
      WaitForGrab(keyboard.Node(), false);
    }
  }
}

void Report(const Contender& c) {
  const Percentiles p = Summarise(c.samples);
  std::printf("%-46s samples %5zu  median %7.1f us  p90 %7.1f us  p99 %8.1f us\n", c.name.c_str(),
              c.samples.size(), p.median, p.p90, p.p99);
}

void ReportRatio(const Contender& a, const Contender& b) {
  if (a.samples.empty() || b.samples.empty()) return;
  const Percentiles pa = Summarise(a.samples);
  const Percentiles pb = Summarise(b.samples);
  std::printf("ratio %s / %s: median %.2f  p90 %.2f  p99 %.2f\n", a.name.c_str(), b.name.c_str(),
              pa.median / pb.median, pa.p90 / pb.p90, pa.p99 / pb.p99);
}

int RunInVm(int samples) {
  PhysicalKeyboard keyboard;
  if (!keyboard.Ok()) {
    std::printf("no uinput here: run bench/vm_key_latency.sh\n");
    return 1;
  }
  const std::string node = keyboard.Node();
  const auto stop_child = [](pid_t pid) { StopChild(pid); };
  std::vector<Contender> contenders;
  contenders.emplace_back(
      "tervane key filter, F1 remapped to B", StartProgramFilter, stop_child,
      [] { return FindNodeByName("Tervane bench virtual input"); }, KEY_F1, 0x3A, KEY_B);
  contenders.emplace_back("tervane key filter, X passed through", StartProgramFilter, stop_child,
                          [] { return FindNodeByName("Tervane bench virtual input"); });
  contenders.emplace_back(
      "bare copy: grab, blocking read, write",
      [node] { return StartChild([node] { BareCopy(node, false); }); }, stop_child,
      [] { return FindNodeByName("bench bare copy"); });
  contenders.emplace_back(
      "bare copy waiting in poll (node, wake-up fd)",
      [node] { return StartChild([node] { BareCopy(node, true); }); }, stop_child,
      [] { return FindNodeByName("bench bare copy"); });
  // Debian names upstream's `intercept` `interception`.
  const std::string intercept =
      access("/test/interception", X_OK) == 0 ? "/test/interception" : "/test/intercept";
  const bool interception =
      access(intercept.c_str(), X_OK) == 0 && access("/test/uinput", X_OK) == 0;
  if (interception) {
    contenders.emplace_back(
        "interception-tools intercept -g | uinput",
        [intercept, node] { return StartInterception(intercept, node); }, StopInterception,
        [node] { return FindClone("Test physical keyboard", node); });
  } else {
    std::printf("interception-tools not copied in: measuring without it\n");
  }
  RunRounds(keyboard, contenders, samples, 20);
  for (const Contender& c : contenders) Report(c);
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t j = 2; j < contenders.size(); ++j) ReportRatio(contenders[i], contenders[j]);
  }
  for (const Contender& c : contenders) {
    if (c.failed) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--vm") == 0) {
      const int samples = i + 1 < argc ? std::atoi(argv[i + 1]) : 1000;
      return RunInVm(samples > 0 ? samples : 1000);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
