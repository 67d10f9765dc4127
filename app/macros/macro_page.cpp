// The macro page's controls and handlers. The record list holds the editable copy of the selected
// macro's records; every edit is stored at once (in one transaction) and the key filter refreshed.
#include "macros/macro_page.h"

#include <algorithm>
#include <initializer_list>

#include "QorUI/buttons.h"
#include "QorUI/edit.h"
#include "QorUI/host.h"
#include "QorUI/list_box.h"
#include "QorUI/menu_wnd.h"
#include "QorUI/messages.h"
#include "QorUI/paint_manager.h"
#include "QorUI/panel.h"
#include "QorUI/record_list.h"
#include "QorUI/static_controls.h"
#include "QorUI/text.h"
#include "interchange/interchange_commands.h"
#include "keys/name_rules.h"
#include "language/current_language.h"
#include "macros/macro_page_ids.h"
#include "macros/recorded_keys.h"
#include "page/build_panel.h"
#include "page/list_names.h"
#include "page/page_dialogs.h"
#include "page/page_requests.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"

using namespace page_build;

namespace {

// Text ids for the page's wording, passed to Text and SetText here and in Relabel.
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
constexpr int kTextDelayTypes[] = {317, 318, 319};
constexpr int kTextPlayTimes = 320;
constexpr int kTextStartRecording = 321;
constexpr int kTextStopRecording = 322;
constexpr int kTextRecording = 323;
constexpr int kTextRecordTooltips[] = {325, 326, 327, 312};  // insert delay, up, down, delete
constexpr int kTextSave = 329;
constexpr int kTextEmptyName = 330;
constexpr int kTextKey = 335;
constexpr int kTextDelayColumn = 337;
constexpr int kTextMilliseconds = 338;
constexpr int kTextPressed = 369;
constexpr int kTextReleased = 370;
constexpr int kTextForbiddenName = 621;

// One colour and alpha shared by the list panel, the record panel and the header band.
constexpr COLORREF kPanelColour = 0x555028;
constexpr int kPanelAlpha = 70;
constexpr const char* kDelayGroup = "DELAY_TIME";

// The range SavePlayback clamps the typed play count to: 0 becomes 1 and 150 becomes 99.
constexpr int kMinPlayTimes = 1;
constexpr int kMaxPlayTimes = 99;
// The delay stored and shown when no fixed delay applies.
constexpr int kDefaultDelay = 10;
// UniqueName tries the numbers 1 to this bound and gives up when all are taken.
constexpr int kMaxNameNumber = 1000;
constexpr int kPasteMenuWidth = 160;
constexpr ARGB kRecordingColour = 0xFFFF5050;

// The order must match the delay types: ChosenDelay turns index i into type kDelayRecorded + i,
// and ShowMacro checks radio delay_type - 1.
constexpr UINT kDelayRadioIds[] = {kDelayRecordedRadio, kDelayNoneRadio, kDelayFixedRadio};
// Index i here matches index i of kRecordButtonImages and kTextRecordTooltips.
constexpr UINT kRecordButtonIds[] = {kInsertDelayButton, kMoveUpButton, kMoveDownButton,
                                     kDeleteRecordButton};
constexpr const char* kRecordButtonImages[] = {"btn_record_time.png", "btn_record_up.png",
                                               "btn_record_down.png", "btn_record_del.png"};

// Null-checked because Create may return no control; callers keep the null and every later use
// checks it.
MText* CreateLabel(MTabLayout& layout, UINT id, int text) {
  auto* label = Create<MText>(layout, "MText", id, text);
  if (label) label->SetTextColor(kWhite);
  return label;
}

// `visible` is 0 only for the stop button, which appears while recording.
MButton* CreateButton(MTabLayout& layout, UINT id, int text, int visible = 1) {
  auto* button = Create<MButton>(layout, "MButton", id, text, visible);
  if (button) button->SetImage("btn_apply.png", 4);
  return button;
}

// The list shows and searches display names, never stored names; every list string goes through
// here.
std::string ShownName(const std::string& stored) {
  return DisplayName(stored, kMacroNamePrefix);
}

}  // namespace

MacroPage::MacroPage(const MacroPageServices& services, PageRequests& requests,
                     PageDialogs& dialogs)
    : m_services(services),
      m_requests(requests),
      m_dialogs(dialogs),
      m_insert(services.key_names) {}

MacroPage::~MacroPage() {
  // The monitor thread must not hand a key to a page that is gone.
  if (m_recorder.IsRecording()) m_services.key_filter.StopRecording();
}

// --- Building, layout, texts ------------------------------------------------------------------

void MacroPage::Build(MTabLayout& layout) {
  // Kept for the paste menu, which needs the layout's manager and window.
  m_layout = &layout;
  BuildListColumn(layout);
  BuildSettings(layout);
  m_insert.Build(layout);
  BuildRecordColumn(layout);
  // The page starts with editing off; AppendMacro and RefreshMacroList turn it on once a macro is
  // selected.
  EnableEditing(false);
}

void MacroPage::BuildListColumn(MTabLayout& layout) {
  m_page_label = CreateLabel(layout, kMacroPageLabel, kTextMacroList);
  m_list_back = Create<CArea>(layout, "CArea", kMacroBackground);
  if (m_list_back) m_list_back->SetTransparent(kPanelAlpha, kPanelAlpha, kPanelColour);
  m_list = Create<DListBox>(layout, "DListBox", kMacroList);
  if (m_list) {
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
  m_play_times_label = CreateLabel(layout, kPlayTimesLabel, kTextPlayTimes);
  m_play_times = CreateEditField(layout, kPlayTimesEdit, 2, true);
  for (int i = 0; i < 3; ++i) {
    m_delay_radio[i] =
        Create<CRadioButton>(layout, "CRadioButton", kDelayRadioIds[i], kTextDelayTypes[i]);
    if (!m_delay_radio[i]) continue;
    m_delay_radio[i]->SetGroupName(kDelayGroup);
    m_delay_radio[i]->SetTextColor(kWhite);
  }
  m_fixed_delay = CreateEditField(layout, kFixedDelayEdit, 4, true);
  m_delay_unit = CreateLabel(layout, kFixedDelayUnit, kTextMilliseconds);
}

void MacroPage::BuildRecordColumn(MTabLayout& layout) {
  m_record_label = CreateLabel(layout, kRecordListLabel, kTextRecordList);
  m_record_back = Create<CArea>(layout, "CArea", kRecordBackground);
  if (m_record_back) m_record_back->SetTransparent(kPanelAlpha, kPanelAlpha, kPanelColour);
  m_header_band = Create<CArea>(layout, "CArea", kRecordHeaderBand);
  if (m_header_band) m_header_band->SetTransparent(kPanelAlpha, kPanelAlpha, kPanelColour);
  const UINT header_ids[] = {kRecordKeyHeader, kRecordEventHeader, kRecordDelayHeader};
  const int header_texts[] = {kTextKey, kTextEvent, kTextDelayColumn};
  for (int i = 0; i < 3; ++i) {
    m_headers[i] = CreateLabel(layout, header_ids[i], header_texts[i]);
    if (m_headers[i]) m_headers[i]->SetAlignment(kAlignCenter);
  }
  m_records = Create<CRecordList>(layout, "CRecordList", kRecordList);
  if (m_records) {
    m_records->SetTextColor(kWhite);
    m_records->SetEventWords(Text(kTextPressed), Text(kTextReleased));
  }
  m_start = CreateButton(layout, kStartRecordingButton, kTextStartRecording);
  m_stop = CreateButton(layout, kStopRecordingButton, kTextStopRecording, 0);
  for (int i = 0; i < 4; ++i) {
    m_record_buttons[i] = Create<CImageButton>(layout, "CImageButton", kRecordButtonIds[i]);
    if (!m_record_buttons[i]) continue;
    m_record_buttons[i]->SetImage(kRecordButtonImages[i], 4);
    m_record_buttons[i]->SetTooltip(Text(kTextRecordTooltips[i]));
  }
  // Every edit is stored at once; the save button is kept for its id and takes no place.
  m_save = Create<MButton>(layout, "MButton", kSaveRecordsButton, kTextSave);
  if (m_save) m_save->SetImage("btn_apply.png", 4);
}

// Fixed pixel positions; only the record column follows the client size. With w = 1280 and h = 720
// the record list spans x 750 to 1220 and y 180 to 640.
void MacroPage::Layout(const CRect& client) {
  const int w = client.Width(), h = client.Height();
  Place(m_page_label, CRect(80, 50, 260, 80));
  Place(m_list_back, CRect(80, 80, 320, h - 1));
  Place(m_list, CRect(80, 80, 320, h - 1));
  MButton* row1[] = {m_new, m_delete, m_rename};
  for (int i = 0; i < 3; ++i) Place(row1[i], CRect(350 + 120 * i, 150, 460 + 120 * i, 188));
  // Import and export share the copy button's row: the file commands need a place.
  MButton* row2[] = {m_copy, m_import, m_export};
  for (int i = 0; i < 3; ++i) Place(row2[i], CRect(350 + 120 * i, 195, 460 + 120 * i, 233));
  Place(m_play_times_label, CRect(350, 295, 510, 325));
  Place(m_play_times, CRect(510, 295, 570, 325));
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
  // Start and stop share one rectangle; ShowRecording keeps exactly one of them visible.
  Place(m_start, CRect(w - 310, h - 60, w - 190, h - 22));
  Place(m_stop, CRect(w - 310, h - 60, w - 190, h - 22));
  // Down, up and delete from the right; the insert-delay button takes no place.
  const int order[] = {2, 1, 3};
  // With w = 1280: k = 0 puts down (index 2) at x 1178 to 1198, k = 1 up at 1148 to 1168, and k =
  // 2 delete at 1118 to 1138.
  for (int k = 0; k < 3; ++k)
    Place(m_record_buttons[order[k]], CRect(w - 102 - 30 * k, 120, w - 82 - 30 * k, 140));
}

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
  // The record label keeps showing the recording state across a language change.
  SetText(m_record_label, IsRecording() ? kTextRecording : kTextRecordList);
  const int header_texts[] = {kTextKey, kTextEvent, kTextDelayColumn};
  for (int i = 0; i < 3; ++i) SetText(m_headers[i], header_texts[i]);
  SetText(m_start, kTextStartRecording);
  SetText(m_stop, kTextStopRecording);
  SetText(m_save, kTextSave);
  for (int i = 0; i < 4; ++i) {
    if (m_record_buttons[i]) m_record_buttons[i]->SetTooltip(Text(kTextRecordTooltips[i]));
  }
  if (m_records) m_records->SetEventWords(Text(kTextPressed), Text(kTextReleased));
  m_insert.Relabel();
  if (!m_list) return;
  // Names are re-read from the store and matched by each row's item data; a row whose id the store
  // no longer has keeps its old text.
  std::vector<MacroRow> macros;
  m_services.store.GetMacros(macros);
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    const long id = m_list->GetItemData(row);
    const auto it = std::find_if(macros.begin(), macros.end(),
                                 [id](const MacroRow& m) { return m.macro_id == id; });
    if (it != macros.end()) m_list->ModifyItemString(row, ShownName(it->name).c_str());
  }
}

// --- Notifications ---------------------------------------------------------------------------

bool MacroPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  // The insert panel sees every notification first, and one it handles goes no further.
  if (m_insert.OnNotify(id, code)) return true;
  switch (id) {
    case kMacroList:
      // A right click selects too; the record list always holds the selected macro's records.
      if ((code == kNotifyPressed || code == kNotifyRightClick) && SelectedMacro() != m_shown_macro)
        ShowMacro(SelectedMacro());
      if (code == kNotifyRightClick) ShowPasteMenu();
      if (code == kNotifyEditEnded) RenameMacro(static_cast<int>(lParam));
      // Only the three codes acted on count as handled; the rest pass on.
      return code == kNotifyPressed || code == kNotifyRightClick || code == kNotifyEditEnded;
    case kPlayTimesEdit:
    case kFixedDelayEdit:
      if (code != kNotifyEditEnded) return false;
      SavePlayback();
      return true;
    case kRecordList:
      // A finished cell edit is stored only while a row is selected.
      if (code != kNotifyEditEnded || !m_records || m_records->GetCurSel() < 0) return false;
      SaveRecords();
      return true;
    default:
      break;
  }
  // The rest of the controls react only to a click.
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
      OnDelayTypeClicked(id);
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
    case kSaveRecordsButton:
      SaveRecords();
      return true;
    case kInsertButton:
      // Inserted keys get the delay of the chosen delay type, as InsertedKeyDelay works it out.
      InsertRecords(m_insert.Records(InsertedKeyDelay()));
      return true;
    default:
      return false;
  }
}

bool MacroPage::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Raw input goes to the insert panel. A menu message is always consumed, but only the paste
  // command acts.
  if (msg == WM_INPUT) return m_insert.OnWindowKey(wParam, lParam);
  if (msg != kMacroMenuMessage) return false;
  if (lParam == kPasteMacroCommand) PasteMacro();
  return true;
}

// --- The macro list --------------------------------------------------------------------------

int MacroPage::SelectedMacro() const {
  // Gives 0 when nothing is selected or the row's data is not a positive id; callers treat 0 as
  // "no macro".
  if (!m_list || m_list->GetCurSel() < 0) return 0;
  const long id = m_list->GetCurData();
  return id > 0 ? static_cast<int>(id) : 0;
}

void MacroPage::RefreshMacroList() {
  if (!m_list) return;
  // Stopping first saves any recorded keys to the macro still shown, before m_shown_macro is
  // cleared.
  StopRecording();
  m_list->DeleteAllItems();
  ShowNoMacro();
  // A copied macro is forgotten, so paste is offered only after a new copy.
  m_copied_macro = 0;
  EnableEditing(false);
  std::vector<MacroRow> macros;
  m_services.store.GetMacros(macros);
  for (const MacroRow& macro : macros)
    m_list->AddString(ShownName(macro.name).c_str(), macro.macro_id);
  if (macros.empty()) return;
  m_list->SetCurSel(0);
  EnableEditing(true);
  // The first macro is selected and shown, so the record list never stays empty beside a selected
  // macro.
  ShowMacro(macros.front().macro_id);
}

void MacroPage::ShowNoMacro() {
  if (m_records) m_records->DeleteAllItems();
  m_shown_macro = 0;
  m_insert.Reset();
  if (m_play_times) m_play_times->SetEditText("");
  for (CRadioButton* radio : m_delay_radio) {
    if (radio) radio->SetCheck(0);
  }
  if (m_fixed_delay) m_fixed_delay->SetEditText("");
  // The fixed delay field stays disabled until a macro with a fixed delay is shown.
  Enable(m_fixed_delay, false);
}

void MacroPage::ShowMacro(int macro_id) {
  if (!m_records) return;
  ShowNoMacro();
  MacroRow macro;
  // The page is cleared first: if the read fails, m_shown_macro stays 0 and no later edit can be
  // saved over the wrong macro.
  if (macro_id <= 0 || !m_services.store.GetMacro(macro_id, macro)) return;
  m_shown_macro = macro_id;
  if (m_play_times) m_play_times->SetEditText(std::to_string(macro.play_times));
  // A stored type outside the three known ones shows as recorded, e.g. type 7 checks the first
  // radio.
  const int delay_type = macro.delay_type >= kDelayRecorded && macro.delay_type <= kDelayFixed
                             ? macro.delay_type
                             : kDelayRecorded;
  if (CRadioButton* radio = m_delay_radio[delay_type - 1]) radio->SetCheck(1);
  const bool fixed = delay_type == kDelayFixed;
  Enable(m_fixed_delay, fixed);
  if (m_fixed_delay)
    m_fixed_delay->SetEditText(std::to_string(fixed ? macro.delay_time : kDefaultDelay));
  std::vector<MacroRecordRow> records;
  m_services.store.GetMacroRecords(macro_id, records);
  for (const MacroRecordRow& r : records)
    m_records->AddString(r.desc, r.type, r.value, r.delay_time);
  // A macro is read from its first record.
  m_records->GetScrollVertical()->SetPos(0);
  m_records->UpdateControl(1);
}

// The first "base n" whose shown name is not already in the list, checked against the list rather
// than the store; nullopt once 1 to 1000 are all taken. Callers have checked m_list.
std::optional<std::string> MacroPage::UniqueName(const std::string& base) const {
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    std::string name = base + " " + std::to_string(n);
    if (m_list->FindString(ShownName(name)) < 0) return name;
  }
  return std::nullopt;
}

void MacroPage::AppendMacro(int macro_id, const std::string& stored_name) {
  // The new row is selected and shown, so the next edit goes to the new macro.
  const int row = m_list->AddString(ShownName(stored_name).c_str(), macro_id);
  m_list->SetCurSel(row);
  EnableEditing(true);
  ShowMacro(macro_id);
}

void MacroPage::NewMacro() {
  if (!m_list) return;
  const std::optional<std::string> name = UniqueName(Text(kMacroNamePrefix.text));
  if (!name) return;
  const int macro_id = m_services.store.AddMacro(*name);
  if (macro_id > 0) AppendMacro(macro_id, *name);
}

void MacroPage::CopyMacro() {
  const int macro_id = SelectedMacro();
  if (macro_id <= 0) return;
  // Copy remembers the macro for a later paste and also makes one copy at once.
  m_copied_macro = macro_id;
  DuplicateMacro(macro_id);
}

void MacroPage::PasteMacro() {
  MacroRow macro;
  // Pasting does nothing once the copied macro is no longer stored.
  if (m_copied_macro > 0 && m_services.store.GetMacro(m_copied_macro, macro))
    DuplicateMacro(m_copied_macro);
}

int MacroPage::DuplicateMacro(int macro_id) {
  MacroRow macro;
  if (!m_list || !m_services.store.GetMacro(macro_id, macro)) return 0;
  const std::optional<std::string> name = UniqueName(macro.name + " -");
  if (!name) return 0;
  std::vector<MacroRecordRow> records;
  m_services.store.GetMacroRecords(macro_id, records);
  // The copy and its records together: never a copy missing some of them.
  ProfileStore::Batch batch(m_services.store);
  macro.name = *name;
  // If the batch did not start, `copy` is 0 and nothing is added or shown.
  const int copy = batch.Started() ? m_services.store.AddMacroWithSettings(macro) : 0;
  if (copy <= 0) return 0;
  // Only the owner id changes, so the copy's records keep their order and delays.
  for (MacroRecordRow& record : records) record.macro_id = copy;
  if (!m_services.store.AddMacroRecords(records) || !batch.Commit()) return 0;
  AppendMacro(copy, macro.name);
  return copy;
}

void MacroPage::ShowPasteMenu() {
  // The menu is offered only with something copied and with a window to open it from.
  if (m_copied_macro <= 0 || !m_layout || !m_layout->GetManager() || !Host::Current()) return;
  auto* menu = new MenuWnd(m_layout);
  if (!menu->Create(m_layout->GetManager()->GetPaintWnd(), Host::Current()->GetCursorPos(),
                    kMacroMenuMessage, "img_menu_bk.png", 4, kPasteMenuWidth, BACK_MODE_FRAME)) {
    // A menu that failed to create is freed here.
    delete menu;
    return;
  }
  menu->AddMenu(Text(kTextPaste), kPasteMacroCommand);
  menu->SetMenuPoint();
  menu->ShowWindow(SW_SHOW);
}

void MacroPage::StartRename() {
  if (!m_list || SelectedMacro() <= 0) return;
  m_list->ShowEdit();
}

void MacroPage::RenameMacro(int row) {
  if (!m_list || row < 0 || row >= m_list->GetItemCount()) return;
  const int macro_id = static_cast<int>(m_list->GetItemData(row));
  const std::string name = m_list->GetItemText(row);
  // A forbidden name is refused before an empty one; either way the refusal is shown and the store
  // is not asked.
  const int refusal = ContainsForbiddenName(name) ? kTextForbiddenName
                      : name.empty()              ? kTextEmptyName
                                                  : 0;
  if (refusal == 0 && macro_id > 0 && m_services.store.RenameMacro(macro_id, name)) {
    m_list->ModifyItemString(row, ShownName(name).c_str());
    return;
  }
  // After a refusal or a failed store, the row goes back to the stored name, so the list never
  // shows a name the store does not hold.
  if (refusal != 0) Message(refusal, kTextRename);
  MacroRow stored;
  if (m_services.store.GetMacro(macro_id, stored))
    m_list->ModifyItemString(row, ShownName(stored.name).c_str());
}

void MacroPage::DeleteMacro() {
  const int macro_id = SelectedMacro();
  // The list and page change only once the store has deleted the macro.
  if (macro_id <= 0 || !m_services.store.DeleteMacro(macro_id)) return;
  const int row = m_list->GetCurSel();
  m_list->DeleteItem(row);
  if (m_copied_macro == macro_id) m_copied_macro = 0;
  ShowNoMacro();
  // Keys that played the deleted macro lose it, so the assignment views and the key filter are
  // refreshed.
  m_requests.KeyAssignmentsChanged();
  RefreshKeyFilter();
  if (m_list->GetItemCount() == 0) {
    EnableEditing(false);
    return;
  }
  // The macro now selected is shown: records left from the deleted one must never be saved
  // over it.
  m_list->SetCurSel(std::max(row - 1, 0));
  ShowMacro(SelectedMacro());
}

// --- Playback settings -----------------------------------------------------------------------

DelaySettings MacroPage::ChosenDelay() const {
  DelaySettings settings;
  for (int i = 0; i < 3; ++i) {
    // If several radios read as checked the last wins; if none is checked the type stays at
    // DelaySettings' default.
    if (m_delay_radio[i] && m_delay_radio[i]->GetCheck()) settings.type = kDelayRecorded + i;
  }
  // The field is parsed only for a fixed delay; every other type carries 10.
  settings.fixed_delay = settings.type == kDelayFixed && m_fixed_delay
                             ? text::ParseDecimal(m_fixed_delay->GetEditText())
                             : kDefaultDelay;
  return settings;
}

int MacroPage::InsertedKeyDelay() const {
  // No delay gives 0, a fixed delay typed as 50 gives 50, and a recorded delay gives 10.
  const DelaySettings delay = ChosenDelay();
  if (delay.type == kDelayNone) return 0;
  return delay.type == kDelayFixed ? delay.fixed_delay : kDefaultDelay;
}

void MacroPage::OnDelayTypeClicked(UINT id) {
  // The field is enabled before saving, so the saved type and the field's state agree.
  Enable(m_fixed_delay, id == kDelayFixedRadio);
  SavePlayback();
}

void MacroPage::SavePlayback() {
  MacroRow macro;
  macro.macro_id = m_shown_macro;
  // With no macro shown nothing is stored.
  if (macro.macro_id <= 0 || !m_play_times) return;
  const int typed = text::ParseDecimal(m_play_times->GetEditText());
  macro.play_times = std::clamp(typed, kMinPlayTimes, kMaxPlayTimes);
  // The field is rewritten only when clamping changed the value, e.g. a typed 150 shows as 99.
  if (macro.play_times != typed) m_play_times->SetEditText(std::to_string(macro.play_times));
  const DelaySettings delay = ChosenDelay();
  macro.delay_type = delay.type;
  macro.delay_time = delay.fixed_delay;
  m_services.store.UpdateMacroPlayback(macro);
  RefreshKeyFilter();
}

// --- Records ---------------------------------------------------------------------------------

void MacroPage::MoveRecord(int step) {
  if (!m_records) return;
  const int selected = m_records->GetCurSel();
  // Nothing happens with no selection or when moving the first row up.
  if (selected < 0 || (step < 0 && selected == 0)) return;
  m_records->SwapItem(selected, selected + step);
  m_records->SetCurSel(selected + step);
  m_records->UpdateControl(1);
  SaveRecords();
}

void MacroPage::DeleteRecord() {
  if (!m_records) return;
  const int selected = m_records->GetCurSel();
  if (selected < 0) return;
  m_records->DeleteItem(selected);
  // The selection stays at the same index, so the row that followed the deleted one is now
  // selected.
  m_records->SetCurSel(selected);
  SaveRecords();
}

void MacroPage::InsertRecords(const std::vector<InsertedRecord>& records) {
  if (!m_records || m_shown_macro <= 0 || records.empty()) return;
  const int selected = m_records->GetCurSel();
  // Inserts after the selected row, or at the end with none. Each insert returns its index, so
  // with row 2 selected three records land at 3, 4 and 5 and row 5 ends selected.
  int at = selected < 0 ? m_records->GetItemCount() : selected + 1;
  for (const InsertedRecord& r : records)
    at = m_records->InsertString(at, r.desc, r.type, r.value, r.delay) + 1;
  m_records->SetCurSel(at - 1);
  SaveRecords();
}

void MacroPage::SaveRecords() {
  const int macro_id = m_shown_macro;
  if (macro_id <= 0 || !m_records) return;
  std::vector<MacroRecordRow> rows;
  // Rows are built in the list's shown order, so record_index is the position on screen; the first
  // field is always 0.
  const std::vector<RecordItem*> items = m_records->GetRecordItems();
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RecordItem& item = *items[i];
    rows.push_back(
        {0, macro_id, item.event_type, static_cast<int>(i), item.value, item.delay, item.text});
  }
  // The whole record set is replaced in one store call and the key filter is rebuilt, so keys play
  // the edited records.
  m_services.store.ReplaceMacroRecords(macro_id, rows);
  RefreshKeyFilter();
}

// --- Recording -------------------------------------------------------------------------------

void MacroPage::StartRecording() {
  // Recording needs a shown macro, since the keys are stored into it.
  if (IsRecording() || m_shown_macro <= 0) return;
  ShowRecording(true);
  m_recorder.Start(ChosenDelay());
  // A result above 0 means the monitor started; any other result undoes the start.
  if (m_services.key_filter.StartRecording(*this) > 0) return;
  // Not a recording that records nothing: the user is told, and the page is as before.
  m_services.key_filter.StopRecording();
  m_recorder.Stop();
  ShowRecording(false);
  Message(kTextCannotRecord, kTextStartRecording);
}

void MacroPage::StopRecording() {
  if (!IsRecording()) return;
  // After the monitor has stopped no key comes any more; those it handed over still count.
  m_services.key_filter.StopRecording();
  // Keys the monitor queued before it stopped are still taken, then the whole list is saved.
  TakeRecordedKeys();
  m_recorder.Stop();
  ShowRecording(false);
  SaveRecords();
}

void MacroPage::ShowRecording(bool recording) {
  Show(m_start, !recording);
  Show(m_stop, recording);
  SetText(m_record_label, recording ? kTextRecording : kTextRecordList);
  if (m_record_label) m_record_label->SetTextColor(recording ? kRecordingColour : kWhite);
  EnableEditing(!recording);
  // Nothing but the stop button while recording: another macro, or a change of this one,
  // must not come between the keys and the macro they are for.
  for (MControl* control : std::initializer_list<MControl*>{m_list, m_new, m_import})
    Enable(control, !recording);
}

// Runs on the monitor thread: the key is only queued under the lock. The UI thread takes the queue
// in a posted task, and the weak pointer makes that task do nothing once the page is gone.
void MacroPage::OnRecordedKey(const FilteredKey& key) {
  {
    std::lock_guard lock(m_recorded_lock);
    m_recorded.push_back(key);
  }
  if (Host* host = Host::Current()) {
    host->Post([this, alive = std::weak_ptr<int>(m_alive)] {
      // One task is posted per key; a later task may find the queue already emptied and add
      // nothing.
      if (alive.lock()) TakeRecordedKeys();
    });
  }
}

void MacroPage::OnKeyboardGone() {
  // The stop runs on the UI thread, like every other change of the record list.
  if (Host* host = Host::Current()) {
    host->Post([this, alive = std::weak_ptr<int>(m_alive)] {
      if (alive.lock()) StopRecording();
    });
  }
}

void MacroPage::TakeRecordedKeys() {
  std::vector<FilteredKey> keys;
  {
    std::lock_guard lock(m_recorded_lock);
    // Swapping empties the queue in one step and keeps the lock held only briefly.
    keys.swap(m_recorded);
  }
  if (!m_records) return;
  for (const FilteredKey& key : keys) {
    const int virtual_key = VirtualKeyFromEvdevKey(key.evdev_code);
    // Keys with no virtual key are dropped.
    if (virtual_key == 0) continue;
    const std::string name =
        RecordedKeyName(key.evdev_code, virtual_key, m_services.key_names, KeyNaming::kRecording);
    const RecorderStep step = m_recorder.Add({virtual_key, key.pressed, name, key.time});
    // The recorder may give the previous record's delay, which updates a row already shown, and a
    // row to append, whose delay starts at 0.
    if (step.previous_delay) m_records->UpdateDelayTime(*step.previous_delay);
    if (step.append)
      m_records->AddString(step.append->name, step.append->type, step.append->value, 0);
  }
}

// --- Export and import -----------------------------------------------------------------------

namespace {
// A macro file carries no profile: the macro commands never add one.
class NoProfileList final : public ProfileListView {
  // Left empty, since macro commands never add a profile.
  void AddProfileToList(int, const std::string&) override {}
  void ShowProfile(int) override {}
};
}  // namespace

void MacroPage::ExportMacro() {
  NoProfileList no_profiles;
  // The page serves as two of the views the commands report to, and NoProfileList as the profile
  // list.
  InterchangeCommands commands(m_services.store, {m_services.files, *this, no_profiles, *this},
                               CurrentLanguage());
  const int macro_id = SelectedMacro();
  // With no macro selected the command gets nullopt.
  const ExportResult result =
      commands.ExportMacro(macro_id > 0 ? std::optional<int>(macro_id) : std::nullopt);
  // Only a failed write is reported.
  if (result == ExportResult::kWriteFailed) Message(kTextExportFailed, kTextExport);
}

void MacroPage::ImportMacro() {
  NoProfileList no_profiles;
  InterchangeCommands commands(m_services.store, {m_services.files, *this, no_profiles, *this},
                               CurrentLanguage());
  const ImportResult result = commands.ImportMacro();
  // A refused import and an unreadable file each get their own message; other results show none
  // here.
  if (result == ImportResult::kUnreadable) Message(kTextUnreadableFile, kTextImport);
  if (result == ImportResult::kRefused) Message(kTextImportRefused, kTextImport);
}

void MacroPage::ShowImportedMacro(int macro_id, const std::string& name) {
  // Any recording is stopped first, so its keys are saved to the macro being recorded before the
  // imported one is selected.
  StopRecording();
  AddMacroToList(macro_id, name);
}

void MacroPage::AddMacroToList(int macro_id, const std::string& name) {
  if (m_list) AppendMacro(macro_id, name);
}

void MacroPage::ShowNotice(int text, int caption) {
  Message(text, caption);
}

// --- Helpers ---------------------------------------------------------------------------------

void MacroPage::RefreshKeyFilter() {
  // The filter is rebuilt for the current profile and layer, so keys assigned to macros play the
  // stored settings.
  m_services.key_filter.Refresh(m_services.store, m_services.state.CurrentProfile(),
                                m_services.state.CurrentLayer());
}

void MacroPage::EnableEditing(bool enabled) {
  // The macro list, new, import and the insert-delay button are left out, so a macro can still be
  // created or chosen while nothing is selected.
  for (MControl* control : std::initializer_list<MControl*>{
           m_delete, m_rename, m_copy, m_export, m_play_times, m_delay_radio[0], m_delay_radio[1],
           m_delay_radio[2], m_records, m_start, m_record_buttons[1], m_record_buttons[2],
           m_record_buttons[3], m_save}) {
    Enable(control, enabled);
  }
  // The fixed delay field is enabled only when editing is on and the fixed radio is checked.
  const bool fixed = m_delay_radio[2] && m_delay_radio[2]->GetCheck();
  Enable(m_fixed_delay, enabled && fixed);
  m_insert.SetEnabled(enabled);
}

void MacroPage::Message(int text, int caption) {
  m_dialogs.ShowMessageBox(text, caption, kMessageBoxOk);
}
