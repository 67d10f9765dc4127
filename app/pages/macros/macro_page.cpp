// The macro page's controls, drawn from the macro library, and the handlers that turn clicks
// into library calls.
#include "pages/macros/macro_page.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "QorUI/buttons.h"
#include "QorUI/edit.h"
#include "QorUI/list_box.h"
#include "QorUI/messages.h"
#include "QorUI/panel.h"
#include "QorUI/record_list.h"
#include "QorUI/scroll_bar.h"
#include "QorUI/static_controls.h"
#include "QorUI/text.h"
#include "interchange/interchange_commands.h"
#include "keys/macro_limits.h"
#include "keys/name_rules.h"
#include "language/list_names.h"
#include "language/program_texts.h"
#include "macros/recorded_keys.h"
#include "page/page_controls.h"
#include "page/page_dialogs.h"
#include "page/popup_menu.h"
#include "page/window_messages.h"
#include "pages/macros/macro_page_ids.h"
#include "state/ui_tasks.h"
#include "vkeyboard/key_filter.h"

using namespace page_build;

namespace {

// Text numbers for Text and SetText; the arrays among them are indexed in step with the id arrays
// further down, so index i of each array belongs to the same control.
constexpr int kTextImport = 26;
constexpr int kTextExport = 27;
constexpr int kTextCopy = 31;
constexpr int kTextPaste = 32;
constexpr int kTextRename = 33;
constexpr int kTextMacroList = 300;
constexpr int kTextRecordList = 301;
constexpr int kTextEvent = 305;
constexpr int kTextNewMacro = 311;
constexpr int kTextDelete = 312;
constexpr int kTextDelay = 316;
// One text per delay radio, in the order of kDelayRadioIds: recorded, none, fixed.
constexpr int kTextDelayTypes[] = {317, 318, 319};
constexpr int kTextPlayTimes = 320;
constexpr int kTextStartRecording = 321;
constexpr int kTextStopRecording = 322;
constexpr int kTextRecording = 323;
// The last entry is the same number as kTextDelete, so the delete-record tooltip and the
// delete-macro button share one text.
constexpr int kTextRecordTooltips[] = {326, 327, 312};  // up, down, delete
constexpr int kTextKey = 335;
constexpr int kTextDelayColumn = 337;
constexpr int kTextMilliseconds = 338;
constexpr int kTextPressed = 369;
constexpr int kTextReleased = 370;

// Colour and alpha given to every Band on the page: the list back, the record back and the header
// band.
constexpr COLORREF kPanelColour = 0x555028;
constexpr int kPanelAlpha = 70;
// Group name set on all three delay radios in BuildSettings.
constexpr const char* kDelayGroup = "DELAY_TIME";

// Width and corner passed to OpenPopupMenu for the list's paste menu.
constexpr int kPasteMenuWidth = 160;
constexpr int kPasteMenuCorner = 4;
// Text colour of the record label while recording; ShowRecording sets it back to kWhite
// afterwards.
constexpr ARGB kRecordingColour = 0xFFFF5050;

// ShowPlayback picks a radio by delay_type - 1 and TypedDelay maps index i back to kDelayRecorded
// + i, so this order must follow the delay type numbering.
constexpr UINT kDelayRadioIds[] = {kDelayRecordedRadio, kDelayNoneRadio, kDelayFixedRadio};
constexpr UINT kRecordButtonIds[] = {kMoveUpButton, kMoveDownButton, kDeleteRecordButton};
// Images for the record buttons, in kRecordButtonIds order.
constexpr const char* kRecordButtonImages[] = {"btn_record_up.png", "btn_record_down.png",
                                               "btn_record_del.png"};

// Create may return null, so the image is only set on a button that exists, and the caller gets
// the null back and must check it.
MButton* CreateButton(MTabLayout& layout, UINT id, int text, Shown shown = Shown::kYes) {
  auto* button = Create<MButton>(layout, "MButton", id, text, shown);
  if (button) button->SetImage("btn_apply.png", 4);
  return button;
}

// Why no key node could be taken for a recording.
int CannotRecordText(NodeAccess access) {
  // Maps the key filter's access check to a message; kAllowed breaks out to the general
  // cannot-record text, because access was allowed yet no recording started.
  switch (access) {
    case NodeAccess::kNoKeyboard:
      return kTextNoKeyInput;
    case NodeAccess::kDenied:
      return kTextKeyInputDenied;
    case NodeAccess::kAllowed:
      break;
  }
  return MacroPage::kTextCannotRecord;
}

// The name as the page shows it, used for the list rows, Relabel and the delete question; names
// are stored with kMacroNamePrefix handling left to DisplayName.
std::string ShownName(const std::string& stored) {
  return DisplayName(stored, kMacroNamePrefix);
}

}  // namespace

// The page is a library listener from construction until the destructor, so OnMacrosChanged may
// arrive before Build; every handler null-checks its controls.
MacroPage::MacroPage(const MacroPageServices& services, PageDialogs& dialogs)
    : m_services(services), m_dialogs(dialogs), m_insert(services.key_names) {
  m_services.macros.AddListener(*this);
}

MacroPage::~MacroPage() {
  // Removed first, so no change notice reaches a page that is being torn down.
  m_services.macros.RemoveListener(*this);
  // The monitor thread must not hand a key to a page that is gone.
  if (m_recorder.IsRecording()) m_services.key_filter.StopRecording();
}

// --- Building, layout, texts ------------------------------------------------------------------

void MacroPage::Build(MTabLayout& layout) {
  // Kept for ShowPasteMenu, which opens its popup on this layout.
  m_layout = &layout;
  BuildListColumn(layout);
  BuildSettings(layout);
  m_insert.Build(layout);
  BuildRecordColumn(layout);
  // Comes last because it fills the list, the playback fields and the record list, which must all
  // exist by then.
  ShowMacros(0);
}

void MacroPage::BuildListColumn(MTabLayout& layout) {
  m_page_label = Label(layout, kMacroPageLabel, kTextMacroList);
  m_list_back = Band(layout, kMacroBackground, kPanelAlpha, kPanelColour);
  m_list = Create<DListBox>(layout, "DListBox", kMacroList);
  if (m_list) {
    // In-place editing ends with kNotifyEditEnded, which OnNotify turns into RenameMacro for the
    // edited row.
    m_list->EnableShowEdit(1);
    m_list->SetEditImage("img_edit.png", 4);
    m_list->SetImage("icon\\icon_circle.png", 2);
    m_list->SetTextColor(kWhite);
  }
}

void MacroPage::BuildSettings(MTabLayout& layout) {
  m_new = CreateButton(layout, kNewMacroButton, kTextNewMacro);
  m_delete = CreateButton(layout, kDeleteMacroButton, kTextDelete);
  m_rename = CreateButton(layout, kRenameMacroButton, kTextRename);
  m_copy = CreateButton(layout, kCopyMacroButton, kTextCopy);
  m_import = CreateButton(layout, kImportMacroButton, kTextImport);
  m_export = CreateButton(layout, kExportMacroButton, kTextExport);
  m_play_times_label = Label(layout, kPlayTimesLabel, kTextPlayTimes);
  m_play_times = CreateEditField(layout, kPlayTimesEdit, 2, true);
  // A radio that could not be made stays null; every later use of the array checks for that.
  for (int i = 0; i < 3; ++i) {
    m_delay_radio[i] =
        Create<CRadioButton>(layout, "CRadioButton", kDelayRadioIds[i], kTextDelayTypes[i]);
    if (!m_delay_radio[i]) continue;
    m_delay_radio[i]->SetGroupName(kDelayGroup);
    m_delay_radio[i]->SetTextColor(kWhite);
  }
  m_fixed_delay = CreateEditField(layout, kFixedDelayEdit, 4, true);
  m_delay_unit = Label(layout, kFixedDelayUnit, kTextMilliseconds);
}

void MacroPage::BuildRecordColumn(MTabLayout& layout) {
  m_record_label = Label(layout, kRecordListLabel, kTextRecordList);
  m_record_back = Band(layout, kRecordBackground, kPanelAlpha, kPanelColour);
  m_header_band = Band(layout, kRecordHeaderBand, kPanelAlpha, kPanelColour);
  // Parallel arrays of ids and texts; Relabel sets the same texts in the same order.
  const UINT header_ids[] = {kRecordKeyHeader, kRecordEventHeader, kRecordDelayHeader};
  const int header_texts[] = {kTextKey, kTextEvent, kTextDelayColumn};
  for (int i = 0; i < 3; ++i) {
    m_headers[i] = Label(layout, header_ids[i], header_texts[i]);
    if (m_headers[i]) m_headers[i]->SetAlignment(kAlignCenter);
  }
  m_records = Create<CRecordList>(layout, "CRecordList", kRecordList);
  if (m_records) {
    m_records->SetTextColor(kWhite);
    // The words shown for pressed and released records; Relabel sets them again in the new
    // language.
    m_records->SetEventWords(Text(kTextPressed), Text(kTextReleased));
  }
  m_start = CreateButton(layout, kStartRecordingButton, kTextStartRecording);
  // The stop button starts hidden, placed on the start button's rectangle; ShowRecording swaps
  // which one is shown.
  m_stop = CreateButton(layout, kStopRecordingButton, kTextStopRecording, kHidden);
  for (int i = 0; i < 3; ++i) {
    // Image-only buttons in kRecordButtonIds order, each with its tooltip text.
    m_record_buttons[i] = Create<MButton>(layout, "CImageButton", kRecordButtonIds[i]);
    if (!m_record_buttons[i]) continue;
    m_record_buttons[i]->SetImage(kRecordButtonImages[i], 4);
    m_record_buttons[i]->SetTooltip(Text(kTextRecordTooltips[i]));
  }
}

// Most positions are fixed pixels; the list's bottom, the record column's right and bottom edges,
// the start and stop buttons and the record buttons follow the client width w and height h.
void MacroPage::Layout(const CRect& client) {
  const int w = client.Width(), h = client.Height();
  Place(m_page_label, CRect(80, 50, 260, 80));
  Place(m_list_back, CRect(80, 80, 320, h - 1));
  Place(m_list, CRect(80, 80, 320, h - 1));
  MButton* row1[] = {m_new, m_delete, m_rename};
  // Three buttons 110 pixels wide on a 120-pixel pitch: x runs 350-460, 470-580 and 590-700.
  for (int i = 0; i < 3; ++i) Place(row1[i], CRect(350 + 120 * i, 150, 460 + 120 * i, 188));
  // Import and export share the copy button's row: the file commands need a place.
  MButton* row2[] = {m_copy, m_import, m_export};
  for (int i = 0; i < 3; ++i) Place(row2[i], CRect(350 + 120 * i, 195, 460 + 120 * i, 233));
  Place(m_play_times_label, CRect(350, 295, 510, 325));
  Place(m_play_times, CRect(510, 295, 570, 325));
  // Radios 36 pixels apart from y 345, so the fixed radio (i = 2) spans 417-447, level with the
  // fixed delay field at 415-445.
  for (int i = 0; i < 3; ++i) Place(m_delay_radio[i], CRect(350, 345 + 36 * i, 510, 375 + 36 * i));
  Place(m_fixed_delay, CRect(510, 415, 570, 445));
  Place(m_delay_unit, CRect(575, 415, 615, 445));
  m_insert.Layout(client);
  Place(m_record_label, CRect(750, 120, 910, 150));
  Place(m_record_back, CRect(750, 150, w - 60, h - 80));
  Place(m_header_band, CRect(750, 150, w - 60, 180));
  Place(m_headers[0], CRect(750, 150, 910, 180));
  Place(m_headers[1], CRect(930, 150, 1030, 180));
  Place(m_headers[2], CRect(1050, 150, 1170, 180));
  Place(m_records, CRect(750, 180, w - 60, h - 80));
  // Start and stop share one rectangle; only one of them is shown at a time.
  Place(m_start, CRect(w - 310, h - 60, w - 190, h - 22));
  Place(m_stop, CRect(w - 310, h - 60, w - 190, h - 22));
  // Down, up and delete from the right.
  const int order[] = {1, 0, 2};
  // k = 0 puts the down button (index 1) at w - 102 to w - 82; up follows at w - 132 and delete at
  // w - 162, each 20 pixels wide.
  for (int k = 0; k < 3; ++k)
    Place(m_record_buttons[order[k]], CRect(w - 102 - 30 * k, 120, w - 82 - 30 * k, 140));
}

// Sets every text again after a language change; the record label keeps its recording text while a
// recording runs.
void MacroPage::Relabel() {
  SetText(m_page_label, kTextMacroList);
  SetText(m_new, kTextNewMacro);
  SetText(m_delete, kTextDelete);
  SetText(m_rename, kTextRename);
  SetText(m_copy, kTextCopy);
  SetText(m_import, kTextImport);
  SetText(m_export, kTextExport);
  SetText(m_play_times_label, kTextPlayTimes);
  for (int i = 0; i < 3; ++i) SetText(m_delay_radio[i], kTextDelayTypes[i]);
  SetText(m_delay_unit, kTextMilliseconds);
  SetText(m_record_label, IsRecording() ? kTextRecording : kTextRecordList);
  const int header_texts[] = {kTextKey, kTextEvent, kTextDelayColumn};
  for (int i = 0; i < 3; ++i) SetText(m_headers[i], header_texts[i]);
  SetText(m_start, kTextStartRecording);
  SetText(m_stop, kTextStopRecording);
  for (int i = 0; i < 3; ++i) {
    if (m_record_buttons[i]) m_record_buttons[i]->SetTooltip(Text(kTextRecordTooltips[i]));
  }
  if (m_records) {
    m_records->SetEventWords(Text(kTextPressed), Text(kTextReleased));
    // Rebuilding the rows renames stand-alone delays, which ShowRecords names with Text, and keeps
    // the selected row.
    ShowRecords(m_records->GetCurSel());
  }
  m_insert.Relabel();
  if (!m_list) return;
  // Each row's item data is its macro id; a row whose macro the library no longer finds keeps its
  // old text.
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (const MacroRow* macro = m_services.macros.Find(static_cast<int>(m_list->GetItemData(row))))
      m_list->ModifyItemString(row, ShownName(macro->name).c_str());
  }
}

// --- What the library holds -------------------------------------------------------------------

void MacroPage::OnMacrosChanged(unsigned changes, int macro_id) {
  // Changes are handled from widest to narrowest: a reload, then a list change, then playback or
  // records of one macro; the first two return, so they cover the narrower ones.
  if (changes & MacroLibrary::kReloaded) {
    // A model was loaded or imports came in whole: the list starts from its first macro.
    StopRecording();
    m_copied_macro = 0;
    // Clearing the shown id makes ShowMacros(0) call ShowMacro for the first row, so its records
    // are read afresh even when it has the same id as before.
    m_shown_macro = 0;
    ShowMacros(0);
    return;
  }
  if (changes & MacroLibrary::kList) {
    // A copied macro that is gone can no longer be pasted, and the paste menu stops being offered.
    if (m_copied_macro && !m_services.macros.Find(m_copied_macro)) m_copied_macro = 0;
    // A found id other than the shown one is taken as newly added and is selected; the recording
    // stops first, so its keys are stored for the macro they were meant for.
    const bool added =
        macro_id > 0 && macro_id != m_shown_macro && m_services.macros.Find(macro_id);
    if (added) StopRecording();
    ShowMacros(added ? macro_id : m_shown_macro);
    return;
  }
  // Playback and record changes matter only for the shown macro, and not while recording, when the
  // record list shows m_recording instead of the store.
  if (macro_id != m_shown_macro || IsRecording()) return;
  if (changes & MacroLibrary::kPlayback) ShowPlayback(m_services.macros.Find(macro_id));
  if (changes & MacroLibrary::kRecords) ShowRecords(m_records ? m_records->GetCurSel() : -1);
}

// Lists the macros and shows `select`; when it is gone (deleted), the entry before its place.
void MacroPage::ShowMacros(int select) {
  if (!m_list) return;
  // Selection and scroll offset are read before the rows are cleared, so a rebuild keeps the view.
  const int old_row = m_list->GetCurSel();
  const int offset = m_list->GetTopOffset();
  m_list->DeleteAllItems();
  for (const MacroRow& macro : m_services.macros.Macros())
    m_list->AddString(ShownName(macro.name).c_str(), macro.macro_id);
  m_list->SetTopOffset(offset);
  // Example: when the macro at row 3 is deleted, select is not found and row becomes clamp(3 - 1,
  // 0, count - 1) = 2; select 0 picks row 0; an empty list keeps -1 and shows no macro.
  int row = select > 0 ? m_list->FindItemData(select) : -1;
  if (row < 0 && m_list->GetItemCount() > 0)
    row = select > 0 ? std::clamp(old_row - 1, 0, m_list->GetItemCount() - 1) : 0;
  m_list->SetCurSel(row);
  // A macro just made, copied or imported is shown where it stands.
  m_list->EnsureVisible(row);
  m_list->UpdateControl(1);
  // The item data is the macro id given to AddString.
  const int shown = row >= 0 ? static_cast<int>(m_list->GetItemData(row)) : 0;
  // The records of a macro that stays shown are not read again.
  if (shown != m_shown_macro || shown == 0) ShowMacro(shown);
}

void MacroPage::ShowMacro(int macro_id) {
  // An id the library does not find is shown as none (0), which leaves editing disabled.
  m_shown_macro = m_services.macros.Find(macro_id) ? macro_id : 0;
  m_insert.Reset();
  ShowPlayback(m_services.macros.Find(m_shown_macro));
  // -1 leaves no record selected.
  ShowRecords(-1);
  // A macro is read from its first record.
  if (m_records && m_records->GetScrollVertical()) m_records->GetScrollVertical()->SetPos(0);
  EnableEditing(m_shown_macro > 0 && !IsRecording());
}

void MacroPage::ShowPlayback(const MacroRow* macro) {
  // All radios are unchecked first, so at most one is checked for a macro and none without one.
  for (CRadioButton* radio : m_delay_radio) {
    if (radio) radio->SetCheck(0);
  }
  if (!macro) {
    if (m_play_times) m_play_times->SetEditText("");
    if (m_fixed_delay) m_fixed_delay->SetEditText("");
    Enable(m_fixed_delay, false);
    return;
  }
  if (m_play_times) m_play_times->SetEditText(std::to_string(macro->play_times));
  // A stored type outside kDelayRecorded..kDelayFixed is shown as recorded, which also keeps the
  // radio index in range.
  const int delay_type = macro->delay_type >= kDelayRecorded && macro->delay_type <= kDelayFixed
                             ? macro->delay_type
                             : kDelayRecorded;
  if (CRadioButton* radio = m_delay_radio[delay_type - 1]) radio->SetCheck(1);
  const bool fixed = delay_type == kDelayFixed;
  // For other types the field holds kDefaultDelay, so switching the radio to fixed saves that
  // value unless the user types another.
  Enable(m_fixed_delay, fixed && m_shown_macro > 0);
  if (m_fixed_delay)
    m_fixed_delay->SetEditText(std::to_string(fixed ? macro->delay_time : kDefaultDelay));
}

void MacroPage::ShowRecords(int selected) {
  if (!m_records) return;
  CScrollVertical* scroll = m_records->GetScrollVertical();
  // The scroll position survives the rebuild, so an edit or move does not jump the list.
  const int position = scroll ? scroll->GetPos() : 0;
  m_records->DeleteAllItems();
  // During a recording the rows are the copy being built, not the stored records.
  const std::vector<MacroRecordRow> records =
      IsRecording() ? m_recording : m_services.macros.Records(m_shown_macro);
  // A stand-alone delay is named in the window's language, whichever it was inserted in.
  for (const MacroRecordRow& r : records)
    m_records->AddString(r.type == kRecordPause ? Text(kTextDelay) : r.desc, r.type, r.value,
                         r.delay_time);
  if (scroll) scroll->SetPos(position);
  // Example: selected 7 with 5 rows selects row 4; -1 stays -1, and an empty list gives
  // min(selected, -1) = -1.
  m_records->SetCurSel(std::min(selected, m_records->GetItemCount() - 1));
  m_records->EnsureVisible(m_records->GetCurSel());
  m_records->UpdateControl(1);
}

void MacroPage::EnableEditing(bool enabled) {
  // The list, new and import controls are not here: they stay usable with no macro shown, and
  // ShowRecording disables them during a recording.
  for (MControl* control : std::initializer_list<MControl*>{
           m_delete, m_rename, m_copy, m_export, m_play_times, m_delay_radio[0], m_delay_radio[1],
           m_delay_radio[2], m_records, m_start, m_record_buttons[0], m_record_buttons[1],
           m_record_buttons[2]}) {
    Enable(control, enabled);
  }
  // The fixed delay field also needs the fixed radio checked.
  const bool fixed = m_delay_radio[2] && m_delay_radio[2]->GetCheck();
  Enable(m_fixed_delay, enabled && fixed);
  m_insert.SetEnabled(enabled);
}

// --- Notifications ---------------------------------------------------------------------------

bool MacroPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  // The insert panel sees every notification first; what it takes goes no further.
  if (m_insert.OnNotify(id, code)) return true;
  switch (id) {
    case kMacroList:
      // A right click selects too; the record list always holds the selected macro's records.
      if (code == kNotifyPressed || code == kNotifyRightClick) OnMacroChosen();
      if (code == kNotifyRightClick) ShowPasteMenu();
      if (code == kNotifyEditEnded) RenameMacro(static_cast<int>(lParam));
      // Only the three handled codes count as taken.
      return code == kNotifyPressed || code == kNotifyRightClick || code == kNotifyEditEnded;
    case kPlayTimesEdit:
    case kFixedDelayEdit:
      if (code != kNotifyEditEnded) return false;
      SavePlayback();
      return true;
    case kRecordList:
      // An in-place record edit is saved only while a row is selected.
      if (code != kNotifyEditEnded || !m_records || m_records->GetCurSel() < 0) return false;
      SaveListedRecords();
      return true;
    default:
      break;
  }
  // The remaining ids are buttons and radios, which act only on clicks.
  if (code != kNotifyClicked) return false;
  switch (id) {
    case kNewMacroButton:
      NewMacro();
      return true;
    case kDeleteMacroButton:
      DeleteMacro();
      return true;
    case kCopyMacroButton:
      CopyMacro();
      return true;
    case kImportMacroButton:
      ImportMacro();
      return true;
    case kExportMacroButton:
      ExportMacro();
      return true;
    case kRenameMacroButton:
      StartRename();
      return true;
    case kDelayRecordedRadio:
    case kDelayNoneRadio:
    case kDelayFixedRadio:
      // The choice is stored at once; leaving the fixed radio disables its field.
      Enable(m_fixed_delay, id == kDelayFixedRadio);
      SavePlayback();
      return true;
    case kStartRecordingButton:
      StartRecording();
      return true;
    case kStopRecordingButton:
      StopRecording();
      return true;
    case kMoveUpButton:
      MoveRecord(-1);
      return true;
    case kMoveDownButton:
      MoveRecord(1);
      return true;
    case kDeleteRecordButton:
      DeleteRecord();
      return true;
    case kInsertButton:
      // The delay put after inserted keys comes from the macro's stored settings through
      // InsertedKeyDelay.
      InsertRecords(m_insert.Records(InsertedKeyDelay()));
      return true;
    default:
      return false;
  }
}

bool MacroPage::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Raw key messages go to the insert panel's key capture; the result tells the window whether it
  // took the key.
  if (msg == WM_INPUT) return m_insert.OnWindowKey(wParam, lParam);
  if (msg != kMacroMenuMessage) return false;
  // Every kMacroMenuMessage is taken, but only the paste command acts.
  if (lParam == kPasteMacroCommand) PasteMacro();
  return true;
}

void MacroPage::Message(int text, int caption) {
  m_dialogs.ShowMessageBox(text, caption, kMessageBoxOk);
}

// On kDone it returns at once; otherwise it reports the result and redisplays what the store
// holds, so a refused rename or edit shows the stored values again.
void MacroPage::Refused(MacroLibrary::Result result, int caption, std::string_view name) {
  switch (result) {
    case MacroLibrary::Result::kDone:
      return;
    case MacroLibrary::Result::kBadName:
      // The name is checked again here to say which rule it breaks; only RenameMacro passes a
      // name.
      Message(NameProblemText(CheckName(name)), caption);
      break;
    case MacroLibrary::Result::kNoFreeName:
      Message(kTextNoFreeName, caption);
      break;
    case MacroLibrary::Result::kNotStored:
      m_dialogs.ShowMessageText(TextWith(kTextMacroNotSaved, m_services.macros.DatabasePath()),
                                Text(kTextNotSavedCaption), kMessageBoxOk);
      break;
    case MacroLibrary::Result::kNoSuchMacro:
      // No message, but the page is still redisplayed below.
      break;
  }
  // What the store holds.
  ShowMacros(m_shown_macro);
  if (m_shown_macro > 0) {
    ShowPlayback(m_services.macros.Find(m_shown_macro));
    ShowRecords(m_records ? m_records->GetCurSel() : -1);
  }
}

// --- The macro list --------------------------------------------------------------------------

void MacroPage::OnMacroChosen() {
  if (!m_list || m_list->GetCurSel() < 0) return;
  const int macro_id = static_cast<int>(m_list->GetCurData());
  // Choosing the macro already shown does not read its records again.
  if (macro_id != m_shown_macro) ShowMacro(macro_id);
}

void MacroPage::NewMacro() {
  int added = 0;
  const MacroLibrary::Result result = m_services.macros.Create(&added);
  // Any result but kDone is reported and the page redisplayed.
  Refused(result, kTextNewMacro);
}

void MacroPage::CopyMacro() {
  if (m_shown_macro <= 0) return;
  // Copying also remembers the macro, so the list's paste menu can copy it again later.
  m_copied_macro = m_shown_macro;
  Refused(m_services.macros.Copy(m_shown_macro), kTextCopy);
}

void MacroPage::PasteMacro() {
  // The copied macro may have been deleted since; then paste does nothing.
  if (m_copied_macro > 0 && m_services.macros.Find(m_copied_macro))
    Refused(m_services.macros.Copy(m_copied_macro), kTextPaste);
}

void MacroPage::ShowPasteMenu() {
  // The menu appears only after a copy; its command comes back as kMacroMenuMessage through
  // OnWindowMessage.
  if (m_copied_macro <= 0 || !m_layout) return;
  OpenPopupMenu(*m_layout, kMacroMenuMessage, {{kPasteMacroCommand, Text(kTextPaste)}},
                {kPasteMenuWidth, kPasteMenuCorner});
}

void MacroPage::StartRename() {
  if (!m_list || m_shown_macro <= 0) return;
  // Only opens the in-place editor; the rename happens when the edit ends, in RenameMacro.
  m_list->ShowEdit();
}

void MacroPage::RenameMacro(int row) {
  // The row comes from the notification's lParam and is checked against the list's range.
  if (!m_list || row < 0 || row >= m_list->GetItemCount()) return;
  const int macro_id = static_cast<int>(m_list->GetItemData(row));
  const std::string name = m_list->GetItemText(row);
  // The edited text goes to the library as typed; when it is refused, Refused shows the stored
  // name again.
  Refused(m_services.macros.Rename(macro_id, name), kTextRename, name);
}

void MacroPage::DeleteMacro() {
  if (m_shown_macro <= 0) return;
  if (!ConfirmDelete(m_shown_macro)) return;
  Refused(m_services.macros.Delete(m_shown_macro), kTextDelete);
}

// Keys lose what they do when their macro goes, so that is asked first, naming them.
bool MacroPage::ConfirmDelete(int macro_id) {
  const MacroLibrary::Users users = m_services.macros.UsersOf(macro_id);
  const MacroRow* macro = m_services.macros.Find(macro_id);
  // No question when no key uses the macro or the macro is not found.
  if (users.keys == 0 || !macro) return true;
  std::string profiles;
  for (const std::string& name : users.profiles) {
    // Profiles are joined with ", " in the order UsersOf gives them.
    if (!profiles.empty()) profiles += ", ";
    profiles += DisplayName(name, kProfileNamePrefix);
  }
  const std::string name = ShownName(macro->name);
  // One key and several keys use different texts; with 3 keys the fill values are the name, "3"
  // and the profile list.
  const std::string question =
      users.keys == 1
          ? FillText(Text(kTextMacroKeyQuestion), {name, profiles})
          : FillText(Text(kTextMacroKeysQuestion), {name, std::to_string(users.keys), profiles});
  // Deletion goes ahead only when the yes/no box returns kMessageBoxResultOk.
  return m_dialogs.ShowMessageText(question, Text(kTextDelete), kMessageBoxYesNo) ==
         kMessageBoxResultOk;
}

// --- Playback settings -----------------------------------------------------------------------

DelaySettings MacroPage::TypedDelay() const {
  DelaySettings settings;
  for (int i = 0; i < 3; ++i) {
    // The last checked radio wins; with none checked the type stays DelaySettings' default.
    if (m_delay_radio[i] && m_delay_radio[i]->GetCheck()) settings.type = kDelayRecorded + i;
  }
  // The field is read only for the fixed type; other types store kDefaultDelay.
  settings.fixed_delay = settings.type == kDelayFixed && m_fixed_delay
                             ? text::ParseDecimal(m_fixed_delay->GetEditText())
                             : kDefaultDelay;
  return settings;
}

DelaySettings MacroPage::StoredDelay() const {
  const MacroRow* macro = m_services.macros.Find(m_shown_macro);
  // With no shown macro the default settings are returned.
  return macro ? DelaySettings{macro->delay_type, macro->delay_time} : DelaySettings{};
}

int MacroPage::InsertedKeyDelay() const {
  const DelaySettings delay = StoredDelay();
  // Example: fixed with 250 gives 250, none gives 0, and recorded or any other type gives
  // kDefaultDelay.
  if (delay.type == kDelayNone) return 0;
  return delay.type == kDelayFixed ? delay.fixed_delay : kDefaultDelay;
}

void MacroPage::SavePlayback() {
  if (m_shown_macro <= 0 || !m_play_times) return;
  const DelaySettings delay = TypedDelay();
  // Play times and delay are stored together, so a change to any field or radio writes all of them
  // from what the page shows.
  const MacroLibrary::Result result =
      m_services.macros.SetPlayback(m_shown_macro, text::ParseDecimal(m_play_times->GetEditText()),
                                    delay.type, delay.fixed_delay);
  Refused(result, kTextPlayTimes);
}

// --- Records ---------------------------------------------------------------------------------

void MacroPage::StoreRecords(std::vector<MacroRecordRow> rows, int selected) {
  // The macro's whole record list is replaced; only on success are the rows shown with `selected`.
  const MacroLibrary::Result result = m_services.macros.SetRecords(m_shown_macro, std::move(rows));
  if (result != MacroLibrary::Result::kDone) {
    Refused(result, kTextRecordList);
    return;
  }
  ShowRecords(selected);
}

void MacroPage::MoveRecord(int step) {
  const int selected = m_records ? m_records->GetCurSel() : -1;
  std::vector<MacroRecordRow> rows = m_services.macros.Records(m_shown_macro);
  const int target = selected + step;
  // Example: with 4 records, row 3 selected and step 1, target 4 is out of range and nothing
  // moves.
  if (selected < 0 || target < 0 || target >= static_cast<int>(rows.size())) return;
  std::swap(rows[selected], rows[target]);
  // The selection follows the moved record.
  StoreRecords(std::move(rows), target);
}

void MacroPage::DeleteRecord() {
  const int selected = m_records ? m_records->GetCurSel() : -1;
  std::vector<MacroRecordRow> rows = m_services.macros.Records(m_shown_macro);
  if (selected < 0 || selected >= static_cast<int>(rows.size())) return;
  rows.erase(rows.begin() + selected);
  // The next record takes the deleted one's index and is selected; deleting the last row leaves
  // ShowRecords to clamp the selection.
  StoreRecords(std::move(rows), selected);
}

void MacroPage::InsertRecords(const std::vector<InsertedRecord>& records) {
  if (m_shown_macro <= 0 || records.empty() || !m_records) return;
  std::vector<MacroRecordRow> rows = m_services.macros.Records(m_shown_macro);
  const int selected = m_records->GetCurSel();
  // Example: with 5 records and row 2 selected, the records go in at 3, 4 and onward; with no
  // selection they are appended at the end.
  int at = selected < 0 ? static_cast<int>(rows.size())
                        : std::min(selected + 1, static_cast<int>(rows.size()));
  for (const InsertedRecord& r : records) {
    rows.insert(rows.begin() + at,
                MacroRecordRow{0, m_shown_macro, r.type, 0, r.value, r.delay, r.desc});
    ++at;
  }
  // The last inserted record ends up selected, so a second insert follows it.
  StoreRecords(std::move(rows), at - 1);
}

// The stored records with the delays of the list's rows, one of which the user has just edited
// in place; the rows show the stored records in their order, with a delay's name in the window's
// language, which is not stored.
void MacroPage::SaveListedRecords() {
  if (m_shown_macro <= 0 || !m_records) return;
  std::vector<MacroRecordRow> rows = m_services.macros.Records(m_shown_macro);
  const std::vector<RecordItem*> items = m_records->GetRecordItems();
  // A count mismatch means the rows no longer match the store; the list is rebuilt from the store
  // instead of saved.
  if (rows.size() != items.size()) {
    ShowRecords(m_records->GetCurSel());
    return;
  }
  // Only the delays come from the rows; type, value and description stay as stored.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].delay_time = items[i]->delay;
  StoreRecords(std::move(rows), m_records->GetCurSel());
}

// --- Recording -------------------------------------------------------------------------------

void MacroPage::StartRecording() {
  if (IsRecording() || m_shown_macro <= 0) return;
  // Recording appends to a copy of the stored records, shown in place of the store until
  // StopRecording.
  m_recording = m_services.macros.Records(m_shown_macro);
  m_recorder.Start(StoredDelay());
  ShowRecording(true);
  // Only a result above zero keeps the recording running.
  if (m_services.key_filter.StartRecording(*this) > 0) return;
  // Not a recording that records nothing: the user is told, and the page is as before.
  m_services.key_filter.StopRecording();
  m_recorder.Stop();
  ShowRecording(false);
  Message(CannotRecordText(m_services.key_filter.CheckAccess()), kTextStartRecording);
}

void MacroPage::StopRecording() {
  if (!IsRecording()) return;
  // After the monitor has stopped no key comes any more; those it handed over still count.
  m_services.key_filter.StopRecording();
  TakeRecordedKeys();
  m_recorder.Stop();
  // The copy is moved out and cleared before it is stored, with no record selected; a refusal
  // leaves the stored records shown.
  std::vector<MacroRecordRow> recorded = std::move(m_recording);
  m_recording.clear();
  ShowRecording(false);
  StoreRecords(std::move(recorded), -1);
}

void MacroPage::ShowRecording(bool recording) {
  Show(m_start, !recording);
  Show(m_stop, recording);
  SetText(m_record_label, recording ? kTextRecording : kTextRecordList);
  if (m_record_label) m_record_label->SetTextColor(recording ? kRecordingColour : kWhite);
  // Editing is disabled first, and the list, new and import controls are then disabled as well.
  EnableEditing(!recording);
  // Nothing but the stop button while recording: another macro, or a change of this one,
  // must not come between the keys and the macro they are for.
  for (MControl* control : std::initializer_list<MControl*>{m_list, m_new, m_import})
    Enable(control, !recording);
}

void MacroPage::OnRecordedKey(const FilteredKey& key) {
  {
    // Called off the UI thread by the key filter: the key is queued under the lock, and the posted
    // task takes the queue on the UI thread.
    std::lock_guard lock(m_recorded_lock);
    m_recorded.push_back(key);
  }
  // One post per key; a task that finds the queue already emptied does nothing.
  m_services.ui.Post([this] { TakeRecordedKeys(); });
}

void MacroPage::OnKeyboardGone() {
  // Losing the keyboard ends the recording on the UI thread, which stores what was recorded so
  // far.
  m_services.ui.Post([this] { StopRecording(); });
}

void MacroPage::TakeRecordedKeys() {
  std::vector<FilteredKey> keys;
  {
    std::lock_guard lock(m_recorded_lock);
    // Swapping under the lock leaves an empty queue for the monitor and lets the keys be handled
    // without holding the lock.
    keys.swap(m_recorded);
  }
  // Keys that arrive after the recording has ended are dropped.
  if (!IsRecording() || !m_records) return;
  for (const FilteredKey& key : keys) {
    const int virtual_key = VirtualKeyFromEvdevKey(key.evdev_code);
    // Keys with no virtual-key code are skipped.
    if (virtual_key == 0) continue;
    const std::string name =
        RecordedKeyName(key.evdev_code, virtual_key, m_services.key_names, KeyNaming::kRecording);
    const RecorderStep step = m_recorder.Add({virtual_key, key.pressed, name, key.time});
    // Once a later key's time is known, the recorder can give the previous record's delay; it is
    // written to both the copy and the last list row.
    if (step.previous_delay && !m_recording.empty()) {
      m_recording.back().delay_time = *step.previous_delay;
      m_records->UpdateDelayTime(*step.previous_delay);
    }
    if (step.append) {
      // Fields in the same order as in InsertRecords: id 0, macro, type, 0, value, delay,
      // description.
      m_recording.push_back(
          {0, m_shown_macro, step.append->type, 0, step.append->value, 0, step.append->name});
      m_records->AddString(step.append->name, step.append->type, step.append->value, 0);
    }
  }
}

// --- Export and import -----------------------------------------------------------------------

void MacroPage::ExportMacro() {
  // With no macro shown nullopt is passed; only "nothing selected" and a failed write are
  // reported.
  const ExportResult result = m_services.interchange.ExportMacro(
      m_shown_macro > 0 ? std::optional<int>(m_shown_macro) : std::nullopt);
  if (result == ExportResult::kNothingSelected)
    Message(InterchangeCommands::kNoMacroText, InterchangeCommands::kNoMacroCaption);
  if (result == ExportResult::kWriteFailed) Message(kTextExportFailed, kTextExport);
}

void MacroPage::ImportMacro() {
  const MacroImportOutcome outcome = m_services.interchange.ImportMacro();
  if (outcome.result == ImportResult::kUnreadable) Message(kTextUnreadableFile, kTextImport);
  if (outcome.result == ImportResult::kRefused) Message(kTextImportRefused, kTextImport);
  if (outcome.result == ImportResult::kUnusableName) {
    m_dialogs.ShowMessageText(FillText(Text(kTextUnusableMacroName),
                                       {std::filesystem::path(outcome.path).filename().string(),
                                        Text(NameProblemText(outcome.name_problem))}),
                              Text(kTextImport), kMessageBoxOk);
  }
  // Only a positive id means a macro came in; it is passed to the library's Imported.
  if (outcome.macro_id > 0) m_services.macros.Imported(outcome.macro_id);
}
