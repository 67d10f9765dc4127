// The key filter over a scripted key source and a real profile store: the refresh order, the
// monitor carrying keys to the handler, and what reaches the virtual device.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <random>
#include <set>

#include "tests/store/store_fixture.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/key_handler.h"

namespace {

constexpr int kProfile = 1;
constexpr int kF1 = 0x3A;
constexpr int kF2 = 0x3B;
constexpr int kF3 = 0x3C;
constexpr int kF4 = 0x3D;
constexpr int kF5 = 0x3E;
constexpr int kF6 = 0x3F;

class RecordingSinks final : public MacroRunQueueSink, public SoftwareKeyActionSink {
 public:
  void EnqueueMacro(int id) override {
    std::lock_guard lock(m_lock);
    macros.push_back(id);
  }
  void RunSoftwareKeyAction(int id) override {
    std::lock_guard lock(m_lock);
    actions.push_back(id);
  }
  std::vector<int> macros;
  std::vector<int> actions;

 private:
  std::mutex m_lock;
};

class KeyFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.OpenForDevice(dir.path(), "K201"));
    ASSERT_TRUE(AddDefaultProfiles(store));
    ASSERT_TRUE(rig.vhidev.Open());
    filter.GetMonitor().RegisterProxy(&handler);
  }
  void TearDown() override { filter.StopAndClear(); }

  void Assign(int key, int kind, int value, int profile = kProfile) {
    KeyAssignmentRow row = Assignment(key, kind, value);
    row.profile = profile;
    ASSERT_GT(store.SaveKeyAssignment(row), 0);
  }
  // Presses and releases through the monitor thread, waiting until they were handled.
  void Keys(std::vector<FilteredKey> keys) {
    source->Push(std::move(keys));
    source->WaitIdle();
  }

  TempDir dir;
  ProfileStore store;
  VirtualKeyboardRig rig;
  ScriptedKeySource* source = new ScriptedKeySource;
  KeyFilter filter{std::unique_ptr<KeyEventSource>(source), rig.vhidev};
  RecordingSinks sinks;
  KeyHandler handler{filter, rig.vhidev, rig.clock, sinks, &sinks};
};

TEST_F(KeyFilterTest, RefreshSetsTableThenFiltersAndAProfileWithoutKeysUngrabs) {
  Assign(kF2, 2, 0x05);
  Assign(kF1, 3, 1);
  Assign(kF3, 2, 0x06, 2);  // another profile
  rig.vhidev.Key(0x04, true);

  EXPECT_EQ(filter.Refresh(store, kProfile, 0), 2);
  EXPECT_TRUE(rig.log.HeldKeys().empty()) << "every virtual key is released first";
  // The table lists the keys in the store's order.
  EXPECT_EQ(source->calls, (std::vector<std::string>{"table", "table 59 58", "start"}));
  EXPECT_TRUE(filter.GetMonitor().IsRunning());
  ASSERT_TRUE(filter.Lookup(kF2));
  EXPECT_EQ(filter.Lookup(kF2)->macro_value, 0x05);

  source->calls.clear();
  EXPECT_EQ(filter.Refresh(store, 3, 0), 0);
  EXPECT_EQ(source->calls, (std::vector<std::string>{"table", "stop"}));
  EXPECT_FALSE(source->Filtering());
  EXPECT_FALSE(filter.GetMonitor().IsRunning());
  EXPECT_FALSE(filter.Lookup(kF2));

  filter.Refresh(store, kProfile, 0);
  source->calls.clear();
  filter.StopAndClear();
  EXPECT_EQ(source->calls, (std::vector<std::string>{"table", "stop"}));
  EXPECT_FALSE(filter.GetMonitor().IsRunning());
}

TEST_F(KeyFilterTest, KeysComeOutAsTheirAssignments) {
  Assign(kF1, 2, 0x05);  // B
  Assign(kF2, 2, 0x06);  // C
  Assign(kF3, 2, 238);   // play/pause
  Assign(kF4, 5, 3);     // right button
  Assign(kF5, 3, 12);    // macro 12
  Assign(kF6, 10, 44);   // type a text
  filter.Refresh(store, kProfile, 0);

  // Two keys at once are two bits of the key report.
  Keys({{kF1, true}, {kF2, true}});
  EXPECT_EQ(rig.log.HeldKeys(), (std::set<int>{KEY_B, KEY_C}));
  Keys({{kF1, false}, {kF3, true}, {kF4, true}});
  EXPECT_EQ(rig.log.HeldKeys(), (std::set<int>{KEY_C, KEY_PLAYPAUSE, BTN_RIGHT}));
  Keys({{kF2, false}, {kF3, false}, {kF4, false}});
  EXPECT_TRUE(rig.log.HeldKeys().empty());

  Keys({{kF5, true}, {kF5, false}, {kF6, true}, {kF6, false}, {0x04, true}});
  EXPECT_EQ(sinks.macros, std::vector<int>{12});
  EXPECT_EQ(sinks.actions, std::vector<int>{44});
}

// What a recording gets: every key, from the monitor thread.
class RecordedKeys final : public RecordingProxy {
 public:
  void OnRecordedKey(const FilteredKey& key) override {
    std::lock_guard lock(m_lock);
    keys.push_back(std::to_string(key.evdev_code) + (key.pressed ? " down" : " up"));
  }
  void OnKeyboardGone() override {
    std::lock_guard lock(m_lock);
    keys.push_back("gone");
  }
  std::vector<std::string> keys;

 private:
  std::mutex m_lock;
};

TEST_F(KeyFilterTest, RecordingTakesEveryKeyThenFilteringResumesWithTheLatestTable) {
  Assign(kF1, 3, 12);
  filter.Refresh(store, kProfile, 0);
  RecordedKeys recorded;
  source->calls.clear();

  EXPECT_EQ(filter.StartRecording(recorded), 1);
  EXPECT_TRUE(filter.IsRecording());
  EXPECT_EQ(source->calls, (std::vector<std::string>{"capture all", "start"}));
  Keys({{kF1, true, KEY_F1}, {0, true, KEY_VOLUMEUP}, {kF1, false, KEY_F1}});
  source->PushGone();
  source->WaitIdle();
  EXPECT_EQ(recorded.keys, (std::vector<std::string>{"59 down", "115 down", "59 up", "gone"}));
  EXPECT_TRUE(sinks.macros.empty()) << "the assigned key does not run its macro meanwhile";

  // A change of assignments while recording waits for the recording to end.
  Assign(kF2, 2, 0x05);
  source->calls.clear();
  EXPECT_EQ(filter.Refresh(store, kProfile, 0), 2);
  EXPECT_TRUE(source->calls.empty());
  ASSERT_TRUE(filter.Lookup(kF2));

  filter.StopRecording();
  EXPECT_FALSE(filter.IsRecording());
  EXPECT_EQ(source->calls,
            (std::vector<std::string>{"capture table", "stop", "table 58 59", "start"}));
  Keys({{kF1, true, KEY_F1}});
  EXPECT_EQ(sinks.macros, std::vector<int>{12});
  EXPECT_EQ(recorded.keys.size(), 4u);
}

TEST_F(KeyFilterTest, RecordingWithoutAssignmentsLetsTheKeyboardGoWhenItEnds) {
  RecordedKeys recorded;
  filter.StartRecording(recorded);
  source->calls.clear();
  filter.StopRecording();
  EXPECT_EQ(source->calls, (std::vector<std::string>{"capture table", "stop"}));
  EXPECT_FALSE(filter.GetMonitor().IsRunning());

  filter.StartRecording(recorded);
  filter.StopAndClear();
  EXPECT_FALSE(filter.IsRecording());
  EXPECT_FALSE(source->Filtering());
}

TEST_F(KeyFilterTest, StopMidPressReleasesEveryInjectedKeyAndButton) {
  Assign(kF1, 2, 0x05);  // B
  Assign(kF2, 2, 0xE1);  // left Shift
  Assign(kF3, 2, 238);   // play/pause
  Assign(kF4, 5, 3);     // right button
  filter.Refresh(store, kProfile, 0);
  Keys({{kF1, true}, {kF2, true}, {kF3, true}, {kF4, true}});
  ASSERT_EQ(rig.log.HeldKeys(), (std::set<int>{KEY_B, KEY_LEFTSHIFT, KEY_PLAYPAUSE, BTN_RIGHT}));

  filter.StopAndClear();
  EXPECT_TRUE(rig.log.HeldKeys().empty());
  EXPECT_FALSE(source->Filtering());
  EXPECT_EQ(rig.opened, 1) << "released on the device that holds them";
}

TEST_F(KeyFilterTest, ShortcutTypesItsKeys10msApartThenReleasesEverything) {
  Assign(kF1, 7, 4);  // Ctrl+V
  Assign(kF2, 2, 0x04);
  filter.Refresh(store, kProfile, 0);
  Keys({{kF2, true}});
  rig.log.Clear();
  const std::chrono::microseconds start = rig.clock.Now();

  Keys({{kF1, true}, {kF1, false}});
  EXPECT_EQ(rig.log.Keys(), (std::vector<std::string>{"29:1", "47:1", "47:0", "29:0", "30:0"}));
  EXPECT_EQ(rig.log.KeyTimes(start), (std::vector<double>{0, 10, 20, 30, 40}));
  EXPECT_TRUE(rig.log.HeldKeys().empty());
}

TEST_F(KeyFilterTest, RandomPressesAndReleasesEndWithNothingHeld) {
  const int keys[] = {kF1, kF2, kF3, kF4, kF5, kF6};
  Assign(kF1, 2, 0x05);
  Assign(kF2, 2, 0x05);  // the same target as F1
  Assign(kF3, 2, 234);
  Assign(kF4, 5, 1);
  Assign(kF5, 7, 13);
  Assign(kF6, 2, 0xE1);  // left Shift
  filter.Refresh(store, kProfile, 0);

  std::mt19937 random(20261211);
  for (int round = 0; round < 40; ++round) {
    std::vector<int> held;
    std::vector<FilteredKey> batch;
    for (int step = 0; step < 30; ++step) {
      const int key = keys[random() % std::size(keys)];
      const bool is_held = std::find(held.begin(), held.end(), key) != held.end();
      batch.push_back({key, !is_held});
      if (is_held) {
        std::erase(held, key);
      } else {
        held.push_back(key);
      }
    }
    if (round % 10 == 9) {
      Keys(batch);
      filter.Refresh(store, kProfile, 0);  // a refresh while keys are down
      batch.clear();
    }
    for (int key : held) batch.push_back({key, false});
    Keys(batch);
    EXPECT_TRUE(rig.log.HeldKeys().empty()) << "round " << round;
  }
}

// The focus switching profiles under the user's fingers: each switch gives the filter another
// profile's table (one of them empty, which lets the keyboard go) while keys are held down, and
// no virtual key may stay down after a switch, nor once every key is up.
TEST_F(KeyFilterTest, AThousandProfileSwitchesWithKeysHeldLeaveNothingHeld) {
  constexpr int kProfiles[] = {1, 2, 3};
  Assign(kF1, 2, 0x05, 1);
  Assign(kF2, 2, 0xE1, 1);  // left Shift
  Assign(kF3, 5, 1, 1);     // a mouse button
  Assign(kF1, 2, 0x06, 2);
  Assign(kF4, 2, 0xE0, 2);  // left Ctrl
  Assign(kF5, 7, 13, 2);    // a shortcut
  Assign(kF2, 2, 0x07, 2);
  const std::map<int, std::set<int>> tables = {
      {1, {kF1, kF2, kF3}}, {2, {kF1, kF2, kF4, kF5}}, {3, {}}};
  const int keys[] = {kF1, kF2, kF3, kF4, kF5};

  std::mt19937 random(20261213);
  std::set<int> held;
  int profile = 1;
  filter.Refresh(store, profile, 0);
  // Only keys of the table reach the filter; the others go to the desktop unseen.
  const auto press = [&](int key, bool down) {
    if (down ? !held.insert(key).second : held.erase(key) == 0) return;
    if (tables.at(profile).contains(key)) Keys({{key, down}});
  };
  for (int switches = 0; switches < 1000; ++switches) {
    for (int step = random() % 4; step > 0; --step) {
      const int key = keys[random() % std::size(keys)];
      press(key, !held.contains(key));
    }
    int next = profile;
    while (next == profile) next = kProfiles[random() % std::size(kProfiles)];
    profile = next;
    filter.Refresh(store, profile, 0);
    ASSERT_TRUE(rig.log.HeldKeys().empty()) << "after switch " << switches;
  }
  for (int key : std::set<int>(held)) press(key, false);
  EXPECT_TRUE(rig.log.HeldKeys().empty());
}

}  // namespace

namespace {

// The trace a test or a user reads the filter's tables from, one line per table given.
TEST(KeyFilterTrace, EveryTableTheFilterIsGivenIsALine) {
  TempDir dir;
  ProfileStore store;
  ASSERT_TRUE(store.OpenForDevice(dir.path(), "K201"));
  ASSERT_TRUE(AddDefaultProfiles(store));
  for (int key : {0x3A, 0x04}) {
    KeyAssignmentRow row = Assignment(key, 1, 1);
    row.profile = 1;
    ASSERT_GT(store.SaveKeyAssignment(row), 0);
  }
  const std::string trace = dir.File("filter-trace.txt");
  setenv("TERVANE_KEY_FILTER_TRACE", trace.c_str(), 1);
  VirtualKeyboardRig rig;
  KeyFilter filter(std::make_unique<ScriptedKeySource>(), rig.vhidev);
  unsetenv("TERVANE_KEY_FILTER_TRACE");
  filter.Refresh(store, 1, 0);
  filter.Refresh(store, 2, 0);
  filter.SetEnabled(false);
  filter.Refresh(store, 1, 0);
  filter.StopAndClear();

  std::ifstream lines(trace);
  std::vector<std::string> ops;
  for (std::string line; std::getline(lines, line);) ops.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(ops, (std::vector<std::string>{"table 3a04", "table ", "table-off ", "table-off 3a04",
                                           "table-off "}));
}

}  // namespace
