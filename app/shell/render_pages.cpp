// The page pictures: a table of named states, each set up on a new window.
#include "shell/render_pages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "QorUI/controls.h"
#include "QorUI/headless_host.h"
#include "QorUI/manager.h"
#include "language/current_language.h"
#include "language/language_text.h"
#include "macros/macro_page.h"
#include "macros/macro_page_ids.h"
#include "macros/macro_page_jobs.h"
#include "page/page_dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/file_io.h"
#include "platform/key_event_source.h"
#include "platform/key_names.h"
#include "platform/settings_file.h"
#include "platform/shell_open.h"
#include "shell/configuration.h"
#include "shell/dialogs/close_window_tip_dlg.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/dialogs/wait_dlg.h"
#include "shell/key_page_states.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/frame_ids.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/offline_key_services.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "shell/settings_actions.h"
#include "shell/shell_texts.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vhidev.h"

namespace {

struct Language {
  int id;
  const char* suffix;
};
constexpr Language kLanguages[] = {{kLanguageEnglish, "en"}, {kLanguageChinese, "zh"}};

// A window that is only looked at: settings read as never stored (and are
// never created), links and jobs go nowhere.
class NoSettings final : public SettingsBackend {
 public:
  SettingsReadStatus Read(std::string&) override { return SettingsReadStatus::kMissing; }
  bool Create() override { return false; }
  bool Write(std::string_view) override { return false; }
};
class Offline final : public ShellOpen,
                      public WorkerJobSink,
                      public FrameActions,
                      public SettingsActions,
                      public FileDialogs {
 public:
  bool OpenUri(const std::string&) override { return false; }
  void EnqueueJob(JobCode) override {}
  void OnCloseRequest() override {}
  void Relabel() override {}
  bool SetLanguage(int) override { return false; }
  bool IsAutostartEnabled() const override { return false; }
  bool SetAutostart(bool) override { return false; }
  void ResetKeyAssignments() override {}
  bool RestoreFactorySettings() override { return false; }
  std::string SettingsPath() const override { return {}; }
  std::string AutostartPath() const override { return {}; }
  std::string CurrentVersion(UpdateTarget) const override { return {}; }
  std::string LatestVersion(UpdateTarget) const override { return {}; }
  std::optional<std::string> ChooseSaveFile(const FileDialogFilter&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogFilter&) override { return {}; }
};

class NoFilters final : public DeviceFilterSink {
 public:
  void AddDeviceFilter(int, int, const std::string&, int, int, const std::string&) override {}
};

// The simulator offers one keyboard of every configured model; commands go
// to the start-up model.
void ConnectSimulated(KeyboardDlg& dlg, const Configuration& config) {
  dlg.ResetDeviceStatus();
  for (const KeyboardModel& model : config.models) dlg.SetDevicePresent(model.device_type);
  dlg.ShowConnected();
}

std::function<void(KeyboardDlg&, const Configuration&)> ConnectedOn(int tab) {
  return [tab](KeyboardDlg& dlg, const Configuration& config) {
    ConnectSimulated(dlg, config);
    dlg.SelectTab(tab);
  };
}

std::string Text(int number) {
  return LoadText(kTextSection, number);
}

// A message box of two language texts over the window.
std::function<std::unique_ptr<MDialog>(KeyboardDlg&, Settings&)> MessageBox(int caption, int text,
                                                                            int type) {
  return [caption, text, type](KeyboardDlg& dlg, Settings&) -> std::unique_ptr<MDialog> {
    auto box = std::make_unique<CUIMessageBox>(Text(caption), Text(text), type);
    if (!box->CreateOver(dlg.GetSafeHwnd())) return nullptr;
    return box;
  };
}

std::unique_ptr<MDialog> WaitDialog(KeyboardDlg& dlg, Settings&) {
  auto wait = std::make_unique<WaitDlg>();
  if (!wait->CreateOver(dlg)) return nullptr;
  return wait;
}

std::unique_ptr<MDialog> CloseDialog(KeyboardDlg& dlg, Settings& settings) {
  auto close = std::make_unique<CloseWindowTipDlg>(settings);
  if (!close->CreateOver(dlg.GetSafeHwnd())) return nullptr;
  return close;
}

// The main window's picture with every window shown over it (menus, tips,
// dialogs) drawn where it stands, in the order they were created.
Canvas Composed(HeadlessHost& host, KeyboardDlg& dlg) {
  Canvas picture = host.Window(dlg.GetSafeHwnd())->Screen().Clone();
  std::vector<HWND> over;
  for (MWindow* window : Manager::GetWnds()) {
    const HWND hwnd = window->GetSafeHwnd();
    const HeadlessWindow* shown = host.Window(hwnd);
    if (hwnd != dlg.GetSafeHwnd() && shown && shown->IsVisible()) over.push_back(hwnd);
  }
  std::sort(over.begin(), over.end());
  for (HWND hwnd : over) {
    const HeadlessWindow* window = host.Window(hwnd);
    const CPoint at = window->GetWindowRect().TopLeft() - dlg.GetWindowRect().TopLeft();
    picture.DrawCanvas(window->Screen(), window->Screen().Bounds(), at, BlendMode::kOver);
  }
  return picture;
}

bool RenderOne(HeadlessHost& host, const RenderState& state, const std::string& path,
               const std::string& db_folder, std::ostream& err) {
  NoSettings no_settings;
  Settings settings(no_settings);
  Offline offline;
  SharedState shared;
  shared.SetDeviceType(kStartupDeviceType);
  OfflineKeyServices keys(shared);
  const std::unique_ptr<KeyNames> key_names = MakeLayoutKeyNames();
  MacroPageServices macro_page{keys.Services().store, shared, keys.Services().key_filter, offline,
                               *key_names};
  KeyboardDlg dlg(
      {shared, settings, offline, offline, offline, offline, keys.Services(), macro_page});
  if (!dlg.CreateMainWindow()) {
    err << "cannot build the main window for " << path << "\n";
    return false;
  }
  Configuration config;
  NoFilters no_filters;
  LoadConfiguration(GetModuleDirectory(), config, no_filters, dlg.DeviceList(), nullptr);
  dlg.SetProductStrings(config.product);
  keys.LoadModel(dlg, config.models, db_folder);
  if (state.seed) state.seed(keys.Services().store);
  // Shown first, so that a popup a state opens stays open.
  dlg.ShowWindow(SW_SHOW);
  host.Pump();
  state.setup(dlg, config);
  host.Pump();
  std::unique_ptr<MDialog> dialog = state.dialog ? state.dialog(dlg, settings) : nullptr;
  if (dialog) dialog->ShowWindow(SW_SHOW);
  host.Pump();
  std::unique_ptr<MWindow> key_window = state.key_page ? state.key_page(dlg, keys, host) : nullptr;
  host.Pump();
  const bool saved = Composed(host, dlg).SavePng(path);
  if (!saved) err << "cannot write " << path << "\n";
  key_window.reset();
  if (dialog) dialog->DestroyWindow();
  dlg.DestroyWindow();
  host.Pump();
  return saved;
}

// Three macros; the first types "Quick macro test 42" in 40 records. One name is stored in the
// other language, so that the pictures show the default-name rule.
void SeedMacros(ProfileStore& store) {
  MacroRow typed;
  typed.name = "Macro 1";
  typed.play_times = 1;
  typed.delay_type = 1;
  const int macro_id = store.AddMacroWithSettings(typed);
  std::vector<MacroRecordRow> records;
  const auto add = [&](const std::string& name, int virtual_key) {
    for (int type : {2, 3}) {
      const int index = static_cast<int>(records.size());
      records.push_back({0, macro_id, type, index, virtual_key, 60 + index * 37 % 90, name});
    }
  };
  records.push_back({0, macro_id, 2, 0, 160, 45, "Shift"});
  add("Q", 'Q');
  records.push_back({0, macro_id, 3, 3, 160, 70, "Shift"});
  for (char c : std::string("uick macro test 42")) {
    const bool space = c == ' ';
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    add(space ? "Space" : std::string(1, upper), space ? 32 : upper);
  }
  store.AddMacroRecords(records);
  store.AddMacro("Jump");
  store.AddMacro("\xE5\xAE\x8F 2");  // the Chinese default name
}

// The macro page of a connected keyboard, its list read from the database.
void ShowMacroPage(KeyboardDlg& dlg, const Configuration& config) {
  ConnectSimulated(dlg, config);
  dlg.SelectTab(kTabIndexMacros);
  dlg.MacroJobs().ReloadMacroList();
}

void ShowRecording(KeyboardDlg& dlg, const Configuration& config) {
  ShowMacroPage(dlg, config);
  dlg.OnMessage(kStartRecordingButton, kNotifyClicked, 0, 0);
}

// A copy made, and the menu that pastes another opened on the list.
void ShowPasteMenu(KeyboardDlg& dlg, const Configuration& config) {
  ShowMacroPage(dlg, config);
  dlg.OnMessage(kCopyMacroButton, kNotifyClicked, 0, 0);
  auto* host = static_cast<HeadlessHost*>(Host::Current());
  host->Pump();
  // On the copy, the list's fourth row.
  host->RightClick(dlg.GetSafeHwnd(), CPoint(200, 80 + 32 * 3 + 16));
}

}  // namespace

const std::vector<RenderState>& RenderStates() {
  static const std::vector<RenderState> states = {
      {"home-not-connected",
       [](KeyboardDlg& dlg, const Configuration&) { dlg.ShowNotConnected(); }},
      {"home-connected", ConnectedOn(kTabIndexHome)},
      // A start without access to /dev/uinput, as --simulate on a machine without it.
      {"home-remapping-off",
       [](KeyboardDlg& dlg, const Configuration& config) {
         ConnectedOn(kTabIndexHome)(dlg, config);
         dlg.ShowRemappingOff(true);
       }},
      {"key-page", ConnectedOn(kTabIndexKeys)},
      {"key-page-key-menu", ConnectedOn(kTabIndexKeys), nullptr, KeyMenuOpen},
      {"key-page-tips", ConnectedOn(kTabIndexKeys), nullptr, AssignedKeysWithTip},
      {"key-page-custom-macro", ConnectedOn(kTabIndexKeys), nullptr, CustomKeyMacro},
      {"key-page-custom-shortcut", ConnectedOn(kTabIndexKeys), nullptr, CustomKeyShortcut},
      {"macro-page", ShowMacroPage, nullptr, nullptr, SeedMacros},
      {"macro-page-empty", ShowMacroPage},
      {"macro-page-recording", ShowRecording, nullptr, nullptr, SeedMacros},
      {"macro-page-paste-menu", ShowPasteMenu, nullptr, nullptr, SeedMacros},
      {"lighting-page", ConnectedOn(kTabIndexLighting)},
      {"settings-page", ConnectedOn(kTabIndexSettings)},
      {"message-box", ConnectedOn(kTabIndexHome),
       MessageBox(kTextUpdateCaption, kTextChecksumMismatch, kMessageBoxOk)},
      {"question-box", ConnectedOn(kTabIndexSettings), MessageBox(166, 165, kMessageBoxYesNo)},
      {"wait-dialog", ConnectedOn(kTabIndexLighting), WaitDialog},
      {"close-dialog", ConnectedOn(kTabIndexKeys), CloseDialog},
  };
  return states;
}

int RenderPages(const std::string& dir, std::ostream& err) {
  if (!EnsureDirectory(dir)) {
    err << "cannot create the folder " << dir << "\n";
    return 1;
  }
  const std::string folder = dir.back() == '/' ? dir : dir + "/";
  // Each picture starts from a new database, removed afterwards.
  const std::string db_folder = folder + ".render-data/";
  LoadDeviceName(GetModuleDirectory());
  auto owned = std::make_unique<HeadlessHost>();
  HeadlessHost& host = *owned;
  Host::Install(std::move(owned));
  Manager::InitGdiplus();
  RegisterControls();
  const int language_before = CurrentLanguage();
  bool all_saved = true;
  for (const Language& language : kLanguages) {
    SetCurrentLanguage(language.id);
    for (const RenderState& state : RenderStates()) {
      char name[128];
      std::snprintf(name, sizeof name, "%s-%s.png", state.name, language.suffix);
      const std::string path = folder + name;
      EnsureDirectory(db_folder + "db");
      all_saved = RenderOne(host, state, path, db_folder, err) && all_saved;
      std::error_code ignored;
      std::filesystem::remove_all(db_folder, ignored);
    }
  }
  SetCurrentLanguage(language_before);
  Manager::UnInitGdiplus();
  Host::Install(nullptr);
  return all_saved ? 0 : 1;
}
