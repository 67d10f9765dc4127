// The macro page with a macro of 10,000 records, on the headless host over a real database:
// showing the macro (read, filled into the record list, painted), one wheel step of the record
// list (painted), and storing every record (one transaction) after an edit in place, with the
// key filter refreshed and the list shown again from the store.
// Goals: under 50 ms, under 16 ms a step, under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "QorUI/controls.h"
#include "QorUI/dialog.h"
#include "QorUI/headless_host.h"
#include "QorUI/manager.h"
#include "QorUI/object.h"
#include "QorUI/panel.h"
#include "QorUI/record_list.h"
#include "interchange/interchange_commands.h"
#include "keys/profile_session.h"
#include "macros/macro_library.h"
#include "pages/macros/macro_page.h"
#include "pages/macros/macro_page_ids.h"
#include "shell/main_window/ui_thread.h"
#include "shell/paths.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "tests/support/page_fakes.h"
#include "tests/support/recording_file_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "vkeyboard/key_filter.h"

namespace {

constexpr int kRecords = 10000;

// The page alone in a window of the main window's size, notifications routed to it.
class PageDialog final : public MDialog {
 public:
  explicit PageDialog(MacroPage& page) : m_page(page) {}
  void InitUI(CRect client) override {
    auto* layout =
        static_cast<MTabLayout*>(CreateControl("MTabLayout", 53, CRect(80, 50, 1279, 719)));
    m_page.Build(*layout);
    m_page.Layout(client);
  }
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    return m_page.OnNotify(id, code, wParam, lParam) ? 1 : 0;
  }

 private:
  MacroPage& m_page;
};

struct Bench {
  TempDir dir;
  ProfileStore store;
  SharedState state;
  VirtualKeyboardRig rig;
  KeyFilter key_filter{std::make_unique<ScriptedKeySource>(), rig.vhidev};
  RecordingPageDialogs dialogs;
  RecordingFileDialogs files;
  NumberedKeyNames names;
  RecordingJobs jobs;
  UiThread ui;
  ProfileSession profiles{{store, state, key_filter, jobs}};
  MacroLibrary macros{store, profiles};
  InterchangeCommands interchange{store, files};
  MacroPage page{{macros, key_filter, interchange, names, ui}, dialogs};
  PageDialog dlg{page};
  HeadlessHost* host = nullptr;
  HWND hwnd = 0;

  Bench() {
    auto owned = std::make_unique<HeadlessHost>();
    host = owned.get();
    Host::Install(std::move(owned));
    Manager::SetProgramFolder(GetModuleDirectory());
    Manager::InitGdiplus();
    RegisterControls();
    if (!store.OpenForDevice(dir.path(), "bench")) std::abort();
    const int macro = store.AddMacro("Long");
    std::vector<MacroRecordRow> records;
    for (int i = 0; i < kRecords; ++i) {
      records.push_back({0, macro, 2 + i % 2, i, 'A' + i / 2 % 26, 10 + i % 90,
                         std::string(1, static_cast<char>('A' + i / 2 % 26))});
    }
    if (macro <= 0 || !store.AddMacroRecords(records)) std::abort();
    hwnd = dlg.Create(0, "Macro page", 0x80B, 0, CRect(0, 0, 1280, 720));
    dlg.ShowWindow(SW_SHOW);
    macros.Reload();
    host->Pump();
  }
  ~Bench() {
    dlg.DestroyWindow();
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
  }
  CRecordList& Records() { return *static_cast<CRecordList*>(dlg.GetControl(kRecordList)); }
};

void BM_ShowMacroOf10000Records(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.macros.Reload();
    b.host->Pump();
  }
  state.counters["rows"] = b.Records().GetItemCount();
}
BENCHMARK(BM_ShowMacroOf10000Records)->Unit(benchmark::kMillisecond);

// Wheel steps down the list; at its end it starts again at the top (not timed).
void BM_ScrollStepOf10000Records(benchmark::State& state) {
  Bench b;
  CScrollVertical* bar = b.Records().GetScrollVertical();
  const CPoint inside = b.Records().GetRect().CenterPoint();
  int steps_to_end = 0;
  for (auto _ : state) {
    if (bar->GetPos() >= bar->GetRange()) {
      state.PauseTiming();
      bar->SetPos(0);
      b.Records().UpdateControl(1);
      b.host->Pump();
      state.ResumeTiming();
    }
    b.host->Wheel(b.hwnd, inside, -WHEEL_DELTA);
    ++steps_to_end;
  }
  // A notch scrolls one row.
  state.counters["steps_to_end"] = bar->GetRange() / CRecordList::kDefaultRowHeight;
}
BENCHMARK(BM_ScrollStepOf10000Records)->Unit(benchmark::kMillisecond);

void BM_SaveRecordsOf10000(benchmark::State& state) {
  Bench b;
  b.Records().SetCurSel(0);
  for (auto _ : state) b.dlg.OnMessage(kRecordList, kNotifyEditEnded, 0, 0);
}
BENCHMARK(BM_SaveRecordsOf10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
