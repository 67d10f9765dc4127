// Per-key painting: clicks paint and save the whole set of the chosen slot and
// upload it; family 1 slots keep sets of their own and the slot box switches
// the keyboard at once.
#include "light_page_fixture.h"

namespace {

// These are the custom-colour mode numbers on each model.
constexpr int kK101Custom = 8;
constexpr int kK201Custom = 11;
constexpr int kKeyA = 0x04;
constexpr int kKeyB = 0x05;
constexpr int kKeyC = 0x06;

// SetOf reads one stored light set into a map from key code to colour; if a key code appears
// twice, the later row wins.
std::map<int, int> SetOf(ProfileStore& store, int light_set) {
  std::vector<KeyLightRow> rows;
  store.GetKeyLights(light_set, rows);
  std::map<int, int> colours;
  for (const KeyLightRow& r : rows) colours[r.key_code] = r.key_rgb;
  return colours;
}

TEST_F(LightPageTest, PaintingAKeySavesTheWholeSetAndUploadsItWithAWaitDialog) {
  OpenOn(kK201);
  SelectMode(kK201Custom);
  EXPECT_EQ(Picture().GetKeyboardCtrlMode(), kModeCustomColor);
  EXPECT_FALSE(Visible(kLightSlotBox)) << "family 2 keyboards have no slots";
  TakeJobs();
  wait_dialogs = 0;
  // Choosing a brush only sets the row's color_value, 65280 for green; nothing is sent until a key
  // is painted.
  ClickOn(kLightPresets + 2);  // a green brush
  EXPECT_TRUE(m_program.jobs.empty()) << "the brush alone sends nothing";
  EXPECT_EQ(Row(kK201Custom).color_value, 65280);

  // One click paints key A and saves an entry for every layout key, unlit keys at 0, then queues
  // one upload that opens one wait dialog.
  m_host->Click(Hwnd(), KeyPoint(kKeyA));
  std::map<int, int> set = SetOf(Store(), ProfileStore::kCustomLightSet);
  EXPECT_EQ(set.size(), m_rig.layout.keys.size()) << "unlit keys are saved too";
  EXPECT_EQ(set[kKeyA], 65280);
  EXPECT_EQ(set[kKeyB], 0);
  EXPECT_EQ(TakeJobs(), std::vector<JobCode>{JobCode::kSendCustomColours});
  EXPECT_EQ(wait_dialogs, 1);

  // Clicking a lit key again sets it back to 0, so painting toggles.
  m_host->Click(Hwnd(), KeyPoint(kKeyA));
  EXPECT_EQ(SetOf(Store(), ProfileStore::kCustomLightSet)[kKeyA], 0) << "a lit key goes dark";
  m_host->Click(Hwnd(), KeyPoint(kKeyB));
  EXPECT_EQ(TakeJobs().size(), 2u) << "every click uploads";
}

TEST_F(LightPageTest, EachFamily1SlotKeepsItsOwnSetAndTheBoxSwitchesTheKeyboard) {
  OpenOn(kK101);
  SelectMode(kK101Custom);
  ASSERT_TRUE(Visible(kLightSlotBox));
  ClickOn(kLightPresets + 1);  // red
  m_host->Click(Hwnd(), KeyPoint(kKeyA));
  // Slot index 0 is read here as light set 128, and index 2 below as set 130.
  EXPECT_EQ(SetOf(Store(), 128)[kKeyA], 255);

  m_rig.sim.sim->ClearLog();
  // Picking slot index 2 stores it in the state and sends it to the keyboard at once, and the
  // picture shows that slot's set, which is still empty.
  PickItem(kLightSlotBox, 2);
  EXPECT_EQ(m_state.CustomSlot(), 2);
  EXPECT_EQ(m_rig.sim.sim->GetState(keyboard).custom_slot, 2) << "sent at once";
  EXPECT_EQ(Picture().GetKeyColor(kKeyA), 0u) << "slot 3's set is empty";
  m_host->Click(Hwnd(), KeyPoint(kKeyC));
  EXPECT_EQ(SetOf(Store(), 130)[kKeyC], 255);
  EXPECT_EQ(SetOf(Store(), 130)[kKeyA], 0);
  EXPECT_EQ(SetOf(Store(), 128)[kKeyA], 255) << "slot 1's set stays";
  EXPECT_EQ(SetOf(Store(), 128)[kKeyC], 0);

  // Going back to slot index 0 shows its saved red key A again, and key C, painted only in slot
  // index 2, stays unlit.
  PickItem(kLightSlotBox, 0);
  EXPECT_EQ(Picture().GetKeyColor(kKeyA), 255u);
  EXPECT_EQ(Picture().GetKeyColor(kKeyC), 0u);
}

TEST_F(LightPageTest, TheCustomModeShowsExactlyTheStoredSet) {
  OpenOn(kK201);
  // The stored set names only key B; the picture is first filled with another colour in mode 3 so
  // the check proves the custom mode repaints every key.
  ASSERT_TRUE(Store().ReplaceKeyLights({{0, 1, 128, kKeyB, 0x123456}}));
  SelectMode(3);
  Picture().ResetAllItemsColor(0x00E1FF);
  SelectMode(kK201Custom);
  EXPECT_EQ(Picture().GetKeyColor(kKeyB), 0x123456u);
  EXPECT_EQ(Picture().GetKeyColor(kKeyA), 0u) << "keys the set does not name are unlit";
}

}  // namespace
