// How closely a played macro keeps its recorded delays on the real kernel (inside the test VM
// through bench/vm_macro_playback.sh). The worker plays a stored macro through the program's
// uinput device while it steps every 16 ms for streamed lighting; each key event's kernel
// timestamp, read back from the device's evdev node, is compared with the macro's schedule
// (every record followed by its delay, at least the player's minimum): each delay against the
// delay due, and each event against its deadline from the macro's start. Two macros: 200 records
// with delays of 1 to 500 ms played once, and 20 records of 1 to 50 ms played 10 times (where each
// pass must start on the schedule, not after the last one). Beside each, in the same run, the
// floor: a thread that sleeps to the same deadlines and writes a plain uinput keyboard.
//
//   bench_macro_playback [records] [passes of the short macro]
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "device/clock.h"
#include "jobs/worker.h"
#include "macros/macro_plan.h"
#include "platform/input_event_sink.h"
#include "state/shared_state.h"
#include "tests/vm_vkeyboard/evdev_devices.h"
#include "vkeyboard/uinput_hid_device.h"

namespace {

constexpr const char* kVirtualName = "Tervane bench virtual input";
constexpr int kVkA = 0x41;
// What a stream frame costs the worker's step: six reports with 1 ms before each.
constexpr std::chrono::milliseconds kStreamFrame{6};

class NoHost final : public WorkerHost {
 public:
  void SetWindowEnabled(bool) override {}
  bool CloseWaitDialog() override { return false; }
};

// A profile store in a scratch folder, removed afterwards.
struct ScratchStore {
  std::string folder;
  ProfileStore store;
  ScratchStore() {
    char pattern[] = "/tmp/macro-playback-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    if (folder.empty() || !store.OpenForDevice(folder, "bench"))
      throw std::runtime_error("macro_playback: no scratch profile database in /tmp");
  }
  ~ScratchStore() {
    store.Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// Presses and releases of A to Z in turn, each followed by a delay drawn from [min, max] (the
// first record gets `min`, the second `max`, so both ends are played).
std::vector<MacroRecordRow> Records(int count, int min_delay, int max_delay, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(min_delay, max_delay);
  std::vector<MacroRecordRow> records;
  for (int i = 0; i < count; ++i) {
    MacroRecordRow r;
    r.type = i % 2 == 0 ? kRecordPressed : kRecordReleased;
    r.value = kVkA + (i / 2) % 26;
    r.record_index = i;
    r.delay_time = i == 0 ? min_delay : i == 1 ? max_delay : delay(random);
    records.push_back(r);
  }
  return records;
}

// When each key event is due, in microseconds from the first, for `passes` passes.
std::vector<double> Schedule(const std::vector<MacroRecordRow>& records, int passes) {
  std::vector<double> due;
  double at = 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (const MacroRecordRow& r : records) {
      due.push_back(at);
      at += static_cast<double>(std::max(r.delay_time, static_cast<int>(kMinRecordDelay.count())) *
                                1000);
    }
  }
  return due;
}

double At(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * share))];
}

std::vector<double> Magnitudes(std::vector<double> values) {
  for (double& v : values) v = std::fabs(v);
  return values;
}

// Least-squares slope of `error` over `time`, in error per the same unit of time.
double Slope(const std::vector<double>& time, const std::vector<double>& error) {
  const double n = static_cast<double>(time.size());
  double st = 0, se = 0, stt = 0, ste = 0;
  for (std::size_t i = 0; i < time.size(); ++i) {
    st += time[i];
    se += error[i];
    stt += time[i] * time[i];
    ste += time[i] * error[i];
  }
  const double d = n * stt - st * st;
  return d == 0 ? 0 : (n * ste - st * se) / d;
}

// The program's side: its virtual keyboard and its worker, stepping every 16 ms for a stream.
struct Program {
  ScratchStore store;
  VHidev vhidev{[] {
    std::string error;
    std::unique_ptr<InputEventSink> sink = OpenUinputSink(kVirtualName, error);
    return sink ? std::make_unique<UinputHidDevice>(std::move(sink)) : nullptr;
  }};
  JobTable jobs;
  SharedState state;
  NoHost host;
  MacroPlayer player{store.store, vhidev, SteadyClock::Get(), nullptr};
  Worker worker{jobs, state, host, player, SteadyClock::Get()};

  bool Start() {
    state.SetAttached(true);
    state.SetConnected(true);
    state.SetWindowVisible(true);
    state.SetCurrentTab(3);
    state.SetDeviceType(101);
    state.SetLightModeMask(kMusicLightMask);
    worker.SetStreamStep([] { std::this_thread::sleep_for(kStreamFrame); });
    return vhidev.Open() && worker.Start();
  }
};

// How far each key event was from its deadline and from the delay before it.
struct Figures {
  std::vector<double> delay;    // each delay against the delay due, us
  std::vector<double> late;     // each event past its deadline, us
  std::vector<double> elapsed;  // since the first event, s
};

// Reads as many key events as `due` holds (auto-repeats aside) and compares their kernel
// timestamps with it.
std::optional<Figures> ReadBack(NodeReader& out, const std::vector<double>& due) {
  std::vector<double> at;
  while (at.size() < due.size()) {
    const std::optional<input_event> ev = out.NextKey(std::chrono::milliseconds(2000));
    if (!ev) {
      std::printf("key event %zu of %zu did not come\n", at.size() + 1, due.size());
      return std::nullopt;
    }
    if (ev->value == 2) continue;
    at.push_back(static_cast<double>(ev->input_event_sec) * 1e6 +
                 static_cast<double>(ev->input_event_usec));
  }
  Figures f;
  // No event comes before its deadline, so the one that came closest to it shows where the
  // schedule started.
  double start = at[0] - due[0];
  for (std::size_t i = 0; i < at.size(); ++i) start = std::min(start, at[i] - due[i]);
  for (std::size_t i = 0; i < at.size(); ++i) {
    f.late.push_back(at[i] - due[i] - start);
    f.elapsed.push_back((at[i] - at[0]) / 1e6);
    if (i > 0) f.delay.push_back((at[i] - at[i - 1]) - (due[i] - due[i - 1]));
  }
  return f;
}

void Print(const char* name, const Figures& f) {
  const std::vector<double> delay = Magnitudes(f.delay);
  std::printf(
      "  %-26s delay error median %+6.3f ms |p90| %6.3f |p99| %6.3f |max| %6.3f;  late past "
      "deadline p99 %6.3f max %6.3f last %6.3f ms;  drift %+.3f ms/min\n",
      name, At(f.delay, 0.5) / 1000, At(delay, 0.9) / 1000, At(delay, 0.99) / 1000,
      At(delay, 1.0) / 1000, At(f.late, 0.99) / 1000, At(f.late, 1.0) / 1000, f.late.back() / 1000,
      Slope(f.elapsed, f.late) * 60 / 1000);
}

// The floor: one thread that sleeps to each deadline (absolute, from the start) and writes the
// key to a plain uinput keyboard.
void PlayBare(PhysicalKeyboard& keyboard, const std::vector<double>& due) {
  // The same timer slack as the program's worker.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const auto start_us = static_cast<double>(start.tv_sec) * 1e6 + start.tv_nsec / 1e3 + 1000;
  for (std::size_t i = 0; i < due.size(); ++i) {
    const auto at = static_cast<long long>((start_us + due[i]) * 1000);
    const timespec deadline{static_cast<time_t>(at / 1000000000),
                            static_cast<long>(at % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    keyboard.Key(KEY_A, i % 2 == 0 ? 1 : 0, 0x04);
  }
}

// Plays `records` `passes` times through the worker, then the same schedule on the floor, and
// prints both.
bool Play(Program& program, NodeReader& out, PhysicalKeyboard& keyboard, NodeReader& bare_out,
          const std::string& name, const std::vector<MacroRecordRow>& records, int passes) {
  MacroRow row;
  row.name = name;
  row.play_times = passes;
  const int id = program.store.store.AddMacroWithSettings(row);
  if (id <= 0 || !program.store.store.ReplaceMacroRecords(id, records)) {
    std::printf("%s: the macro could not be stored\n", name.c_str());
    return false;
  }
  const std::vector<double> due = Schedule(records, passes);
  std::printf("%s: %zu key events over %.1f s\n", name.c_str(), due.size(),
              (due.back() - due.front()) / 1e6);
  program.worker.EnqueueMacro(id);
  const std::optional<Figures> ours = ReadBack(out, due);
  if (!ours) return false;
  std::thread bare([&] { PlayBare(keyboard, due); });
  const std::optional<Figures> floor = ReadBack(bare_out, due);
  bare.join();
  if (!floor) return false;
  Print("program (worker, uinput)", *ours);
  Print("floor (deadline sleep)", *floor);
  std::printf(
      "  ratio program / floor: delay error |p90| %.2f |p99| %.2f, late past deadline p99 %.2f\n",
      At(Magnitudes(ours->delay), 0.9) / At(Magnitudes(floor->delay), 0.9),
      At(Magnitudes(ours->delay), 0.99) / At(Magnitudes(floor->delay), 0.99),
      At(ours->late, 0.99) / At(floor->late, 0.99));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::max(std::atoi(argv[1]), 2) : 200;
  const int passes = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 10;
  if (access("/dev/uinput", R_OK | W_OK) != 0) {
    std::printf("no uinput here: run bench/vm_macro_playback.sh\n");
    return 0;
  }
  PhysicalKeyboard keyboard;
  Program program;
  if (!keyboard.Ok() || !program.Start()) {
    std::printf("the keyboards or the worker did not start\n");
    return 1;
  }
  NodeReader out(FindNodeByName(kVirtualName));
  NodeReader bare_out(keyboard.Node());
  if (!out.Ok() || !bare_out.Ok()) {
    std::printf("the keyboards' nodes were not found\n");
    return 1;
  }
  const std::vector<MacroRecordRow> long_macro = Records(records, 1, 500, 30);
  const std::vector<MacroRecordRow> short_macro = Records(20, 1, 50, 31);
  const auto below_minimum = std::count_if(long_macro.begin(), long_macro.end(), [](auto& r) {
    return r.delay_time < kMinRecordDelay.count();
  });
  std::printf("delays below the %d ms minimum, played as the minimum: %td of %d\n",
              static_cast<int>(kMinRecordDelay.count()), below_minimum, records);
  const std::string long_name = std::to_string(records) + " records of 1-500 ms, once";
  const std::string short_name = "20 records of 1-50 ms, " + std::to_string(passes) + " passes";
  const bool ok = Play(program, out, keyboard, bare_out, long_name, long_macro, 1) &&
                  Play(program, out, keyboard, bare_out, short_name, short_macro, passes);
  program.worker.StopAndJoin();
  return ok ? 0 : 1;
}
