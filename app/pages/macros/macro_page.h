// The macro page: the macro list (new, copy and paste, rename in place, delete, import, export),
// the playback settings, the record list with its editing, the insert panel, and recording from
// the keyboard. It is a view over the macro library: it shows the library's macros and the
// selected macro's stored records and settings, and every edit is a library call. Only a
// recording in progress is the page's own until it ends, when it is stored whole.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "macros/macro_library.h"
#include "macros/macro_recorder.h"
#include "page/page.h"
#include "pages/macros/macro_insert_panel.h"
#include "vkeyboard/key_filter_monitor.h"

class CArea;
class CRadioButton;
class CRecordList;
class DListBox;
class InterchangeCommands;
class KeyFilter;
class KeyNames;
class MButton;
class MControl;
class MEdit;
class MText;
class PageDialogs;
class UiTasks;

// What the page works with; each must outlive it.
struct MacroPageServices {
  MacroLibrary& macros;
  KeyFilter& key_filter;             // records through its grab
  InterchangeCommands& interchange;  // macro export and import
  const KeyNames& key_names;         // the names of recorded and caught keys
  UiTasks& ui;                       // where the recorded keys are taken up
};

class MacroPage final : public Page, private MacroLibrary::Listener, private RecordingProxy {
 public:
  // Texts beyond the language file's macro page texts: the messages of the file commands.
  static constexpr int kTextUnreadableFile = 339;
  static constexpr int kTextExportFailed = 340;
  static constexpr int kTextImportRefused = 341;
  static constexpr int kTextCannotRecord = 342;

  MacroPage(const MacroPageServices& services, PageDialogs& dialogs);
  ~MacroPage() override;

  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  // The macro list menu's command and the window's keys for the key capture field.
  bool OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Relabel() override;

  // Ends a recording as its stop button does (the records are saved and the keyboard given
  // back); nothing when none runs. For the window going away or the program quitting.
  void StopRecording();
  bool IsRecording() const { return m_recorder.IsRecording(); }

  // The selected macro's id, 0 when none.
  int SelectedMacro() const { return m_shown_macro; }

 private:
  void BuildListColumn(MTabLayout& layout);
  void BuildSettings(MTabLayout& layout);
  void BuildRecordColumn(MTabLayout& layout);

  // MacroLibrary::Listener.
  void OnMacrosChanged(unsigned changes, int macro_id) override;

  // What the library holds, on the controls.
  void ShowMacros(int select);
  void ShowMacro(int macro_id);
  void ShowPlayback(const MacroRow* macro);
  // The stored records, `selected` selected (-1 for none).
  void ShowRecords(int selected);
  // Every control that acts on the selected macro, enabled or not.
  void EnableEditing(bool enabled);

  // The macro list.
  void OnMacroChosen();
  void NewMacro();
  void CopyMacro();
  void PasteMacro();
  void ShowPasteMenu();
  void RenameMacro(int row);
  void DeleteMacro();
  // True when the macro may go: no key plays it, or the user said yes.
  bool ConfirmDelete(int macro_id);
  void StartRename();

  // Playback settings: as the controls hold them, to be saved, and as the library stores them,
  // for recording and inserting.
  DelaySettings TypedDelay() const;
  DelaySettings StoredDelay() const;
  // The delay after each record of an inserted key: as the delay type gives it.
  int InsertedKeyDelay() const;
  void SavePlayback();

  // Records.
  void MoveRecord(int step);
  void DeleteRecord();
  // The record list's rows, an in-place edit included, stored.
  void SaveListedRecords();
  void InsertRecords(const std::vector<InsertedRecord>& records);
  void StoreRecords(std::vector<MacroRecordRow> rows, int selected);

  // Recording.
  void StartRecording();
  void ShowRecording(bool recording);
  void OnRecordedKey(const FilteredKey& key) override;
  void OnKeyboardGone() override;
  // Puts the keys the monitor thread handed over into the recording.
  void TakeRecordedKeys();

  // Export and import.
  void ExportMacro();
  void ImportMacro();

  // A refusal of the library: told, and the page shows what is stored.
  // `name`: the name a rename was given, which a kBadName refusal explains.
  void Refused(MacroLibrary::Result result, int caption, std::string_view name = {});
  void Message(int text, int caption);

  MacroPageServices m_services;
  PageDialogs& m_dialogs;
  MacroRecorder m_recorder;
  MacroInsertPanel m_insert;
  int m_copied_macro = 0;
  // The macro whose records and settings the page shows, 0 for none.
  int m_shown_macro = 0;
  // The shown macro's records while a recording adds to them; stored when it ends.
  std::vector<MacroRecordRow> m_recording;
  // Keys the monitor thread handed over and the UI thread has not taken yet.
  std::mutex m_recorded_lock;
  std::vector<FilteredKey> m_recorded;

  // Owned by the page's layout.
  MTabLayout* m_layout = nullptr;
  CArea* m_list_back = nullptr;
  MText* m_page_label = nullptr;
  DListBox* m_list = nullptr;
  MButton* m_new = nullptr;
  MButton* m_delete = nullptr;
  MButton* m_rename = nullptr;
  MButton* m_copy = nullptr;
  MButton* m_import = nullptr;
  MButton* m_export = nullptr;
  MText* m_play_times_label = nullptr;
  MEdit* m_play_times = nullptr;
  CRadioButton* m_delay_radio[3] = {};
  MEdit* m_fixed_delay = nullptr;
  MText* m_delay_unit = nullptr;
  MText* m_record_label = nullptr;
  CArea* m_record_back = nullptr;
  CArea* m_header_band = nullptr;
  MText* m_headers[3] = {};
  CRecordList* m_records = nullptr;
  MButton* m_start = nullptr;
  MButton* m_stop = nullptr;
  MButton* m_record_buttons[3] = {};  // up, down, delete
};
