// First paint of a 1280 x 720 window built like the key page from the skin:
// the frame images, the tab strip, the profile list, the keyboard picture
// with its 104 keys and the function picker. Three ways to run it:
//   bench_qorui_first_paint                 Google Benchmark, headless host:
//                                           create, first paint, destroy
//   bench_qorui_first_paint --once [png]    one headless first paint, then exit
//                                           (for callgrind instruction counts);
//                                           with a file name it saves the picture
//   bench_qorui_first_paint --gtk           the GTK host: prints when the first
//                                           frame was drawn, then exits
// bench/qorui_first_paint.sh compares the GTK run with a bare GTK window.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/buttons.h"
#include "QorUI/controls.h"
#include "QorUI/dialog.h"
#include "QorUI/gtk_host.h"
#include "QorUI/headless_host.h"
#include "QorUI/key_func_control.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/manager.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "QorUI/tab_ctrl.h"

namespace {

// Width and height of the mock window, shared by the headless paint and the GTK run.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Border colour given to every translucent CArea: the window's edges, the tab column's backing and
// the profile column's backing.
constexpr COLORREF kBorder = 0x555028;

// One key as read from the layout file, with its rectangle already turned from origin and size
// into corners.
struct LayoutKey {
  std::string name;
  DWORD code = 0;
  CRect rect;
};

// The value of `name="..."` in a line of the layout file, empty when absent.
std::string Attribute(const std::string& line, const std::string& name) {
  // The leading space keeps a search for "code" from matching the tail of a longer attribute name.
  // For `<key name="Esc" rect="10#20#30#40"/>` and "rect", `from` points just past the opening
  // quote and the result is "10#20#30#40". Without a closing quote the value runs to the end of
  // the line.
  const std::string open = " " + name + "=\"";
  const std::size_t at = line.find(open);
  if (at == std::string::npos) return std::string();
  const std::size_t from = at + open.size();
  return line.substr(from, line.find('"', from) - from);
}

// The keys of the full-size layout file: names, codes and rectangles only.
std::vector<LayoutKey> ReadLayoutKeys() {
  // If the file cannot be opened the loop never runs and the empty result tells
  // BM_KeyPageFirstPaint to skip.
  std::ifstream in(Manager::GetProgramFolder() + "layouts/tervane_k201.xml");
  std::vector<LayoutKey> keys;
  std::string line;
  while (std::getline(in, line)) {
    // One key per line is expected; lines without "<key " are passed over.
    if (line.find("<key ") == std::string::npos) continue;
    int x = 0, y = 0, w = 0, h = 0;
    // The rect is "x#y#w#h". A line whose rect does not yield four integers is dropped, so a key
    // with a missing or malformed rect never reaches the keyboard.
    if (std::sscanf(Attribute(line, "rect").c_str(), "%d#%d#%d#%d", &x, &y, &w, &h) != 4) continue;
    // The code is read as hexadecimal: code="1E" becomes 30, and text that is not hex becomes 0.
    keys.push_back({Attribute(line, "name"),
                    static_cast<DWORD>(std::strtoul(Attribute(line, "code").c_str(), nullptr, 16)),
                    CRect(x, y, x + w, y + h)});
  }
  return keys;
}

// Holds only a reference to the key vector, so the vector must outlive the dialog. Every caller
// here keeps it alive on its own stack for the dialog's whole life.
class KeyPageMock : public MDialog {
 public:
  explicit KeyPageMock(const std::vector<LayoutKey>& keys) : m_keys(keys) {}

  void InitUI(CRect client) override {
    const int w = client.Width(), h = client.Height();
    auto* back = static_cast<MPicture*>(CreateControl("MPicture", 30, CRect(0, 0, w, h)));
    back->SetImage("main_bkg.png", 1);
    // One-pixel strips along the left, right, top and bottom edges. With w = 1280 and h = 720, the
    // right strip is {1279, 0, 1280, 720}.
    const CRect borders[] = {{0, 0, 1, h}, {w - 1, 0, w, h}, {0, 0, w, 1}, {0, h - 1, w, h}};
    for (UINT i = 0; i < 4; ++i)
      static_cast<CArea*>(CreateControl("CArea", 31 + i, borders[i]))
          ->SetTransparent(50, 50, kBorder);
    static_cast<MPicture*>(CreateControl("MPicture", 36, CRect(1, 1, w - 1, 50)))
        ->SetImage("pic_caption.png", 1);
    auto* title = static_cast<MText*>(CreateControl(
        "MText", 38, CRect(w / 2 - 150, 10, w / 2 + 150, 40), "Vornis  Q210X-LT GAMING  KEYBOARD"));
    title->SetFont(Manager::GetFontName().c_str(), 13, FontStyleBold);
    title->SetAlignment(kAlignCenter);
    const char* sys_buttons[] = {"main_sysbtn_close.png", "main_sysbtn_min.png",
                                 "main_sysbtn_website.png"};
    // Laid out from the right edge leftwards, 50 pixels apart. With w = 1280, close spans 1230 to
    // 1260, minimise 1180 to 1210 and website 1130 to 1160.
    for (int i = 0; i < 3; ++i)
      static_cast<MButton*>(
          CreateControl("CImageButton", 41 + i, CRect(w - 50 - 50 * i, 20, w - 20 - 50 * i, 50)))
          ->SetImage(sys_buttons[i], 4);
    static_cast<CArea*>(CreateControl("CArea", 48, CRect(1, 50, 76, h - 1)))
        ->SetTransparent(70, 70, kBorder);

    const CRect page_rect(80, 50, w - 1, h - 1);
    MPanel* pages[5];
    for (UINT i = 0; i < 5; ++i)
      pages[i] = static_cast<MPanel*>(CreateControl("MTabLayout", 50 + i, page_rect, "", i == 1));
    auto* tabs = static_cast<MTabCtrl*>(CreateControl("MTabCtrl", 49, CRect(1, 60, 79, h - 10)));
    tabs->SetTabType(TAB_TYPE_VERTICAL);
    tabs->SetTabCtrlWidth(80);
    tabs->SetTabCtrlHeight(80);
    tabs->SetTextColor(0xFFADADAD);
    const char* captions[] = {"Home", "Keys", "Macros", "Lighting", "Settings"};
    const char* icons[] = {"icon/tab_home.png", "icon/tab_customkey.png", "icon/tab_macro.png",
                           "icon/tab_light.png", "icon/tab_config.png"};
    // Maps each tab to its page, so Macros shows page 3 and Lighting shows page 2. Tab order and
    // page creation order differ.
    const int page_of[] = {0, 1, 3, 2, 4};
    for (int i = 0; i < 5; ++i)
      tabs->InsertItem(static_cast<UINT>(i), captions[i], icons[i], pages[page_of[i]], 4);
    // Tab 1 maps to pages[1], and that is the only page given controls.
    tabs->SetSelectItem(1);
    BuildKeyPage(*pages[1]);
  }

 private:
  void BuildKeyPage(MPanel& page) {
    static_cast<CArea*>(page.CreateControl("CArea", 59, CRect(100, 70, 320, 700)))
        ->SetTransparent(30, 30, kBorder);
    const char* profile_buttons[] = {"imgbtn_add.png", "imgbtn_del.png", "imgbtn_edit.png",
                                     "imgbtn_import.png", "imgbtn_export.png"};
    // Five 30-pixel buttons on a 40-pixel pitch: the first spans x 110 to 140, the last 270 to
    // 300.
    for (int i = 0; i < 5; ++i)
      static_cast<MButton*>(
          page.CreateControl("CImageButton", 60 + i, CRect(110 + 40 * i, 80, 140 + 40 * i, 110)))
          ->SetImage(profile_buttons[i], 4);
    auto* list =
        static_cast<DListBox*>(page.CreateControl("DListBox", 66, CRect(105, 120, 315, 690)));
    list->EnableShowEdit(1);
    list->SetEditImage("img_edit.png", 4);
    list->SetImage("icon/icon_circle.png", 2);
    const char* profiles[] = {"Profile 1", "Gaming", "Office", "配置方案 4", "Travel", "Night"};
    // Each profile's item data is its one-based position.
    for (long i = 0; i < 6; ++i) list->AddString(profiles[i], i + 1);
    list->SetCurSel(0);

    auto* keyboard = static_cast<KeyboardCtrl*>(
        page.CreateControl("KeyboardCtrl", 67, CRect(327, 90, 1271, 374)));
    keyboard->SetKeyboardImage("keyboard/tervane_k201.png");
    // 944 x 284 is exactly the control's rectangle (1271 − 327 by 374 − 90).
    keyboard->SetWidthAndHeight(944, 284);
    // Keys go in file order with empty captions, with each key's rectangle as given in the layout
    // file.
    for (const LayoutKey& k : m_keys) keyboard->AddKeyItem(k.name, "", k.code, k.rect, "");
    keyboard->SetKeyboardCtrlMode(kModeKeySelect);

    auto* picker = static_cast<KeyFuncControl*>(
        page.CreateControl("KeyFuncControl", 69, CRect(330, 400, 1270, 700)));
    picker->SetImage("img_customkey.png", 4);
    picker->InitItemInfo();
  }

  const std::vector<LayoutKey>& m_keys;
};

void InstallHeadless() {
  Host::Install(std::make_unique<HeadlessHost>());
  Manager::InitGdiplus();
  RegisterControls();
}

// Creates, shows and paints the mock once on the headless host, then closes it.
void HeadlessFirstPaint(const std::vector<LayoutKey>& keys, const char* png = nullptr) {
  // The dialog lives on this stack frame, so each call builds every control anew. That cost is
  // part of the measured time.
  KeyPageMock dlg(keys);
  dlg.Create(0, "Tervane", 0x80B, 0, CRect(0, 0, kWidth, kHeight));
  dlg.ShowWindow(SW_SHOW);
  // Assumes InstallHeadless has run; the cast is only valid while the current host is a
  // HeadlessHost.
  auto* host = static_cast<HeadlessHost*>(Host::Current());
  // Runs the queued work, the first paint among it, before anything is saved or destroyed.
  host->Pump();
  if (png) host->SavePng(dlg.GetSafeHwnd(), png);
  dlg.DestroyWindow();
}

// Host installation and the file read sit outside the timed loop. Each iteration times creation,
// first paint and destruction.
void BM_KeyPageFirstPaint(benchmark::State& state) {
  InstallHeadless();
  const std::vector<LayoutKey> keys = ReadLayoutKeys();
  if (keys.empty()) {
    state.SkipWithError("layouts/tervane_k201.xml was not found beside the benchmark");
    return;
  }
  for (auto _ : state) HeadlessFirstPaint(keys);
  Manager::UnInitGdiplus();
  Host::Install(nullptr);
}
BENCHMARK(BM_KeyPageFirstPaint)->Unit(benchmark::kMillisecond);

// Wall-clock rather than steady time, so the value can be compared with a time another process
// took before exec. For 2 s and 5 ns it yields 2000000005.
std::uint64_t RealtimeNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
         static_cast<std::uint64_t>(ts.tv_nsec);
}

// CPU time of the whole process so far (every thread), in microseconds.
long CpuUs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// On the desktop: the first WM_PAINT's end is the first frame; it is printed
// as wall-clock nanoseconds (the caller took the time before exec) with the RSS.
class TimedMock : public KeyPageMock {
 public:
  using KeyPageMock::KeyPageMock;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The base handler runs first, so the printed time falls after the first paint has finished.
    const LRESULT r = KeyPageMock::OnWindowMessage(msg, wParam, lParam);
    if (msg == WM_PAINT && !m_painted) {
      m_painted = true;
      std::printf("first-frame %llu rss-kb %ld cpu-us %ld\n",
                  static_cast<unsigned long long>(RealtimeNs()), RssKb(), CpuUs());
      std::fflush(stdout);
      // DoOK is posted rather than called, so it runs only after this paint message has been
      // handled, and the modal dialog then closes.
      Host::Current()->Post([this] { DoOK(); });
    }
    return r;
  }

 private:
  bool m_painted = false;
};

// Returns 1 when no display opens or the window cannot be created, and 0 after the dialog closes.
int RunGtk() {
  auto host = CreateGtkHost();
  if (!host) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  Host::Install(std::move(host));
  Manager::InitGdiplus();
  RegisterControls();
  const std::vector<LayoutKey> keys = ReadLayoutKeys();
  TimedMock dlg(keys);
  if (!dlg.Create(0, "Tervane", 0x80B, 0, CRect(0, 0, kWidth, kHeight))) return 1;
  dlg.ShowModal();
  Manager::UnInitGdiplus();
  Host::Install(nullptr);
  return 0;
}

}  // namespace

// "--gtk" counts only as the sole argument, and "--once" only with at most one file name after it.
// Any other command line goes to Google Benchmark, which parses its own flags.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--gtk") == 0) return RunGtk();
  if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--once") == 0) {
    InstallHeadless();
    HeadlessFirstPaint(ReadLayoutKeys(), argc == 3 ? argv[2] : nullptr);
    Manager::UnInitGdiplus();
    Host::Install(nullptr);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
