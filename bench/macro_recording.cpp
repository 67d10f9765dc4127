// Added delay of a macro recording, from a key event on the grabbed keyboard node to its record
// appended. Runs on the real kernel (inside the test VM through bench/vm_macro_recording.sh): a
// uinput keyboard with the configured ids stands in for the physical one, the key filter records
// it through its grab, and the recorder appends each key on the monitor thread. Each sample is
// the time from the kernel's timestamp of the key event to the appended record. Goal: under 1 ms
// (median).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "macros/macro_recorder.h"
#include "macros/recorded_keys.h"
#include "platform/input_event_sink.h"
#include "platform/key_names.h"
#include "tests/vm_vkeyboard/evdev_devices.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/uinput_hid_device.h"

namespace {

struct KernelNames final : KeyNames {
  std::string LayoutKeyName(int code) const override { return std::to_string(code); }
};

// The recorder on the monitor thread; notes how long after the key each record was appended.
class TimedRecording final : public RecordingProxy {
 public:
  TimedRecording() { m_recorder.Start({kDelayRecorded, 0}); }

  void OnRecordedKey(const FilteredKey& key) override {
    const int vk = VirtualKeyFromEvdevKey(key.evdev_code);
    const RecorderStep step = m_recorder.Add(
        {vk, key.pressed, RecordedKeyName(key.evdev_code, vk, m_names, KeyNaming::kRecording),
         key.time});
    const auto appended = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::lock_guard lock(m_lock);
    if (step.append) m_delays_us.push_back(static_cast<double>((appended - key.time).count()));
    m_changed.notify_all();
  }
  void OnKeyboardGone() override {}

  // Waits until `count` records were appended; false after 3 s without.
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(3),
                              [&] { return m_delays_us.size() >= count; });
  }
  std::vector<double> Delays() {
    std::lock_guard lock(m_lock);
    return m_delays_us;
  }

 private:
  KernelNames m_names;
  MacroRecorder m_recorder;
  std::mutex m_lock;  // guards m_delays_us
  std::condition_variable m_changed;
  std::vector<double> m_delays_us;
};

double At(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(values.size() * share))];
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 1000;
  if (access("/dev/uinput", R_OK | W_OK) != 0) {
    std::printf("no uinput here: run bench/vm_macro_recording.sh\n");
    return 0;
  }
  PhysicalKeyboard physical;
  VHidev vhidev([] {
    std::string error;
    std::unique_ptr<InputEventSink> sink = OpenUinputSink("Bench virtual input", error);
    return sink ? std::make_unique<UinputHidDevice>(std::move(sink)) : nullptr;
  });
  vhidev.Open();
  KeyFilter filter(MakeEvdevKeySource(vhidev), vhidev);
  filter.SetKeyboards({{kVendor, kProduct}});
  TimedRecording recording;
  if (!physical.Ok() || filter.StartRecording(recording) != 1) {
    std::printf("the stand-in keyboard could not be recorded\n");
    return 1;
  }
  for (int i = 0; i < samples; ++i) {
    physical.Key(KEY_A, i % 2 == 0 ? 1 : 0, 0x04);
    if (!recording.WaitFor(static_cast<std::size_t>(i + 1))) {
      std::printf("key %d was not recorded\n", i);
      return 1;
    }
  }
  filter.StopRecording();
  const std::vector<double> delays = recording.Delays();
  std::printf(
      "recording: key event to record appended, %zu samples: median %.3f ms, p90 %.3f ms, "
      "p99 %.3f ms\n",
      delays.size(), At(delays, 0.5) / 1000, At(delays, 0.9) / 1000, At(delays, 0.99) / 1000);
  return 0;
}
