// The mode list and the mode parameters: rows made on first display, what a
// selection sends, each parameter's handler, the direction radios of both
// families, the six areas, and a row that cannot be read.
#include <cstdlib>
#include <set>

#include "light_page_fixture.h"
#include "lighting/light_row_rules.h"
#include "store/sqlite_db.h"

namespace {

using lighting::DirectionPair;
using lighting::DirectionRadio;

// On first display the page makes one row per layout mode, each with the layout's brightness and
// speed, colorful 1 and colour 255.
TEST_F(LightPageTest, FirstDisplayCreatesOneRowPerModeWithTheLayoutDefaults) {
  OpenOn(kK201);
  const KeyboardLayout& layout = m_rig.layout;
  std::vector<LightRow> rows;
  ASSERT_EQ(Store().GetLights(1, rows), static_cast<int>(layout.light_modes.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].mode, layout.light_modes[i].mode);
    EXPECT_EQ(rows[i].config_func, layout.light_modes[i].attribute);
    EXPECT_EQ(rows[i].brightness, layout.light.default_brightness);
    EXPECT_EQ(rows[i].speed, layout.light.default_speed);
    EXPECT_EQ(rows[i].colorful, 1);
    EXPECT_EQ(rows[i].color_value, 255);
  }
  EXPECT_EQ(Store().GetActiveLightMode(1), layout.light.default_mode);
  auto* list = ControlAs<DListBox>(kLightModeList);
  // The list holds one entry fewer than the rows, leaving out screen sync.
  EXPECT_EQ(list->GetItemCount(), static_cast<int>(rows.size()) - 1) << "all but screen sync";
  EXPECT_EQ(list->GetCurData(), layout.light.default_mode);
  EXPECT_EQ(list->GetItemText(list->FindItemData(1)), "Spectrum cycle");
  EXPECT_EQ(m_state.LightModeMask(), Row(layout.light.default_mode).config_func);
}

TEST_F(LightPageTest, OnAReceiverTheMusicOnlyModeIsNotListed) {
  // Connection mode 1 is the receiver here: mode 12 (music alone) is missing, mode 14 is still
  // listed, and 13 entries remain.
  OpenOn(kK201, 1);
  auto* list = ControlAs<DListBox>(kLightModeList);
  EXPECT_EQ(list->FindItemData(12), -1) << "music alone (0x200)";
  EXPECT_GE(list->FindItemData(14), 0) << "six zones with brightness (0x801)";
  EXPECT_EQ(list->GetItemCount(), 13) << "nor screen lighting, on any connection";
}

TEST_F(LightPageTest, SelectingAModeSendsItUnlessItStreamsAndShowsItsControls) {
  OpenOn(kK201);
  struct Case {
    int mode;
    bool sends;
    std::vector<UINT> shown;
    std::vector<UINT> hidden;
  };
  // Each case gives the mode, whether selecting it queues a send, and controls that must be shown
  // or hidden; only mode 12, the K201 music mode, sends nothing.
  const Case cases[] = {
      {1, true, {kLightBrightness, kLightSpeed}, {kLightLeft, kLightGroupA, kLightWheel}},
      {3, true, {kLightLeft, kLightRight, kLightGroupA + 1}, {kLightUp, kLightGroupC}},
      {4, true, {kLightWheel, kLightRedEdit, kLightSwatch}, {kLightSpeed, kLightColourful}},
      {6, true, {kLightGroupB + 1}, {kLightGroupA + 1}},
      {7, true, {kLightUp, kLightDown, kLightGroupA}, {kLightLeft}},
      {5, true, {kLightGroupC, kLightGroupC + 7}, {kLightGroupB + 1}},
      {11, true, {kLightBrightness, kLightWheel, kLightSwatch}, {kLightSlotBox, kLightColourful}},
      {12, false, {kMusicEffectBox, kMusicColours}, {kMusicForeBox, kLightBrightness}},
      {14, true, {kLightAreas + 1, kLightAreas + 8 * 5 + 7}, {kLightGroupA}},
      {15, true, {}, {kLightBrightness, kLightAreas + 1}},
  };
  for (const Case& c : cases) {
    // The choice count is read before the click so the difference shows whether this selection was
    // sent.
    const int choices = m_state.LightModeChoices();
    SelectMode(c.mode);
    EXPECT_EQ(Store().GetActiveLightMode(1), c.mode);
    EXPECT_EQ(m_state.LightModeMask(), Row(c.mode).config_func) << c.mode;
    const std::vector<JobCode> jobs = TakeJobs();
    EXPECT_EQ(jobs,
              c.sends ? std::vector<JobCode>{JobCode::kSendLightMode} : std::vector<JobCode>{})
        << "mode " << c.mode;
    // std::exchange reads wait_dialogs and resets it in one step, so each case counts only its own
    // dialog.
    EXPECT_EQ(std::exchange(wait_dialogs, 0), c.sends ? 1 : 0) << "mode " << c.mode;
    EXPECT_EQ(m_state.LightModeChoices() - choices, c.sends ? 1 : 0)
        << "mode " << c.mode << ": a sent mode goes out with its number first";
    for (UINT id : c.shown) EXPECT_TRUE(Visible(id)) << "mode " << c.mode << " control " << id;
    for (UINT id : c.hidden) EXPECT_FALSE(Visible(id)) << "mode " << c.mode << " control " << id;
  }
}

// The first drag queues one send and one wait dialog; a second drag while that send is still
// queued adds neither, and once TakeJobs plays the worker taking it, the next drag queues again.
TEST_F(LightPageTest, SlidersStoreTheirValueAndQueueOneSendWhileNoneWaits) {
  OpenOn(kK201);
  SelectMode(3);
  TakeJobs();
  wait_dialogs = 0;

  DragSlider(kLightBrightness, 2);
  EXPECT_EQ(Row(3).brightness, 2);
  EXPECT_EQ(m_program.jobs, std::vector<JobCode>{JobCode::kSendLightMode});
  EXPECT_EQ(wait_dialogs, 1);

  DragSlider(kLightSpeed, 4);
  EXPECT_EQ(Row(3).speed, 4) << "stored, and read by the send still waiting";
  EXPECT_EQ(m_program.jobs.size(), 1u) << "the waiting send picks the change up";
  EXPECT_EQ(wait_dialogs, 1);
  EXPECT_EQ(Picture().GetTicksPerFrame(), 1) << "the picture animates at speed 4";

  TakeJobs();  // the worker started the send
  DragSlider(kLightBrightness, 5);
  EXPECT_EQ(m_program.jobs, std::vector<JobCode>{JobCode::kSendLightMode});
  EXPECT_EQ(wait_dialogs, 2);
}

// Family 2 keyboards read left 1, right 2, up 2, down 1; family 1 keyboards
// the same values less one. The radio shown is the one whose value is stored.
TEST_F(LightPageTest, DirectionRadiosStoreAndShowTheirFamilysValues) {
  OpenOn(kK201);
  struct Case {
    int device_type;
    int mode;
    UINT radio;
    int stored;
  };
  const Case cases[] = {
      {kK201, 3, kLightLeft, 1}, {kK201, 3, kLightRight, 2}, {kK201, 7, kLightUp, 2},
      {kK201, 7, kLightDown, 1}, {kK101, 3, kLightLeft, 0},  {kK101, 3, kLightRight, 1},
      {kK101, 7, kLightUp, 1},   {kK101, 7, kLightDown, 0},
  };
  for (const Case& c : cases) {
    // The device type is switched on the one connected K201 session, so the same radios are
    // checked against both families' values.
    m_state.SetDeviceType(c.device_type);
    SelectMode(c.mode);
    // Start from the other radio's value, so each click changes something.
    const UINT other = c.radio == kLightLeft    ? kLightRight
                       : c.radio == kLightRight ? kLightLeft
                       : c.radio == kLightUp    ? kLightDown
                                                : kLightUp;
    // Clicking the other radio first makes the click on c.radio change the stored direction
    // instead of repeating it.
    ClickOn(other);
    ClickOn(c.radio);
    EXPECT_EQ(Row(c.mode).direction, c.stored) << c.device_type << " radio " << c.radio;
    // Leaving for mode 15 and coming back makes the page reload the radios from the stored row,
    // not keep the last click.
    SelectMode(15);
    SelectMode(c.mode);
    EXPECT_EQ(ControlAs<CRadioButton>(c.radio)->GetCheck(), 1)
        << c.device_type << ": the radio whose value is stored is shown";
    EXPECT_EQ(ControlAs<CRadioButton>(other)->GetCheck(), 0);
  }
}

// colorindex stores the clicked button's offset within its group; group C's first button is the
// multicolour one.
TEST_F(LightPageTest, ColourGroupsStoreTheButtonsIndexAndTheMulticolourButtonShowsItsImage) {
  OpenOn(kK201);
  struct Case {
    int mode;
    UINT button;
    int index;
  };
  for (const Case& c :
       {Case{3, kLightGroupA + 4, 4}, Case{6, kLightGroupB + 7, 7}, Case{5, kLightGroupC, 0}}) {
    SelectMode(c.mode);
    ClickOn(c.button);
    EXPECT_EQ(Row(c.mode).colorindex, c.index) << "button " << c.button;
    EXPECT_EQ(ControlAs<CColorButton>(c.button)->GetCheck(), 1);
  }
  m_host->Pump();
  const CRect multi = Control(kLightGroupC)->GetRect();
  // After the pump the drawn window is sampled at the multicolour button's centre.
  const ARGB middle = Window().Screen().GetPixel(multi.CenterPoint().x, multi.CenterPoint().y);
  EXPECT_NE(middle, 0xFFFFFFFFu) << "the multicolour button is not a white square";
}

// Area buttons sit at kLightAreas + 8 * (area - 1) + 1 + choice; area 2 is the low nibble and area
// 3 the high nibble of direction, and area 1 and area 6 the low and high nibbles of speed.
TEST_F(LightPageTest, AnAreaChoiceFillsItsFourBitsAndKeepsTheFieldsOthers) {
  OpenOn(kK201);
  LightRow row = Row(14);
  row.direction = 0x50;  // area 3 chose 5
  ASSERT_TRUE(Store().UpdateLight(1, 14, row));
  SelectMode(14);
  EXPECT_EQ(ControlAs<CColorButton>(kLightAreas + 8 * 2 + 1 + 5)->GetCheck(), 1) << "area 3";
  TakeJobs();
  ClickOn(170);  // area 2, choice 4
  // Area 2 choice 4 fills the low nibble of 0x50, giving 0x54, while area 3's 5 stays.
  EXPECT_EQ(Row(14).direction, 0x54);
  EXPECT_EQ(TakeJobs(), std::vector<JobCode>{JobCode::kSendLightMode});
  ClickOn(kLightAreas + 1 + 6);   // area 1, choice 6
  ClickOn(kLightAreas + 41 + 2);  // area 6, choice 2
  // Area 1 choice 6 goes to the low nibble and area 6 choice 2 to the high nibble of speed, so
  // 0x26.
  EXPECT_EQ(Row(14).speed, 0x26);
}

// The picture shows the six areas side by side, area 1 at the left, each key
// in the colour of its area's chosen button, and follows a new choice.
TEST_F(LightPageTest, SixAreaKeysShowTheirAreasColours) {
  OpenOn(kK201);
  LightRow row = Row(14);
  // Reading the nibbles: choice 0 is red, 1 green, 2 blue, 3 magenta, 4 yellow and 6 white.
  row.speed = 0x61;       // area 1 green, area 6 white
  row.direction = 0x20;   // area 2 red, area 3 blue
  row.colorindex = 0x34;  // area 4 yellow, area 5 magenta
  ASSERT_TRUE(Store().UpdateLight(1, 14, row));
  SelectMode(14);
  m_host->Pump();
  constexpr DWORD kEsc = 0x29, kF5 = 0x3E, kPadMinus = 0x56;
  EXPECT_EQ(Picture().GetKeyColor(kEsc), 65280u) << "the leftmost key lies in area 1";
  EXPECT_EQ(Picture().GetKeyColor(kPadMinus), 16777215u) << "the rightmost in area 6";
  std::set<COLORREF> shown;
  for (const auto* key : Picture().GetKeyItems()) shown.insert(key->color);
  // Six different COLORREF values prove every area is drawn: red 255, green 65280, blue 16711680,
  // yellow 65535, magenta 16711935 and white 16777215.
  EXPECT_EQ(shown, (std::set<COLORREF>{65280, 255, 16711680, 65535, 16711935, 16777215}));

  // outline returns the drawn pixel at the top centre of the key's window rectangle, or ARGB 0
  // when the key is not on the picture.
  auto outline = [&](DWORD code) {
    for (const auto* key : Picture().GetKeyItems()) {
      if (key->key_value != code) continue;
      const CRect r = Picture().GetKeyWindowRect(*key);
      return Window().Screen().GetPixel(r.CenterPoint().x, r.top);
    }
    return ARGB{0};
  };
  // The outline is antialiased over the picture: near the colour, not exact.
  auto near = [](ARGB pixel, ARGB colour) {
    // Only the low three bytes are compared, each within 40, so alpha is ignored; ARGB red is
    // 0xFFFF0000 where COLORREF red is 255, since the byte orders differ.
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                   static_cast<int>((colour >> shift) & 0xFF)) > 40)
        return false;
    return true;
  };
  EXPECT_EQ(Picture().GetKeyColor(kF5), 255u) << "F5 lies in area 2";
  EXPECT_TRUE(near(outline(kF5), 0xFFFF0000));
  ClickOn(170);  // area 2, choice 4: yellow
  m_host->Pump();
  EXPECT_EQ(Picture().GetKeyColor(kF5), 65535u);
  EXPECT_TRUE(near(outline(kF5), 0xFFFFFF00));
  EXPECT_EQ(Picture().GetKeyColor(kEsc), 65280u) << "other areas keep theirs";
}

// Mode 7's row is deleted straight from the database, so selecting mode 7 must change no controls,
// queue no job and open no wait dialog.
TEST_F(LightPageTest, ARowThatCannotBeReadLeavesThePageAsItWas) {
  OpenOn(kK201);
  SelectMode(3);
  TakeJobs();
  wait_dialogs = 0;
  // The row of mode 7 goes missing behind the page's back.
  SQLiteDB db;
  ASSERT_TRUE(db.Open(Store().DatabasePath().c_str(), SQLiteDB::kOpenExisting));
  // The test takes a return of 0 from Execute to mean the delete ran.
  ASSERT_EQ(db.Execute("DELETE FROM t_light_data WHERE mode = 7"), 0);
  SelectMode(7);
  EXPECT_TRUE(Visible(kLightLeft)) << "mode 3's controls stay";
  EXPECT_FALSE(Visible(kLightUp));
  EXPECT_TRUE(m_program.jobs.empty());
  EXPECT_EQ(wait_dialogs, 0);
}

}  // namespace
