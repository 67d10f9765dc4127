// The key page's speed on the real main window (headless host), a real profile database and the
// real key filter on a scripted key source:
//   BM_PickerClickToFilterTable  a press on the function picker until the key filter holds the
//                                new table (store write, marks and tip included); goal < 2 ms
//   BM_RefreshKeyMarks104        the marks and tips of a profile with 104 assigned keys; < 4 ms
//   BM_ProfileSwitch104          a click on the profile list until the filter holds the table of
//                                a profile with 104 assignments; goal < 5 ms
// Each iteration is one user action, timed on the window thread from the input event until its
// handler returns (the filter then holds the new table); the repaint that follows is timed
// separately (..._Painted). Wall time of the window thread, so other threads' work (the
// toolkit's helpers, the key filter's monitor) is not counted unless the window waits for it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "QorUI/controls.h"
#include "QorUI/headless_host.h"
#include "QorUI/key_func_control.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/manager.h"
#include "language/current_language.h"
#include "pages/keys/key_page_ids.h"
#include "pages/settings/settings_actions.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/settings_file.h"
#include "platform/shell_open.h"
#include "shell/configuration.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/offline_window.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "support/page_fakes.h"
#include "support/session_rig.h"

#undef KEY_INFO

namespace {

// The window on the key tab of the start-up model, its database new.
struct Window {
  Window() {
    auto owned = std::make_unique<HeadlessHost>();
    host = owned.get();
    Host::Install(std::move(owned));
    Manager::InitGdiplus();
    RegisterControls();
    LoadDeviceName(GetModuleDirectory());
    SetCurrentLanguage(kLanguageEnglish);
    if (!EnsureDirectory(keys.DataDir() + "db")) std::abort();
    state.SetDeviceType(kStartupDeviceType);
    dlg = std::make_unique<KeyboardDlg>(
        KeyboardDlgServices{state, settings, offline, offline, offline, offline, keys.ui,
                            keys.key_page, keys.macro_page, keys.light_page});
    dlg->CreateMainWindow();
    NoDeviceFilters no_filters;
    LoadConfiguration(Manager::GetProgramFolder(), config, no_filters, dlg->DeviceList(), nullptr);
    keys.LoadModel(*dlg, config.models, kStartupDeviceType);
    dlg->ResetDeviceStatus();
    dlg->ShowConnected();
    dlg->ShowWindow(SW_SHOW);
    host->Pump();
  }
  ~Window() {
    keys.filter.StopAndClear();
    dlg.reset();
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
  }

  KeyboardCtrl& Picture() { return *dynamic_cast<KeyboardCtrl*>(dlg->GetControl(kKeyPicture)); }
  KeyFuncControl& Picker() { return *dynamic_cast<KeyFuncControl*>(dlg->GetControl(kKeyPicker)); }
  DListBox& List() { return *dynamic_cast<DListBox*>(dlg->GetControl(kProfileList)); }
  HWND Hwnd() const { return dlg->GetSafeHwnd(); }

  // Every key of the picture assigned on `profile`.
  void AssignEveryKey(int profile) {
    for (const KEY_INFO* key : Picture().GetKeyItems()) {
      KeyAssignmentRow row;
      row.profile = profile;
      row.key_code = static_cast<int>(key->key_value);
      row.macro_type = 2;
      row.macro_value = 234;
      row.macro_desc = "Volume up";
      if (keys.store.SaveKeyAssignment(row) == 0) std::abort();
    }
    keys.profiles.AssignmentsChanged();
  }
  CPoint PickerPoint(int item_data) {
    for (int i = 0; i < Picker().GetItemCount(); ++i) {
      if (Picker().GetItem(i)->item_data != item_data) continue;
      CRect rect = Picker().GetItem(i)->rect;
      rect.OffsetRect(Picker().GetRect().TopLeft());
      return rect.CenterPoint();
    }
    return {};
  }

  HeadlessHost* host = nullptr;
  SharedState state;
  NoSettings no_settings;
  Settings settings{no_settings};
  OfflineWindowServices offline;
  SessionRig keys{state, settings, offline};
  Configuration config;
  std::unique_ptr<KeyboardDlg> dlg;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A mouse message to the window; with `painted`, the host also paints what it changed (the
// host's own delivery, which pumps afterwards).
void Deliver(Window& w, UINT msg, WPARAM flags, CPoint at, bool painted) {
  if (painted) {
    w.host->Send(w.Hwnd(), msg, flags, LParamFromPoint(at));
  } else {
    w.dlg->SendMessageW(msg, flags, LParamFromPoint(at));
  }
}

// Presses on two picker items in turn, so every press changes the assignment.
void PickerClick(benchmark::State& bench, bool painted) {
  Window w;
  const CRect key = w.Picture().GetKeyWindowRect(*w.Picture().GetKeyItems()[30]);
  w.host->Click(w.Hwnd(), key.CenterPoint());
  const CPoint items[] = {w.PickerPoint(234), w.PickerPoint(233)};
  int n = 0;
  for (auto _ : bench) {
    const CPoint at = items[n++ % 2];
    w.host->MouseMove(w.Hwnd(), at);
    const auto start = std::chrono::steady_clock::now();
    Deliver(w, WM_LBUTTONDOWN, MK_LBUTTON, at, painted);
    bench.SetIterationTime(Seconds(start));
    w.host->Send(w.Hwnd(), WM_LBUTTONUP, 0, LParamFromPoint(at));
    w.host->Pump();
  }
  if (w.keys.LastTable().empty()) bench.SkipWithError("the filter never got a table");
}

void BM_PickerClickToFilterTable(benchmark::State& bench) {
  PickerClick(bench, false);
}
void BM_PickerClickToFilterTable_Painted(benchmark::State& bench) {
  PickerClick(bench, true);
}

// The profile list's reload: the list again and the marks and tips of every key.
void BM_RefreshKeyMarks104(benchmark::State& bench) {
  Window w;
  w.AssignEveryKey(w.state.CurrentProfile());
  if (w.Picture().GetKeyCount() != 104) bench.SkipWithError("the keyboard has not 104 keys");
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    w.keys.profiles.Reload();
    bench.SetIterationTime(Seconds(start));
    w.host->Pump();
  }
}

void ProfileSwitch(benchmark::State& bench, bool painted) {
  Window w;
  std::vector<ProfileRow> rows;
  w.keys.store.GetProfiles(rows);
  w.AssignEveryKey(rows[0].profile);
  w.AssignEveryKey(rows[1].profile);
  const CPoint first = w.List().GetItemRect(0).CenterPoint();
  const CPoint second = w.List().GetItemRect(1).CenterPoint();
  int n = 0;
  for (auto _ : bench) {
    const CPoint at = n++ % 2 ? first : second;
    w.host->Send(w.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, LParamFromPoint(at));
    w.host->Pump();
    const auto start = std::chrono::steady_clock::now();
    Deliver(w, WM_LBUTTONUP, 0, at, painted);
    bench.SetIterationTime(Seconds(start));
    w.host->Pump();
  }
  if (w.keys.LastTable().size() < 104 * 2) bench.SkipWithError("the filter lacks the keys");
}

void BM_ProfileSwitch104(benchmark::State& bench) {
  ProfileSwitch(bench, false);
}
void BM_ProfileSwitch104_Painted(benchmark::State& bench) {
  ProfileSwitch(bench, true);
}

}  // namespace

BENCHMARK(BM_PickerClickToFilterTable)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerClickToFilterTable_Painted)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshKeyMarks104)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileSwitch104)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileSwitch104_Painted)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
