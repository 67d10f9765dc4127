// Macro recording on the real kernel: a uinput keyboard with the configured ids types a known
// sequence with known pauses while the key filter records it through its grab, and the recorder
// turns the keys into records. Runs in the test VM; elsewhere (no /dev/uinput) it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "macros/macro_recorder.h"
#include "macros/recorded_keys.h"
#include "platform/input_event_sink.h"
#include "platform/key_names.h"
#include "tests/vm_vkeyboard/evdev_devices.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/uinput_hid_device.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kVirtualName = "Tervane test virtual input";
constexpr std::chrono::milliseconds kWait{3000};

struct KernelNames final : KeyNames {
  std::string LayoutKeyName(int code) const override { return "key " + std::to_string(code); }
};

// The page's side of a recording, without the page: each key through the recorder into a list.
class Recording final : public RecordingProxy {
 public:
  struct Item {
    int type;
    int value;
    int delay;
  };

  void OnRecordedKey(const FilteredKey& key) override {
    std::lock_guard lock(m_lock);
    const int vk = VirtualKeyFromEvdevKey(key.evdev_code);
    const RecorderStep step = m_recorder.Add(
        {vk, key.pressed, RecordedKeyName(key.evdev_code, vk, m_names, KeyNaming::kRecording),
         key.time});
    if (step.previous_delay && !m_items.empty()) m_items.back().delay = *step.previous_delay;
    if (step.append) m_items.push_back({step.append->type, step.append->value, 0});
    m_changed.notify_all();
  }
  void OnKeyboardGone() override {
    std::lock_guard lock(m_lock);
    m_gone = true;
    m_changed.notify_all();
  }

  void Start(const DelaySettings& settings) { m_recorder.Start(settings); }
  // The items once there are `count` of them (or what there is after the wait).
  std::vector<Item> Items(std::size_t count) {
    std::unique_lock lock(m_lock);
    m_changed.wait_for(lock, kWait, [&] { return m_items.size() >= count; });
    return m_items;
  }
  bool Gone() {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, kWait, [&] { return m_gone; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  KernelNames m_names;
  MacroRecorder m_recorder;
  std::vector<Item> m_items;
  bool m_gone = false;
};

struct Program {
  VHidev vhidev{[] {
    std::string error;
    std::unique_ptr<InputEventSink> sink = OpenUinputSink(kVirtualName, error);
    return sink ? std::make_unique<UinputHidDevice>(std::move(sink)) : nullptr;
  }};
  KeyFilter filter{MakeEvdevKeySource(vhidev), vhidev};

  Program() {
    vhidev.Open();
    filter.SetKeyboards({{kVendor, kProduct}});
  }
  ~Program() { filter.StopAndClear(); }
};

class RealRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/dev/uinput", R_OK | W_OK) != 0) {
      GTEST_SKIP() << "needs /dev/uinput: runs inside the test VM (ctest -R vm_)";
    }
    physical = std::make_unique<PhysicalKeyboard>();
    ASSERT_TRUE(physical->Ok());
  }

  // Types one key event and notes when its writing began and ended: the kernel stamps it in
  // between.
  void Key(unsigned code, int value, int usage) {
    const Clock::time_point begin = Clock::now();
    physical->Key(code, value, usage);
    typed.push_back({begin, Clock::now()});
  }
  void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // True when `delay` is the time between the kernel's stamps of typed events i and j, give or
  // take 2 ms.
  bool Matches(int delay, std::size_t i, std::size_t j) const {
    const auto ms = [](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count();
    };
    const double shortest = i == j ? 0 : ms(typed[j].begin - typed[i].end);
    const double longest = i == j ? 0 : ms(typed[j].end - typed[i].begin);
    return delay >= shortest - 2 && delay <= longest + 2;
  }

  struct Typed {
    Clock::time_point begin, end;
  };
  std::unique_ptr<PhysicalKeyboard> physical;
  std::vector<Typed> typed;
};

TEST_F(RealRecording, TypedKeysBecomeRecordsWithTheirPausesAndReachNobodyElse) {
  Program program;
  NodeReader out(FindNodeByName(kVirtualName));
  ASSERT_TRUE(out.Ok());
  NodeReader in(physical->Node());
  ASSERT_TRUE(in.Ok());
  Recording recording;
  recording.Start({kDelayRecorded, 0});
  ASSERT_EQ(program.filter.StartRecording(recording), 1);

  Key(KEY_A, 1, 0x04);  // 0
  Pause(120);
  Key(KEY_A, 2, 0x04);  // the keyboard repeating A: not recorded
  Pause(30);
  Key(KEY_A, 0, 0x04);  // 2
  Pause(250);
  Key(KEY_LEFTSHIFT, 1, 0xE1);  // 3
  Pause(40);
  Key(KEY_KP7, 1, 0x5F);  // 4: the keypad, whatever Num Lock says
  Pause(15);
  Key(KEY_KP7, 0, 0x5F);  // 5
  Pause(60);
  Key(KEY_LEFTSHIFT, 0, 0xE1);  // 6
  const std::vector<Recording::Item> items = recording.Items(6);
  ASSERT_EQ(items.size(), 6u);

  struct Expected {
    int type;
    int value;
    std::size_t from, to;  // the typed events the delay lies between
  };
  const Expected expected[] = {{2, 65, 0, 2},  {3, 65, 2, 3},  {2, 160, 3, 4},
                               {2, 103, 4, 5}, {3, 103, 5, 6}, {3, 160, 6, 6}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].type, expected[i].type) << i;
    EXPECT_EQ(items[i].value, expected[i].value) << i;
    EXPECT_TRUE(Matches(items[i].delay, expected[i].from, expected[i].to))
        << "item " << i << ": " << items[i].delay << " ms";
  }
  EXPECT_TRUE(in.Keys(1, std::chrono::milliseconds(200)).empty())
      << "nobody else reads the keyboard while it records";
  EXPECT_TRUE(out.Keys(1, std::chrono::milliseconds(200)).empty())
      << "nothing is passed on through the virtual keyboard";

  // A key still held when the recording stops: the desktop never saw it go down, and sees
  // only its release afterwards.
  Key(KEY_B, 1, 0x05);
  recording.Items(7);
  program.filter.StopRecording();
  Key(KEY_B, 0, 0x05);
  physical->Tap(KEY_C, 0x06);
  EXPECT_EQ(in.Keys(3, kWait), (std::vector<std::string>{"48:0", "46:1", "46:0"}));
  EXPECT_TRUE(out.Keys(1, std::chrono::milliseconds(200)).empty());
}

TEST_F(RealRecording, UnpluggingTheKeyboardEndsTheRecording) {
  Program program;
  Recording recording;
  recording.Start({kDelayNone, 0});
  ASSERT_EQ(program.filter.StartRecording(recording), 1);
  physical->Tap(KEY_A, 0x04);
  EXPECT_EQ(recording.Items(2).size(), 2u);
  physical.reset();
  EXPECT_TRUE(recording.Gone());
  program.filter.StopRecording();
  EXPECT_FALSE(program.filter.IsRecording());
}

}  // namespace
