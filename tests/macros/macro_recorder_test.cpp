// The recorder fed with timed keys, and what keyboard keys become in records.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "macros/macro_recorder.h"
#include "macros/recorded_keys.h"
#include "platform/key_names.h"

namespace {

using std::chrono::milliseconds;

// A key at a time in milliseconds; `vk` 0 stands for a key no record keeps.
struct Key {
  // Only the differences between these times become delays: in the first case, 1000 and then 1080
  // give the press a delay of 80.
  int at_ms;
  int vk;
  bool pressed;
};

// The record list as the page keeps it: "vk:type:delay" per item.
struct RecordList {
  // These four vectors run side by side, so index i of each describes item i. Items() counts by
  // `types`, which is why Apply grows all four together.
  std::vector<std::string> names;
  std::vector<int> types, values, delays;

  // A step can do two things: set the delay of the item before it, and append a new item. The
  // delay is written first, so it lands on the earlier item and not on the one being added. On an
  // empty list the delay is dropped. A new item starts at 0, and only a later step can change it,
  // so the last item keeps 0.
  void Apply(const RecorderStep& step) {
    if (step.previous_delay && !delays.empty()) delays.back() = *step.previous_delay;
    if (!step.append) return;
    names.push_back(step.append->name);
    types.push_back(step.append->type);
    values.push_back(step.append->value);
    delays.push_back(0);
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < types.size(); ++i) {
      // Builds "value:type:delay" from the three vectors. Type 2 is a press and type 3 a release,
      // so A pressed and released 80 ms later gives "65:2:80" and then "65:3:…".
      out.push_back(std::to_string(values[i]) + ":" + std::to_string(types[i]) + ":" +
                    std::to_string(delays[i]));
    }
    return out;
  }
};

// Each call starts a fresh recorder but can carry on from an earlier list. The list is taken by
// value, so the caller's copy stays as it was and can be reused for another recording.
RecordList Record(const DelaySettings& settings, const std::vector<Key>& keys,
                  RecordList list = {}) {
  MacroRecorder recorder;
  recorder.Start(settings);
  for (const Key& k : keys) {
    // Each key is given a name "k" plus its code and its time as a duration. Items() ignores the
    // names, so only the code, the press state and the time matter here.
    list.Apply(recorder.Add({k.vk, k.pressed, "k" + std::to_string(k.vk), milliseconds(k.at_ms)}));
  }
  return list;
}

constexpr int A = 65, B = 66;

TEST(MacroRecorder, DelaysByTypeRepeatsAndTheCap) {
  struct Case {
    const char* what;
    DelaySettings settings;
    std::vector<Key> keys;
    std::vector<std::string> items;
  };
  // Tracing the first case: the press at 1000 and the release at 1080 give 80; that release to B's
  // press at 1330 gives 250; B's press to its release at 1400 gives 70. In the held-key case, the
  // repeats add no item, and the press delay runs from 0 to the release at 600, not from the last
  // repeat.
  const Case cases[] = {
      {"recorded delays go to the item before; the last keeps 0",
       {kDelayRecorded, 0},
       {{1000, A, true}, {1080, A, false}, {1330, B, true}, {1400, B, false}},
       {"65:2:80", "65:3:250", "66:2:70", "66:3:0"}},
      {"a held key records one press and one release",
       {kDelayRecorded, 0},
       {{0, A, true}, {500, A, true}, {530, A, true}, {560, A, true}, {600, A, false}},
       {"65:2:600", "65:3:0"}},
      {"a pause of 40 s is kept as 31000 ms",
       {kDelayRecorded, 0},
       {{0, A, true}, {40000, A, false}},
       {"65:2:31000", "65:3:0"}},
      {"no delays", {kDelayNone, 90}, {{0, A, true}, {700, A, false}}, {"65:2:0", "65:3:0"}},
      {"one fixed delay",
       {kDelayFixed, 50},
       {{0, A, true}, {700, A, false}, {900, B, true}},
       {"65:2:50", "65:3:50", "66:2:0"}},
      {"a key no record keeps is dropped and does not count as the previous key",
       {kDelayRecorded, 0},
       {{0, A, true}, {100, 0, true}, {300, A, false}},
       {"65:2:300", "65:3:0"}},
      {"a release of a key held before the start is recorded",
       {kDelayRecorded, 0},
       {{0, B, false}, {20, A, true}},
       {"66:3:20", "65:2:0"}},
  };
  // Record gets no list here, so each case starts from an empty one.
  for (const Case& c : cases) {
    EXPECT_EQ(Record(c.settings, c.keys).Items(), c.items) << c.what;
  }
}

// With recorded delays, the new recording has no key of its own before A, so the earlier item
// keeps 0. With a fixed delay, the earlier item gets 40.
TEST(MacroRecorder, TheFirstKeyOfARecordingLeavesEarlierItemsAloneUnlessTheDelayIsFixed) {
  RecordList earlier;
  // A step that only appends, with no previous delay, so the earlier item starts at 0.
  earlier.Apply({std::nullopt, RecorderStep::Item{"X", 2, 88}});
  EXPECT_EQ(Record({kDelayRecorded, 0}, {{5000, A, true}}, earlier).Items(),
            (std::vector<std::string>{"88:2:0", "65:2:0"}));
  EXPECT_EQ(Record({kDelayFixed, 40}, {{5000, A, true}}, earlier).Items(),
            (std::vector<std::string>{"88:2:40", "65:2:0"}));
}

TEST(MacroRecorder, NamesTheItemsAndRecordsNothingWhenStopped) {
  MacroRecorder recorder;
  // Before Start, Add yields no item at all.
  EXPECT_FALSE(recorder.Add({A, true, "A", milliseconds(0)}).append);
  recorder.Start({});
  const RecorderStep step = recorder.Add({A, true, "A", milliseconds(0)});
  ASSERT_TRUE(step.append);
  EXPECT_EQ(step.append->name, "A");
  // After Stop, IsRecording is false and any further key yields no item.
  recorder.Stop();
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_FALSE(recorder.Add({B, true, "B", milliseconds(5)}).append);
}

// Gives every code the name "layout <code>", so a key without a fixed name can have its expected
// name built from its code.
struct NoLayout final : KeyNames {
  std::string LayoutKeyName(int code) const override { return "layout " + std::to_string(code); }
};

TEST(RecordedKeys, KeypadModifiersAndMediaKeysGetTheirCodesAndFixedNames) {
  struct Case {
    int evdev;
    int vk;
    const char* recording_name;
    const char* capture_name;
  };
  const NoLayout layout;
  const std::string a = "layout " + std::to_string(KEY_A);
  // A null name means the name the layout gives. The media keys keep their fixed name only with
  // kRecording; with kCapture they fall back to the layout name. BTN_LEFT and KEY_POWER map to 0,
  // the code for a key no record keeps.
  const Case cases[] = {
      {KEY_A, 65, a.c_str(), a.c_str()},
      {KEY_1, 49, nullptr, nullptr},
      {KEY_F13, 124, nullptr, nullptr},
      // The keypad whatever Num Lock says: keypad 7 is 103, never Home.
      {KEY_KP7, 103, nullptr, nullptr},
      {KEY_KP0, 96, nullptr, nullptr},
      {KEY_KPDOT, 110, nullptr, nullptr},
      {KEY_KPENTER, 108, nullptr, nullptr},
      {KEY_ENTER, 13, nullptr, nullptr},
      {KEY_HOME, 36, nullptr, nullptr},
      {KEY_LEFTSHIFT, 160, "Shift", "Shift"},
      {KEY_RIGHTSHIFT, 161, "RShift", "RShift"},
      {KEY_LEFTCTRL, 162, "Ctrl", "Ctrl"},
      {KEY_RIGHTALT, 165, "RAlt", "RAlt"},
      {KEY_LEFTMETA, 91, "Windows", "Windows"},
      {KEY_COMPOSE, 93, "Application", "Application"},
      {KEY_NUMLOCK, 144, "Num Lock", "Num Lock"},
      {KEY_SYSRQ, 44, "Print Screen", "Print Screen"},
      {KEY_PAUSE, 19, "Pause", "Pause"},
      // Media keys: the program's functions, named only while recording.
      {KEY_VOLUMEUP, 175, "Vol Up", nullptr},
      {KEY_MUTE, 173, "Vol Mute", nullptr},
      {KEY_PLAYPAUSE, 179, "Play/Pause", nullptr},
      {KEY_HOMEPAGE, 172, "Web-Home", nullptr},
      {KEY_CALC, 183, "Calculator", nullptr},
      {KEY_STOP, 169, "Web-Stop", nullptr},
      // Nothing a record could keep.
      {BTN_LEFT, 0, nullptr, nullptr},
      {KEY_POWER, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromEvdevKey(c.evdev), c.vk) << c.evdev;
    const std::string layout_name = layout.LayoutKeyName(c.evdev);
    EXPECT_EQ(RecordedKeyName(c.evdev, c.vk, layout, KeyNaming::kRecording),
              c.recording_name ? c.recording_name : layout_name)
        << c.evdev;
    EXPECT_EQ(RecordedKeyName(c.evdev, c.vk, layout, KeyNaming::kCapture),
              c.capture_name ? c.capture_name : layout_name)
        << c.evdev;
  }
}

}  // namespace
