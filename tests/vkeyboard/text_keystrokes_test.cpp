// The type-a-text action's keystroke plan on the desktop's layout (a fake one), played through
// VHidev to the recording device: Shift and AltGr around the keys that need them, everything
// released at the end, and no plan at all when the layout cannot type the whole text.
#include <gtest/gtest.h>

#include "tests/support/fake_keymap.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "vkeyboard/action_player.h"
#include "vkeyboard/text_keystrokes.h"

namespace {

using std::chrono::microseconds;

TEST(TextKeystrokes, EachCharacterIsItsKeyWithTheModifiersItsLevelNeeds) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> keys;  // evdev "code:value" as the device carries them
  };
  const Case cases[] = {
      {"plain keys", "az", {"30:1", "30:0", "21:1", "21:0"}},
      {"Shift around an upper-case letter, the layout's own key for it (QWERTZ)",
       "Zy",
       {"42:1", "21:1", "21:0", "42:0", "44:1", "44:0"}},
      {"AltGr (the layout's right Alt) around a level 3 character",
       "@",
       {"100:1", "16:1", "16:0", "100:0"}},
      {"a character of no Latin key and a line break",
       "\xC3\x84\n",
       {"42:1", "40:1", "40:0", "42:0", "28:1", "28:0"}},
      {"nothing for an empty text", "", {}},
  };
  for (const Case& c : cases) {
    FakeKeymap de = GermanKeymap();
    VirtualKeyboardRig rig;
    ASSERT_TRUE(rig.vhidev.Open());
    const auto plan = PlanTextKeystrokes(c.text, de, rig.clock.Now());
    ASSERT_TRUE(plan) << c.name;
    ActionPlayer(rig.vhidev, rig.clock).Play(*plan);
    EXPECT_EQ(rig.log.Keys(), c.keys) << c.name;
    EXPECT_TRUE(rig.log.HeldKeys().empty()) << c.name;
  }
}

TEST(TextKeystrokes, WritesAreSpacedSoNoDesktopMergesThem) {
  FakeKeymap de = GermanKeymap();
  const microseconds start{5000};
  const auto plan = PlanTextKeystrokes("Za", de, start);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->size(), 6u);
  for (std::size_t i = 0; i < plan->size(); ++i)
    EXPECT_EQ((*plan)[i].due, start + static_cast<int>(i) * kTextKeystrokeStep) << i;
}

TEST(TextKeystrokes, NoPlanWhenTheLayoutCannotTypeEveryCharacter) {
  struct Case {
    const char* name;
    const char* text;
    int level3_key;
  };
  const Case cases[] = {
      {"a character the layout has no key for, after typable ones", "az\xC3\xA9", 100},
      {"CJK text", "\xE9\x85\x8D\xE7\xBD\xAE", 100},
      {"a level 3 character in a layout without AltGr", "a@", 0},
      {"a key the virtual keyboard cannot press", "\xE2\x80\x99", 100},
  };
  for (const Case& c : cases) {
    FakeKeymap de = GermanKeymap();
    de.level3_key = c.level3_key;
    EXPECT_FALSE(PlanTextKeystrokes(c.text, de, microseconds{0})) << c.name;
  }
}

}  // namespace
