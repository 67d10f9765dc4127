// The macro page in the real window, headless: clicks and keys injected, the real store checked,
// the key filter's scripted keyboard for recording.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <fstream>

#include "QorUI/buttons.h"
#include "QorUI/edit.h"
#include "QorUI/list_box.h"
#include "QorUI/menu_wnd.h"
#include "QorUI/record_list.h"
#include "QorUI/static_controls.h"
#include "QorUI/text.h"
#include "interchange/profile_file.h"
#include "language/current_language.h"
#include "language/language_text.h"
#include "main_window/main_window_fixture.h"
#include "pages/macros/macro_insert_panel.h"
#include "pages/macros/macro_page_ids.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/main_window/frame_ids.h"
#include "tests/store/store_fixture.h"

namespace {

using std::chrono::milliseconds;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// These are the key values stored in records, seen as 65 and 66 in the "desc:type:value:delay"
// strings.
constexpr int kVkA = 65;
constexpr int kVkB = 66;

// A record row for AddMacro. macro_id and record_index are filled in there.
MacroRecordRow Record(int type, int vk, int delay, const char* desc) {
  MacroRecordRow r;
  r.type = type;
  r.value = vk;
  r.delay_time = delay;
  r.desc = desc;
  return r;
}

class MacroPageTest : public MainWindowTest {
 protected:
  // Each test opens a store for the device "K201" in the rig's folder and adds the default
  // profiles before any macro is added.
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(m_rig.store.OpenForDevice(m_rig.dir.path(), "K201"));
    ASSERT_TRUE(AddDefaultProfiles(m_rig.store));
  }

  // A macro in the store with the given records; its id.
  int AddMacro(const std::string& name, std::vector<MacroRecordRow> records = {},
               int play_times = 1, int delay_type = 1, int delay_time = 0) {
    MacroRow row;
    row.name = name;
    row.play_times = play_times;
    row.delay_type = delay_type;
    row.delay_time = delay_time;
    // The macro is added with its playback settings first, because records need its id.
    const int id = m_rig.store.AddMacroWithSettings(row);
    for (std::size_t i = 0; i < records.size(); ++i) {
      records[i].macro_id = id;
      // record_index follows vector order, so the stored record order is the order given.
      records[i].record_index = static_cast<int>(i);
    }
    // Called even with no records, and expected to succeed then too.
    EXPECT_TRUE(m_rig.store.AddMacroRecords(records));
    return id;
  }

  // The window on the macro page of a connected keyboard, the list read from the store.
  void OpenMacroPage() {
    Open();
    Connect();
    // The libraries are reloaded after the tab is selected, so the page lists macros the test
    // added to the store before opening.
    m_dlg->SelectTab(kTabIndexMacros);
    m_rig.profiles.Reload();
    m_rig.macros.Reload();
    m_host->Pump();
  }

  void ClickOn(UINT id) {
    const MControl* control = Control(id);
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(Visible(id)) << id;
    // Clicks the centre of the control in window coordinates, as a user would.
    m_host->Click(Hwnd(), control->GetRect().CenterPoint());
  }
  // The row of the macro list, as the user clicks it.
  void ClickRow(int row) { m_host->Click(Hwnd(), CPoint(200, 80 + 32 * row + 16)); }

  DListBox& List() const { return *ControlAs<DListBox>(kMacroList); }
  CRecordList& Records() const { return *ControlAs<CRecordList>(kRecordList); }
  MEdit& Field(UINT id) const { return *ControlAs<MEdit>(id); }
  // A missing control counts as disabled.
  bool Enabled(UINT id) const { return Control(id) && Control(id)->IsEnabled(); }
  // Each list item's data is the macro id, so the selection maps straight to a store row.
  int SelectedMacro() const { return static_cast<int>(List().GetCurData()); }

  std::vector<std::string> ListTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < List().GetItemCount(); ++i) texts.push_back(List().GetItemText(i));
    return texts;
  }
  std::vector<std::string> StoredNames() {
    std::vector<MacroRow> macros;
    m_rig.store.GetMacros(macros);
    std::vector<std::string> names;
    for (const MacroRow& m : macros) names.push_back(m.name);
    return names;
  }
  // "desc:type:value:delay" of each stored record.
  std::vector<std::string> StoredRecords(int macro_id) {
    std::vector<MacroRecordRow> records;
    m_rig.store.GetMacroRecords(macro_id, records);
    std::vector<std::string> out;
    for (const MacroRecordRow& r : records) {
      out.push_back(r.desc + ":" + std::to_string(r.type) + ":" + std::to_string(r.value) + ":" +
                    std::to_string(r.delay_time));
    }
    return out;
  }
  // Types into an open text entry of the window and leaves it.
  void TypeInto(UINT id, const std::string& text) {
    ClickOn(id);
    HeadlessTextEntry* entry = OpenEntry();
    ASSERT_NE(entry, nullptr);
    // The field is cleared before typing. Return then ends the entry and the pump lets the page
    // store the value.
    entry->SetText("");
    entry->Type(text);
    entry->PressReturn();
    m_host->Pump();
  }
  HeadlessTextEntry* OpenEntry() const {
    // The visible entry is the one a click on an editable field opened.
    for (HeadlessTextEntry* entry : Window().TextEntries())
      if (entry->IsVisible()) return entry;
    return nullptr;
  }
  MenuWnd* OpenMenu() const {
    for (MWindow* w : Manager::GetWnds())
      if (auto* menu = dynamic_cast<MenuWnd*>(w)) return menu;
    return nullptr;
  }
  // The window's key events, as the desktop host reports them.
  void Key(int evdev_code) {
    // A press sends a key down followed by its key up, both for one evdev code.
    m_host->Send(Hwnd(), WM_INPUT, WM_KEYDOWN, evdev_code);
    m_host->Send(Hwnd(), WM_INPUT, WM_KEYUP, evdev_code);
  }
  // (text, caption) of every message box `action` shows, each answered with OK (yes to a
  // question) or with `answer`.
  Boxes BoxesOf(const std::function<void()>& action, UINT answer = CUIMessageBox::kCtrlOk) {
    Boxes boxes;
    // The idle handler runs while a box is modal. It returns false while no box is open. Otherwise
    // it records the box's texts and answers it.
    m_host->SetIdleHandler([&] {
      MSkinWindow* box = FindWindow(CUIMessageBox::kTitle);
      if (!box) return false;
      boxes.emplace_back(TextIn(*box, CUIMessageBox::kCtrlMessage),
                         TextIn(*box, CUIMessageBox::kCtrlCaption));
      // An OK-only box has no No button, so when the requested answer is missing it falls back to
      // OK.
      ClickIn(*box, box->GetControl(answer) ? answer : CUIMessageBox::kCtrlOk);
      return true;
    });
    action();
    // The handler is removed, so later dialogs in the test are not answered behind its back.
    m_host->SetIdleHandler(nullptr);
    return boxes;
  }
  static std::string TextIn(MSkinWindow& window, UINT id) {
    const auto* text = dynamic_cast<MText*>(window.GetControl(id));
    // "<no text>" marks a missing text control in a failing comparison.
    return text ? text->GetTitle() : "<no text>";
  }
  // Message boxes by their (text, caption) numbers.
  static Boxes Numbered(const std::vector<std::pair<int, int>>& numbers) {
    Boxes boxes;
    for (auto [text, caption] : numbers)
      boxes.emplace_back(LoadText(kTextSection, text), LoadText(kTextSection, caption));
    return boxes;
  }
  // Keys of the scripted keyboard, handed over by the monitor thread, taken by the page.
  void Typed(std::vector<FilteredKey> keys) {
    // WaitIdle waits for the source to hand over all pushed keys, and Pump then lets the page take
    // them before the test checks.
    m_rig.source->Push(std::move(keys));
    m_rig.source->WaitIdle();
    m_host->Pump();
  }
};

TEST_F(MacroPageTest, NewMacrosTakeTheFirstFreeNumberAndAnEmptyListDisablesThePage) {
  OpenMacroPage();
  // With no macros, delete and start-recording are disabled, while new and import stay enabled.
  EXPECT_FALSE(Enabled(kDeleteMacroButton));
  EXPECT_FALSE(Enabled(kStartRecordingButton));
  EXPECT_TRUE(Enabled(kNewMacroButton));
  EXPECT_TRUE(Enabled(kImportMacroButton));

  AddMacro("Macro 1");
  AddMacro("Macro 2");
  AddMacro("Macro 4");
  // Macros added straight to the store appear on the page only after the library reloads.
  m_rig.macros.Reload();
  ClickOn(kNewMacroButton);
  ClickOn(kNewMacroButton);
  // Names 1, 2 and 4 are taken, so the first new macro takes the free 3 and the next one 5. The
  // list keeps store order.
  EXPECT_EQ(StoredNames(),
            (std::vector<std::string>{"Macro 1", "Macro 2", "Macro 4", "Macro 3", "Macro 5"}));
  EXPECT_EQ(List().GetCurSel(), 4) << "the new macro is selected";
  EXPECT_TRUE(Enabled(kDeleteMacroButton));
  MacroRow made;
  // A new macro plays once, uses delay type 1, and no key plays it.
  ASSERT_TRUE(m_rig.store.GetMacro(static_cast<int>(List().GetCurData()), made));
  EXPECT_EQ(made.play_times, 1);
  EXPECT_EQ(made.delay_type, 1);
  EXPECT_EQ(made.link_count, 0);
}

TEST_F(MacroPageTest, DefaultNamesShowInTheLanguageOfTheWindow) {
  AddMacro("Macro 1");
  AddMacro("\xE5\xAE\x8F 2");  // 宏 2
  AddMacro("Jump");
  OpenMacroPage();
  // A name in the default pattern is listed in the window's language whatever language stored it.
  // Any other name, such as "Jump", is shown as stored.
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Macro 1", "Macro 2", "Jump"}));
  SetCurrentLanguage(kLanguageChinese);
  m_dlg->Relabel();
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"\xE5\xAE\x8F 1", "\xE5\xAE\x8F 2", "Jump"}));
  // A new macro is named in the window's language, next to the shown names.
  ClickOn(kNewMacroButton);
  EXPECT_EQ(StoredNames().back(), "\xE5\xAE\x8F 3");
  // Relabelling changes only what is listed. The stored names stay.
  EXPECT_EQ(StoredNames().front(), "Macro 1") << "only the shown name changes";
}

TEST_F(MacroPageTest, ANewOrCopiedMacroIsScrolledIntoViewAndARenameKeepsTheListInPlace) {
  // Thirty macros make the list taller than its view, so scrolling matters.
  for (int i = 0; i < 30; ++i) AddMacro("Extra " + std::to_string(i));
  OpenMacroPage();
  ASSERT_EQ(List().GetTopOffset(), 0);
  const CRect view = List().GetRect();
  const auto shown = [&] {
    const CRect row = List().GetItemRect(List().GetCurSel());
    return row.top >= view.top && row.bottom <= view.bottom;
  };
  ClickOn(kNewMacroButton);
  EXPECT_EQ(List().GetCurSel(), 30);
  EXPECT_TRUE(shown()) << "the new macro";
  // A wheel turn of 40 notches upward scrolls back to the top, so the copy below must be scrolled
  // into view again.
  m_host->Wheel(Hwnd(), CPoint(200, 300), static_cast<int>(WHEEL_DELTA) * 40);
  ASSERT_EQ(List().GetTopOffset(), 0);
  ClickRow(5);
  ClickOn(kCopyMacroButton);
  // The copy is appended at index 31, after the new macro at 30, and the list scrolls so that row
  // is visible.
  EXPECT_EQ(List().GetCurSel(), 31);
  EXPECT_TRUE(shown()) << "the copy";

  // Renamed, the list is drawn anew where it was.
  const int offset = List().GetTopOffset();
  // The rename goes through the library and not the page, and the list is redrawn with its scroll
  // offset kept.
  ASSERT_EQ(m_rig.macros.Rename(static_cast<int>(List().GetCurData()), "Copied"),
            MacroLibrary::Result::kDone);
  EXPECT_EQ(List().GetItemText(31), "Copied");
  EXPECT_EQ(List().GetTopOffset(), offset);
}

TEST_F(MacroPageTest, ADelayRowIsNamedInTheWindowsLanguageAndItsStoredTextStays) {
  const int macro = AddMacro("M", {Record(2, kVkA, 10, "A"), Record(kRecordPause, 0, 500, "Delay"),
                                   Record(3, kVkA, 20, "A")});
  OpenMacroPage();
  EXPECT_EQ(Records().GetRecordItems()[1]->text, "Delay");
  SetCurrentLanguage(kLanguageChinese);
  m_dlg->Relabel();
  // A pause record is listed under text 316 of the window's language, whatever text it was stored
  // with.
  EXPECT_EQ(Records().GetRecordItems()[1]->text, Text(316));
  EXPECT_EQ(Records().GetRecordItems()[1]->text, "\xE5\xBB\xB6\xE6\x97\xB6");  // 延时
  EXPECT_EQ(Records().GetRecordItems()[0]->text, "A") << "a key keeps its name";

  // Its delay edited in place: the stored text is the one it was inserted with.
  m_host->Click(Hwnd(), CPoint(750 + 350, 180 + 41 + 20));
  HeadlessTextEntry* entry = OpenEntry();
  ASSERT_NE(entry, nullptr);
  entry->SetText("");
  entry->Type("750");
  // A click on row 0 ends the entry and stores the delay. The pause keeps its stored text "Delay",
  // and its type is stored as 1.
  m_host->Click(Hwnd(), CPoint(800, 180 + 20));
  EXPECT_EQ(StoredRecords(macro),
            (std::vector<std::string>{"A:2:65:10", "Delay:1:0:750", "A:3:65:20"}));
  EXPECT_EQ(Records().GetRecordItems()[1]->text, Text(316));
}

TEST_F(MacroPageTest, CopiesKeepSettingsAndRecordsAndThePasteMenuMakesAnother) {
  // Jump plays 3 times with delay type 3 and a delay of 45, and has two records.
  const int jump = AddMacro("Jump", {Record(2, kVkA, 30, "A"), Record(3, kVkA, 0, "A")}, 3, 3, 45);
  AddMacro("Other");
  OpenMacroPage();
  ClickOn(kCopyMacroButton);
  // The copy is named after its source with " - 1", added at the end and selected.
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Jump", "Other", "Jump - 1"}));
  const int copy = static_cast<int>(List().GetCurData());
  MacroRow row;
  ASSERT_TRUE(m_rig.store.GetMacro(copy, row));
  EXPECT_EQ(row.play_times, 3);
  EXPECT_EQ(row.delay_type, 3);
  EXPECT_EQ(row.delay_time, 45);
  EXPECT_EQ(StoredRecords(copy), StoredRecords(jump));
  EXPECT_EQ(Records().GetItemCount(), 2) << "the copy is shown";

  // A right click on another macro selects and shows it, and offers to paste the copied one.
  m_host->RightClick(Hwnd(), CPoint(200, 80 + 32 + 16));
  EXPECT_EQ(List().GetCurSel(), 1);
  EXPECT_EQ(Records().GetItemCount(), 0) << "Other has no records";
  MenuWnd* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItems().size(), 1u);
  EXPECT_EQ(menu->GetItems()[0]->GetTitle(), "Paste");
  const HWND menu_hwnd = menu->GetSafeHwnd();
  m_host->Click(menu_hwnd, menu->GetItems()[0]->GetRect().CenterPoint());
  EXPECT_EQ(OpenMenu(), nullptr) << "the menu closes";
  // Pasting makes a second copy, named with the next number, " - 2".
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Jump", "Other", "Jump - 1", "Jump - 2"}));
  EXPECT_EQ(StoredRecords(static_cast<int>(List().GetCurData())), StoredRecords(jump));
}

TEST_F(MacroPageTest, RenamesInPlaceRefuseForbiddenAndEmptyNames) {
  const int macro = AddMacro("Jump");
  OpenMacroPage();
  struct Case {
    const char* typed;
    const char* stored;
    std::vector<std::pair<int, int>> boxes;
  };
  // Cases run in order on the same macro, so a refused name leaves the name of the case before it.
  const Case cases[] = {
      {"Run", "Run", {}},
      {"Big SHIT", "Run", {{621, 33}}},
      {"", "Run", {{330, 33}}},
      {"\xE5\xAE\x8F 9", "\xE5\xAE\x8F 9", {}},
  };
  for (const Case& c : cases) {
    ClickOn(kRenameMacroButton);
    HeadlessTextEntry* entry = OpenEntry();
    ASSERT_NE(entry, nullptr) << c.typed;
    entry->SetText(c.typed);
    // Return is pressed inside BoxesOf, so a box shown by the refusal is caught and answered.
    const Boxes boxes = BoxesOf([&] {
      entry->PressReturn();
      m_host->Pump();
    });
    MacroRow row;
    ASSERT_TRUE(m_rig.store.GetMacro(macro, row));
    EXPECT_EQ(row.name, c.stored) << c.typed;
    EXPECT_EQ(boxes, Numbered(c.boxes)) << c.typed;
  }
  // The last name typed is in the default pattern, so it is listed in English as "Macro 9".
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"Macro 9"}) << "shown in the window's language";
}

TEST_F(MacroPageTest, DeletingRemovesItsKeysShowsThePreviousMacroAndTheLastOneDisablesThePage) {
  const int first = AddMacro("First", {Record(2, kVkB, 0, "B")});
  const int second = AddMacro("Second", {Record(2, kVkA, 0, "A")});
  // Only the second macro is played by a key, in profile 1, so only its deletion asks a question.
  KeyAssignmentRow key = Assignment(0x3A, ProfileStore::kMacroAssignment, second);
  key.profile = 1;
  ASSERT_GT(m_rig.store.SaveKeyAssignment(key), 0);
  OpenMacroPage();
  ClickRow(1);
  // The source's calls are cleared, so later checks see only what the deletion caused.
  m_rig.source->calls.clear();

  const Boxes question = {
      {"The macro \"Second\" is assigned to a key (in P 1). Deleting "
       "it gives that key its own function back. Delete it?",
       "Delete"}};
  // Answering No shows the question, keeps both macros and leaves the key filter untouched.
  EXPECT_EQ(BoxesOf([&] { ClickOn(kDeleteMacroButton); }, CUIMessageBox::kCtrlNo), question);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"First", "Second"})) << "no: kept";
  EXPECT_TRUE(m_rig.source->calls.empty());
  EXPECT_EQ(BoxesOf([&] { ClickOn(kDeleteMacroButton); }), question);
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"First"});
  std::vector<KeyAssignmentRow> keys;
  m_rig.store.GetKeyAssignments(1, 0, keys);
  EXPECT_TRUE(keys.empty()) << "the key that played it lost its assignment";
  ASSERT_FALSE(m_rig.source->calls.empty());
  // Deleting an assigned macro removes its key assignment and reloads the key filter's table.
  EXPECT_EQ(m_rig.LastTable(), "table") << "the key filter was refreshed";
  // After the deletion the previous macro, First, is selected and its one record is shown.
  EXPECT_EQ(List().GetCurSel(), 0);
  ASSERT_EQ(Records().GetItemCount(), 1) << "the macro now selected is shown";
  EXPECT_EQ(Records().GetRecordItems()[0]->value, kVkB);
  // An edit now goes to the shown macro, never to the deleted one.
  ClickOn(kDeleteRecordButton);
  // y 200 is the first record row. The record there is selected and then deleted, so First's
  // stored records end up empty.
  m_host->Click(Hwnd(), CPoint(800, 200));
  ClickOn(kDeleteRecordButton);
  EXPECT_TRUE(StoredRecords(first).empty());

  // A playback setting changed just before the last macro is deleted must also be cleared from the
  // page.
  ClickOn(kDelayFixedRadio);
  // No key plays First, so it is deleted without a question.
  EXPECT_TRUE(BoxesOf([&] { ClickOn(kDeleteMacroButton); }).empty()) << "no key plays it";
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_EQ(Records().GetItemCount(), 0);
  EXPECT_FALSE(Enabled(kDeleteMacroButton));
  EXPECT_FALSE(Enabled(kStartRecordingButton));
  // Nothing of the deleted macro stays on the page.
  EXPECT_EQ(Field(kPlayTimesEdit).GetEditText(), "");
  EXPECT_EQ(Field(kFixedDelayEdit).GetEditText(), "");
  for (UINT radio : {kDelayRecordedRadio, kDelayNoneRadio, kDelayFixedRadio})
    EXPECT_FALSE(ControlAs<CRadioButton>(radio)->GetCheck()) << radio;
}

TEST_F(MacroPageTest, AMacroKeysOfSeveralProfilesPlayNamesThemAll) {
  const int macro = AddMacro("Macro 4");
  // Three keys in two profiles play the macro, and the question names the key count and each
  // profile once.
  for (auto [profile, key] : {std::pair{1, 0x04}, std::pair{1, 0x05}, std::pair{3, 0x04}}) {
    KeyAssignmentRow row = Assignment(key, ProfileStore::kMacroAssignment, macro);
    row.profile = profile;
    ASSERT_GT(m_rig.store.SaveKeyAssignment(row), 0);
  }
  // The page is opened in Chinese, and the question there is answered No, so the macro stays.
  SetCurrentLanguage(kLanguageChinese);
  OpenMacroPage();
  EXPECT_EQ(
      BoxesOf([&] { ClickOn(kDeleteMacroButton); }, CUIMessageBox::kCtrlNo),
      (Boxes{{"宏“宏 4”已分配给 3 个按键（配置方案：P 1, P 3）。删除后这些按键将恢复原有功能。"
              "确定删除吗？",
              "删除"}}));
  SetCurrentLanguage(kLanguageEnglish);
  m_dlg->Relabel();
  // After relabelling into English, the same question is shown in English, answered yes, and the
  // macro and all three assignments are gone.
  EXPECT_EQ(BoxesOf([&] { ClickOn(kDeleteMacroButton); }),
            (Boxes{{"The macro \"Macro 4\" is assigned to 3 keys (in P 1, P 3). Deleting it "
                    "gives them their own function back. Delete it?",
                    "Delete"}}));
  EXPECT_TRUE(StoredNames().empty());
  std::vector<KeyAssignmentRow> keys;
  EXPECT_EQ(m_rig.store.GetMacroAssignments(macro, keys), 0);
}

// One set of limits for the playback settings and the records, wherever a value comes from: the
// library the page stores through, a macro file and a profile file store the same, and the page
// shows what is stored.
TEST_F(MacroPageTest, MacroValuesKeepTheSameLimitsTypedAndImported) {
  struct Playback {
    int times, type, delay;
    bool operator==(const Playback&) const = default;
  };
  struct PlaybackCase {
    Playback given;
    Playback stored;
  };
  // Play times are clamped to 1–99. A type outside 1–3 becomes 1. Only type 3 keeps a delay,
  // clamped to 0–9999, and every other type stores 10. For example, {150, 3, 99999} stores {99, 3,
  // 9999} and {7, 2, 500} stores {7, 2, 10}.
  const PlaybackCase playbacks[] = {
      {{-5, 9, -100}, {1, 1, 10}}, {{0, 3, -100}, {1, 3, 0}},      {{150, 3, 99999}, {99, 3, 9999}},
      {{7, 2, 500}, {7, 2, 10}},   {{99, 3, 9999}, {99, 3, 9999}}, {{1, 0, 0}, {1, 1, 10}},
  };
  struct RecordCase {
    int type;
    int value;
    const char* delay;  // as a file holds it
    const char* stored;
  };
  // A record delay is clamped to 0–31000. A record that is not a valid press (2) or release (3) of
  // a known key, such as type 9, value 999 or value 0, becomes a pause (type 1, value 0) and keeps
  // its delay.
  const RecordCase records[] = {
      {2, 65, "999999999999", "A:2:65:31000"},
      {3, 65, "-100", "A:3:65:0"},
      {2, 65, "31000", "A:2:65:31000"},
      {9, 65, "40", "A:1:0:40"},
      {2, 999, "40", "A:1:0:40"},
      {3, 0, "5", "A:1:0:5"},
      {1, 0, "300", "A:1:0:300"},
  };
  std::string items;
  std::vector<MacroRecordRow> typed_records;
  std::vector<std::string> stored_records;
  // The same records are built both as file items and as rows, so the library, a macro file and a
  // profile file are all given the same values.
  for (const RecordCase& r : records) {
    items += "<item desc=\"A\" type=\"" + std::to_string(r.type) + "\" value=\"" +
             std::to_string(r.value) + "\" delay_time=\"" + r.delay + "\"/>";
    typed_records.push_back(Record(r.type, r.value, text::ParseDecimal(r.delay), "A"));
    stored_records.push_back(r.stored);
  }
  const int typed = AddMacro("typed");
  OpenMacroPage();
  for (const PlaybackCase& c : playbacks) {
    const std::string settings = "times=\"" + std::to_string(c.given.times) + "\" type=\"" +
                                 std::to_string(c.given.type) + "\" delaytime=\"" +
                                 std::to_string(c.given.delay) + "\"";
    SCOPED_TRACE(settings);
    // The library is given the raw values straight, and stores them clamped like the files.
    ASSERT_EQ(m_rig.macros.SetPlayback(typed, c.given.times, c.given.type, c.given.delay),
              MacroLibrary::Result::kDone);
    ASSERT_EQ(m_rig.macros.SetRecords(typed, typed_records), MacroLibrary::Result::kDone);
    m_rig.files.path =
        m_rig.dir.Write("file.xml", "<macro><macroinfo name=\"x\" " + settings + "/><macroitems>" +
                                        items + "</macroitems></macro>");
    // Importing reads the macro file set in m_rig.files and selects the new macro, whose id is
    // taken next.
    ClickOn(kImportMacroButton);
    const int from_macro_file = SelectedMacro();
    const interchange::ProfileImport profile = interchange::ReadProfileFile(
        m_rig.store,
        m_rig.dir.Write("profile.xml",
                        "<profile><keyitems><item key_code=\"4\" macro_type=\"3\" "
                        "macro_value=\"77\"/></keyitems><macroinfo name=\"p\" macro_id=\"77\" " +
                            settings + "><macroitems>" + items +
                            "</macroitems></macroinfo>"
                            "</profile>"),
        kLanguageEnglish);
    ASSERT_EQ(profile.macros.size(), 1u);
    // All three paths must store identical playback settings and records.
    for (int macro : {typed, from_macro_file, profile.macros[0].macro_id}) {
      MacroRow row;
      ASSERT_TRUE(m_rig.store.GetMacro(macro, row));
      EXPECT_EQ((Playback{row.play_times, row.delay_type, row.delay_time}), c.stored) << macro;
      EXPECT_EQ(StoredRecords(macro), stored_records) << macro;
    }
    // The page shows the imported macro as stored.
    EXPECT_EQ(Field(kPlayTimesEdit).GetEditText(), std::to_string(c.stored.times));
    const UINT radios[] = {kDelayRecordedRadio, kDelayNoneRadio, kDelayFixedRadio};
    // The radios are in delay type order, so type t is checked at index t − 1.
    EXPECT_TRUE(ControlAs<CRadioButton>(radios[c.stored.type - 1])->GetCheck());
    EXPECT_EQ(Field(kFixedDelayEdit).GetEditText(), std::to_string(c.stored.delay));
    ASSERT_EQ(Records().GetItemCount(), static_cast<int>(std::size(records)));
    // Record 0's delay shows the clamped 31000, and record 3 (type 9) shows as a pause.
    EXPECT_EQ(Records().GetRecordItems()[0]->delay, 31000);
    EXPECT_EQ(Records().GetRecordItems()[3]->event_type, 1);
  }
}

TEST_F(MacroPageTest, PlaybackSettingsAreClampedAndStoredAsTheyChange) {
  const int macro = AddMacro("M");
  OpenMacroPage();
  struct Case {
    const char* play_times;
    UINT radio;
    const char* fixed;
    int stored_times;
    const char* shown_times;
    int type;
    int delay;
  };
  // Typed play times become at least 1, so "0" and "00" store 1. Types 1 and 2 store a delay of
  // 10, and only the fixed type stores the delay typed.
  const Case cases[] = {
      {"0", kDelayRecordedRadio, "", 1, "1", 1, 10},
      // The field takes two digits: 150 cannot be typed.
      {"150", kDelayNoneRadio, "", 15, "15", 2, 10},
      {"00", kDelayNoneRadio, "", 1, "1", 2, 10},
      {"7", kDelayFixedRadio, "250", 7, "7", 3, 250},
      {"12", kDelayNoneRadio, "", 12, "12", 2, 10},
  };
  for (const Case& c : cases) {
    ClickOn(c.radio);
    // An empty fixed string means no delay is typed for that case.
    if (*c.fixed) TypeInto(kFixedDelayEdit, c.fixed);
    TypeInto(kPlayTimesEdit, c.play_times);
    MacroRow row;
    ASSERT_TRUE(m_rig.store.GetMacro(macro, row));
    EXPECT_EQ(row.play_times, c.stored_times) << c.play_times;
    EXPECT_EQ(Field(kPlayTimesEdit).GetEditText(), c.shown_times) << c.play_times;
    EXPECT_EQ(row.delay_type, c.type) << c.play_times;
    EXPECT_EQ(row.delay_time, c.delay) << c.play_times;
    // The fixed delay field is enabled only while the fixed delay type is chosen.
    EXPECT_EQ(Enabled(kFixedDelayEdit), c.type == 3) << c.play_times;
  }
  // Shown again as stored.
  ClickOn(kDelayFixedRadio);
  TypeInto(kFixedDelayEdit, "33");
  // After a reload, the page shows the stored fixed delay and its radio again.
  m_rig.macros.Reload();
  EXPECT_EQ(Field(kFixedDelayEdit).GetEditText(), "33");
  EXPECT_TRUE(ControlAs<CRadioButton>(kDelayFixedRadio)->GetCheck());
}

TEST_F(MacroPageTest, RecordEditsAreStoredInListOrder) {
  const int macro =
      AddMacro("M", {Record(2, kVkA, 10, "A"), Record(3, kVkA, 20, "A"), Record(2, kVkB, 30, "B")});
  OpenMacroPage();
  // The centre of record row `row`: rows are 41 pixels high from y 180. Row 1, for example, is at
  // y 241.
  const auto row_point = [](int row) { return CPoint(800, 180 + 41 * row + 20); };
  m_host->Click(Hwnd(), row_point(0));
  // The first record cannot move up, so the order stays.
  ClickOn(kMoveUpButton);
  EXPECT_EQ(StoredRecords(macro), (std::vector<std::string>{"A:2:65:10", "A:3:65:20", "B:2:66:30"}))
      << "the first record does not move up";
  ClickOn(kMoveDownButton);
  EXPECT_EQ(StoredRecords(macro),
            (std::vector<std::string>{"A:3:65:20", "A:2:65:10", "B:2:66:30"}));
  EXPECT_EQ(Records().GetCurSel(), 1) << "the selection moves with the record";
  // After two moves down the record is last, and one more move changes nothing.
  ClickOn(kMoveDownButton);
  ClickOn(kMoveDownButton);
  EXPECT_EQ(StoredRecords(macro), (std::vector<std::string>{"A:3:65:20", "B:2:66:30", "A:2:65:10"}))
      << "the last record moving down changes nothing";
  ClickOn(kDeleteRecordButton);
  EXPECT_EQ(StoredRecords(macro), (std::vector<std::string>{"A:3:65:20", "B:2:66:30"}));

  // The delay edited in place, within the limits a recording has; the list shows what is stored.
  struct Case {
    const char* typed;
    int stored;
  };
  // A typed delay is clamped to 0–31000, and an empty entry stores 10.
  const Case cases[] = {{"500", 500}, {"999999999999", 31000}, {"31001", 31000}, {"-20", 0},
                        {"", 10},     {"31000", 31000}};
  for (const Case& c : cases) {
    m_host->Click(Hwnd(), CPoint(750 + 350, 180 + 20));
    HeadlessTextEntry* entry = OpenEntry();
    ASSERT_NE(entry, nullptr) << c.typed;
    entry->SetText("");
    entry->Type(c.typed);
    // Clicking another row ends the entry and stores the value. The row list then shows that
    // stored value.
    m_host->Click(Hwnd(), row_point(1));
    EXPECT_EQ(StoredRecords(macro),
              (std::vector<std::string>{"A:3:65:" + std::to_string(c.stored), "B:2:66:30"}))
        << c.typed;
    EXPECT_EQ(Records().GetRecordItems()[0]->delay, c.stored) << c.typed;
  }
}

TEST_F(MacroPageTest, TheInsertPanelPutsTheCaughtKeyOrADelayAfterTheSelectedRecord) {
  const int macro = AddMacro("M", {Record(2, kVkA, 10, "A"), Record(3, kVkA, 20, "A")});
  OpenMacroPage();
  // The mouse option is hidden because the player does not play mouse buttons.
  EXPECT_FALSE(Visible(kInsertMouseRadio)) << "the player plays no mouse buttons";
  m_host->Click(Hwnd(), CPoint(800, 180 + 20));  // the first record

  // With no key caught yet, Insert adds nothing.
  ClickOn(kInsertButton);
  EXPECT_EQ(StoredRecords(macro).size(), 2u) << "no key caught: nothing to insert";
  ClickOn(kKeyCaptureEdit);
  Key(KEY_LEFTSHIFT);
  // Only the last key pressed while the field has focus is caught, so Shift is replaced by B.
  Key(KEY_B);
  // A key typed while the field does not have the focus is not caught.
  ClickOn(kInsertButton);
  // The Insert click took the focus from the field, so C is not caught and the field still shows
  // B.
  Key(KEY_C);
  EXPECT_EQ(Field(kKeyCaptureEdit).GetEditText(), "key 48");
  // A caught key is inserted as a press and a release right after the selected record. Each takes
  // a delay of 10 while the macro's delay type is the recorded one.
  EXPECT_EQ(StoredRecords(macro), (std::vector<std::string>{"A:2:65:10", "key 48:2:66:10",
                                                            "key 48:3:66:10", "A:3:65:20"}));
  EXPECT_EQ(Records().GetCurSel(), 2) << "the inserted release is selected";

  // With no delays chosen, and a delay of its own.
  ClickOn(kDelayNoneRadio);
  ClickOn(kKeyCaptureEdit);
  Key(KEY_KP7);
  ClickOn(kInsertButton);
  ClickOn(kInsertDelayRadio);
  EXPECT_FALSE(Visible(kKeyCaptureEdit));
  // The key capture field is hidden while the delay option is chosen, and a delay of 1200 is
  // inserted as a pause after the inserted release.
  TypeInto(kInsertDelayEdit, "1200");
  ClickOn(kInsertButton);
  EXPECT_EQ(
      StoredRecords(macro),
      (std::vector<std::string>{"A:2:65:10", "key 48:2:66:10", "key 48:3:66:10", "key 71:2:103:0",
                                "key 71:3:103:0", "Delay:1:0:1200", "A:3:65:20"}));
}

TEST_F(MacroPageTest, RecordingAppendsTypedKeysWithTheirDelaysAndStopSavesThem) {
  const int macro = AddMacro("M", {Record(2, kVkB, 0, "B")});
  // The macro is given a key, so the test can check that filtering starts again with it after
  // recording.
  KeyAssignmentRow key = Assignment(0x3A, ProfileStore::kMacroAssignment, macro);
  key.profile = 1;
  ASSERT_GT(m_rig.store.SaveKeyAssignment(key), 0);
  OpenMacroPage();
  m_rig.source->calls.clear();

  ClickOn(kStartRecordingButton);
  EXPECT_TRUE(Visible(kStopRecordingButton));
  EXPECT_FALSE(Visible(kStartRecordingButton));
  EXPECT_FALSE(Enabled(kDeleteMacroButton));
  EXPECT_FALSE(Enabled(kMacroList));
  // Starting a recording makes the filter capture every key before it starts.
  EXPECT_EQ(m_rig.source->calls, (std::vector<std::string>{"capture all", "start"}));
  // Each record's delay is the time until the next key. The repeated press is dropped, so the
  // press of A gets 1250 − 1000 = 250 and its release 1500 − 1250 = 250. Volume up gets 42000 −
  // 1500 = 40500, clamped to 31000.
  Typed({{0x04, true, KEY_A, milliseconds(1000)},
         {0x04, true, KEY_A, milliseconds(1200)},  // repeated while held
         {0x04, false, KEY_A, milliseconds(1250)},
         {0, true, KEY_VOLUMEUP, milliseconds(1500)}});
  // The macro's own key is recorded like any other. As the last key it gets a delay of 0.
  Typed({{0x3A, true, KEY_F1, milliseconds(42000)}});  // the key of this very macro
  // B plus four recorded records are listed, but the store still holds only B until Stop.
  EXPECT_EQ(Records().GetItemCount(), 5);
  EXPECT_TRUE(StoredRecords(macro).size() == 1) << "stored when the recording stops";

  ClickOn(kStopRecordingButton);
  EXPECT_EQ(StoredRecords(macro),
            (std::vector<std::string>{"B:2:66:0", "key 30:2:65:250", "key 30:3:65:250",
                                      "Vol Up:2:175:31000", "key 59:2:112:0"}));
  EXPECT_FALSE(m_rig.filter.IsRecording());
  EXPECT_TRUE(Visible(kStartRecordingButton));
  EXPECT_TRUE(Enabled(kDeleteMacroButton));
  // Stopping ends capture-all and starts the filter again, with the assigned key in effect.
  EXPECT_EQ(m_rig.source->calls.back(), "start") << "filtering resumes with the assigned key";
}

TEST_F(MacroPageTest, UnpluggingOrHidingTheWindowEndsARecordingWithItsRecordsSaved) {
  const int macro = AddMacro("M");
  OpenMacroPage();
  ClickOn(kStartRecordingButton);
  Typed({{0x04, true, KEY_A, milliseconds(0)}});
  // Reporting the keyboard gone ends the recording, and the records typed so far are stored. A
  // single record gets a delay of 0.
  m_rig.source->PushGone();
  m_rig.source->WaitIdle();
  m_host->Pump();
  EXPECT_FALSE(m_rig.filter.IsRecording());
  EXPECT_EQ(StoredRecords(macro), std::vector<std::string>{"key 30:2:65:0"});

  ClickOn(kStartRecordingButton);
  Typed({{0x04, false, KEY_A, milliseconds(80)}});
  // Hiding the window also ends a recording and stores it. The release recorded here is appended
  // after the earlier press.
  m_dlg->ShowWindow(SW_HIDE);
  EXPECT_FALSE(m_rig.filter.IsRecording());
  EXPECT_EQ(StoredRecords(macro), (std::vector<std::string>{"key 30:2:65:0", "key 30:3:65:0"}));
}

TEST_F(MacroPageTest, ARecordingThatCannotReadTheKeyboardSaysSoInsteadOfRunning) {
  const int macro = AddMacro("M", {Record(2, kVkB, 0, "B")});
  OpenMacroPage();
  // With no key node to read, starting a recording shows a box instead of recording.
  m_rig.source->nodes = 0;
  // Why no key node could be taken, and what to do about it.
  const std::pair<NodeAccess, int> cases[] = {
      {NodeAccess::kNoKeyboard, 986}, {NodeAccess::kDenied, 987}, {NodeAccess::kAllowed, 342}};
  for (const auto& [access, text] : cases) {
    m_rig.source->access = access;
    EXPECT_EQ(BoxesOf([&] { ClickOn(kStartRecordingButton); }), Numbered({{text, 321}}));
    EXPECT_FALSE(m_rig.filter.IsRecording());
    EXPECT_TRUE(Visible(kStartRecordingButton));
    EXPECT_TRUE(Enabled(kDeleteMacroButton));
    // A failed start leaves the page usable and the records unchanged.
    EXPECT_EQ(StoredRecords(macro), std::vector<std::string>{"B:2:66:0"});
  }
}

TEST_F(MacroPageTest, ExportedMacrosImportBackEqualAndBadFilesChangeNothing) {
  const int macro =
      AddMacro("Jump", {Record(2, kVkA, 40, "A"), Record(1, 0, 900, "Delay")}, 4, 3, 25);
  OpenMacroPage();
  m_rig.files.path = m_rig.dir.File("saved jump.xml");
  ClickOn(kExportMacroButton);
  // Export offers a single "Macro (*.xml)" filter, and import later offers "Macros (*.xml)".
  EXPECT_EQ(m_rig.files.filters, std::vector<std::string>{"Macro (*.xml)"});

  ClickOn(kImportMacroButton);
  EXPECT_EQ(m_rig.files.filters.back(), "Macros (*.xml)");
  // The imported macro is named after the file, up to its first dot, and added at the end.
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Jump", "saved jump"}));
  const int imported = static_cast<int>(List().GetCurData());
  MacroRow a, b;
  ASSERT_TRUE(m_rig.store.GetMacro(macro, a));
  ASSERT_TRUE(m_rig.store.GetMacro(imported, b));
  // The imported macro matches the exported one in playback settings and records.
  EXPECT_EQ(std::tie(a.play_times, a.delay_type, a.delay_time),
            std::tie(b.play_times, b.delay_type, b.delay_time));
  EXPECT_EQ(StoredRecords(imported), StoredRecords(macro));
  EXPECT_EQ(Records().GetItemCount(), 2) << "the imported macro is shown";

  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::pair<int, int>> boxes;
  };
  // Text that is not XML, and a profile file, are both refused with box 339/26, and no macro is
  // added.
  const Case cases[] = {
      {"not XML", "garbage", {{339, 26}}},
      {"a profile file", "<?xml version=\"1.0\"?>\n<profile></profile>", {{339, 26}}},
  };
  for (const Case& c : cases) {
    m_rig.files.path = m_rig.dir.Write("bad.xml", c.contents);
    EXPECT_EQ(BoxesOf([&] { ClickOn(kImportMacroButton); }), Numbered(c.boxes)) << c.what;
    EXPECT_EQ(StoredNames().size(), 2u) << c.what;
  }
  // A file whose name a rename would refuse, as a profile's import refuses it.
  m_rig.files.path = m_rig.dir.Write("tab\there.xml", "<macro/>");
  EXPECT_EQ(BoxesOf([&] { ClickOn(kImportMacroButton); }),
            (Boxes{{"tab\there.xml cannot name the macro: The name contains characters that are "
                    "not allowed. Rename the file (its name up to the first dot names the macro) "
                    "and import it again. Nothing was imported.",
                    "Import"}}));
  EXPECT_EQ(StoredNames().size(), 2u);
  // Exporting to a folder that does not exist shows box 340/27.
  m_rig.files.path = m_rig.dir.File("no such folder/x.xml");
  EXPECT_EQ(BoxesOf([&] { ClickOn(kExportMacroButton); }), Numbered({{340, 27}}));
  // With no path, the file dialog counts as cancelled, so import shows no box.
  m_rig.files.path.reset();  // cancelled
  EXPECT_TRUE(BoxesOf([&] { ClickOn(kImportMacroButton); }).empty());
}

TEST_F(MacroPageTest, AMacroAProfileImportAddedIsListedAndShownAndEndsARecording) {
  const int first = AddMacro("First");
  OpenMacroPage();
  ClickOn(kStartRecordingButton);
  ASSERT_TRUE(m_rig.filter.IsRecording());
  const int imported = AddMacro("Imported", {Record(2, kVkA, 5, "A")});
  // A macro added by a profile import ends the running recording, and the page lists, selects and
  // shows it.
  m_rig.macros.Imported(imported);
  EXPECT_FALSE(m_rig.filter.IsRecording());
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"First", "Imported"}));
  EXPECT_EQ(List().GetCurData(), imported);
  EXPECT_EQ(Records().GetItemCount(), 1);
  // Nothing was typed, so the ended recording stores no records for the first macro.
  EXPECT_TRUE(StoredRecords(first).empty()) << "the recording saved nothing typed";
}

TEST_F(MacroPageTest, ExportWithoutAMacroSaysSo) {
  OpenMacroPage();
  // The click is sent straight to OnMessage, so this runs even while the export button cannot be
  // clicked. It shows box 540/541 and opens no file dialog.
  EXPECT_EQ(BoxesOf([&] { m_dlg->OnMessage(kExportMacroButton, kNotifyClicked, 0, 0); }),
            Numbered({{540, 541}}));
  EXPECT_TRUE(m_rig.files.filters.empty());
}

}  // namespace
