// The macro page: the macro list (new, copy and paste, rename in place, delete, import, export),
// the playback settings, the record list with its editing, the insert panel, and recording from
// the keyboard. Every change is stored at once and the key filter refreshed, so a macro assigned
// to a key plays what the page shows.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "interchange/interchange_view.h"
#include "macros/macro_insert_panel.h"
#include "macros/macro_page_jobs.h"
#include "macros/macro_recorder.h"
#include "page/page.h"
#include "vkeyboard/key_filter_monitor.h"

class CArea;
class CImageButton;
class CRadioButton;
class CRecordList;
class DListBox;
class FileDialogs;
class KeyFilter;
class KeyNames;
class MButton;
class MEdit;
class MText;
class PageDialogs;
class PageRequests;
class ProfileStore;
class SharedState;

// What the page works with; each must outlive it.
struct MacroPageServices {
  ProfileStore& store;
  SharedState& state;         // the current profile and layer, for the key filter
  KeyFilter& key_filter;      // refreshed after every change; records through its grab
  FileDialogs& files;         // macro export and import
  const KeyNames& key_names;  // the names of recorded and caught keys
};

class MacroPage final : public Page,
                        public MacroPageJobs,
                        private RecordingProxy,
                        private MacroListView,
                        private NoticeView {
 public:
  // Texts beyond the language file's macro page texts: the messages of the file commands.
  static constexpr int kTextUnreadableFile = 339;
  static constexpr int kTextExportFailed = 340;
  static constexpr int kTextImportRefused = 341;
  static constexpr int kTextCannotRecord = 342;

  // `requests` refreshes the key marks after a macro is deleted.
  MacroPage(const MacroPageServices& services, PageRequests& requests, PageDialogs& dialogs);
  ~MacroPage() override;

  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  // The macro list again from the store.
  void Reload() override { RefreshMacroList(); }
  // A macro another page's import added: listed and selected (a recording ends first, saved).
  void ShowImportedMacro(int macro_id, const std::string& name);
  void Relabel() override;

  // MacroPageJobs (on the window thread).
  void ReloadMacroList() override { RefreshMacroList(); }

  // The window messages the page takes: the macro list menu's command and the window's keys for
  // the key capture field. True when nothing else is to handle the message.
  bool OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // Ends a recording as its stop button does (the records are saved and the keyboard given
  // back); nothing when none runs. For the window going away or the program quitting.
  void StopRecording();
  bool IsRecording() const { return m_recorder.IsRecording(); }

  // The selected macro's id, 0 when none.
  int SelectedMacro() const;

 private:
  void BuildListColumn(MTabLayout& layout);
  void BuildSettings(MTabLayout& layout);
  void BuildRecordColumn(MTabLayout& layout);

  // The macro list.
  void RefreshMacroList();
  void ShowMacro(int macro_id);
  // Nothing shown: no records, empty playback fields, no delay type chosen.
  void ShowNoMacro();
  void NewMacro();
  void CopyMacro();
  void PasteMacro();
  // Adds a copy of the macro under a new name ("<name> - n") and selects it; its id, 0 on failure.
  int DuplicateMacro(int macro_id);
  void ShowPasteMenu();
  void RenameMacro(int row);
  void DeleteMacro();
  void StartRename();
  // Appends the macro, selects it and shows it.
  void AppendMacro(int macro_id, const std::string& stored_name);
  // The first "<base> n" (n = 1 ... 1000) whose shown name no item of the list has.
  std::optional<std::string> UniqueName(const std::string& base) const;

  // Playback settings.
  DelaySettings ChosenDelay() const;
  // The delay after each record of an inserted key: as the delay type gives it.
  int InsertedKeyDelay() const;
  void SavePlayback();
  void OnDelayTypeClicked(UINT id);

  // Records.
  void MoveRecord(int step);
  void DeleteRecord();
  void SaveRecords();
  void InsertRecords(const std::vector<InsertedRecord>& records);

  // Recording.
  void StartRecording();
  void ShowRecording(bool recording);
  void OnRecordedKey(const FilteredKey& key) override;
  void OnKeyboardGone() override;
  // Puts the keys the monitor thread handed over into the record list.
  void TakeRecordedKeys();

  // Export and import.
  void ExportMacro();
  void ImportMacro();
  void AddMacroToList(int macro_id, const std::string& name) override;
  void ShowNotice(int text, int caption) override;

  void RefreshKeyFilter();
  // Every control that acts on the selected macro, enabled or not.
  void EnableEditing(bool enabled);
  void Message(int text, int caption);

  MacroPageServices m_services;
  PageRequests& m_requests;
  PageDialogs& m_dialogs;
  MacroRecorder m_recorder;
  MacroInsertPanel m_insert;
  int m_copied_macro = 0;
  // The macro whose records and settings the page shows (and saves to), 0 for none.
  int m_shown_macro = 0;
  // Keys the monitor thread handed over and the window thread has not taken yet.
  std::mutex m_recorded_lock;
  std::vector<FilteredKey> m_recorded;
  // Tells tasks posted to the window thread whether the page still exists.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);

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
  CImageButton* m_record_buttons[4] = {};  // insert delay, up, down, delete
  MButton* m_save = nullptr;
};
