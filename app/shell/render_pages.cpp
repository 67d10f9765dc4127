// The page pictures: a table of named states, each set up on a new window.
#include "shell/render_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "QorUI/combo_box.h"
#include "QorUI/controls.h"
#include "QorUI/headless_host.h"
#include "QorUI/manager.h"
#include "keys/key_label.h"
#include "language/current_language.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "language/program_texts.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "page/page_dialogs.h"
#include "pages/macros/macro_page_ids.h"
#include "pages/settings/settings_actions.h"
#include "platform/file_dialogs.h"
#include "platform/file_io.h"
#include "platform/key_event_source.h"
#include "platform/key_names.h"
#include "platform/screen_capture.h"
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
#include "shell/offline_window.h"
#include "shell/paths.h"
#include "shell/render_rig.h"
#include "shell/settings.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vhidev.h"

namespace {

// Pairs a language id with the suffix that ends each picture's file name, so one state gives one
// file per language.
struct Language {
  int id;
  const char* suffix;
};
// RenderPages draws every state once for each entry here, in this order, so a further language
// adds a full set of pictures.
constexpr Language kLanguages[] = {{kLanguageEnglish, "en"}, {kLanguageChinese, "zh"}};

// The simulator offers one keyboard of every configured model; commands go
// to the start-up model.
void ConnectSimulated(KeyboardDlg& dlg, const Configuration& config) {
  // Clears the device status first so presence marks from an earlier setup cannot add to this one;
  // with no configured models, ShowConnected still runs, over an empty set.
  dlg.ResetDeviceStatus();
  for (const KeyboardModel& model : config.models) dlg.SetDevicePresent(model.device_type);
  dlg.ShowConnected();
}

// Returns a step instead of running it, so the state table can hold it; the tab is captured by
// value and selected only after the simulated connection is shown.
std::function<void(RenderContext&)> ConnectedOn(int tab) {
  return [tab](RenderContext& c) {
    ConnectSimulated(c.dlg, c.config);
    c.dlg.SelectTab(tab);
  };
}

// The settings page after Tab took the keyboard focus to its language drop-down: the focus mark.
void LanguageFocused(RenderContext& c) {
  ConnectedOn(kTabIndexSettings)(c);
  // Sends at most 32 Tab presses, stopping at the first that leaves the focus on a combo box; if
  // none does, the picture shows wherever the focus ended and no problem is recorded.
  for (int presses = 0; presses < 32; ++presses) {
    c.dlg.SendMessageW(WM_KEYDOWN, VK_TAB, 1);
    // dynamic_cast gives null both for a null focus control and for any other control type, so
    // either case just sends the next Tab.
    if (dynamic_cast<MComboBox*>(c.dlg.GetPaintManager().GetFocusControl())) return;
  }
}

// --- The lighting page ---------------------------------------------------------------------

constexpr int kK201 = 201;
constexpr int kK101 = 101;

// The lighting tab of a connected model showing `mode`; `after` then changes what is shown.
std::function<void(RenderContext&)> LightingIn(int device_type, int mode,
                                               std::function<void(RenderContext&)> after = {}) {
  // Captures by value because the step runs later from the table. The model is loaded and the
  // state marked attached, connected and visible before the tab is chosen; `after` runs before the
  // mode is stored, so a changed row is already in the database when the lighting session reloads.
  return [=](RenderContext& c) {
    ConnectSimulated(c.dlg, c.config);
    c.rig.LoadModel(c.dlg, c.config, device_type);
    SharedState& state = c.rig.State();
    state.SetAttached(true);
    state.SetConnected(true);
    state.SetWindowVisible(true);
    c.dlg.SelectTab(kTabIndexLighting);
    if (after) after(c);
    // A failure is kept in the rig's problem text; RenderOne saves no picture once rig.Problem()
    // is not empty.
    c.rig.Check(c.rig.Store().SetActiveLight(state.LightingProfile(), mode), "the light mode");
    // Reload reads the stored mode back so the page shows it, and the music layer is loaded after
    // it.
    c.rig.Lighting().Reload();
    c.rig.Lighting().LoadMusicLayer();
  };
}

// A stored single colour instead of the new rows' multicolour.
std::function<void(RenderContext&)> Coloured(int mode, COLORREF colour) {
  return [=](RenderContext& c) {
    LightRow row;
    ProfileStore& store = c.rig.Store();
    // Reads profile 1's row for the mode; when there is none, nothing is written and the picture
    // keeps the default colours.
    if (!store.GetLight(1, mode, row)) return;
    // With colorful at 0 the row uses its single colour_value, which is the COLORREF stored as an
    // int.
    row.colorful = 0;
    row.color_value = static_cast<int>(colour);
    c.rig.Check(store.UpdateLight(1, mode, row), "a light mode's colour");
  };
}

// W, A, S and D in red and the arrow keys in cyan on the first slot.
void PaintSomeKeys(RenderContext& c) {
  const int set = ProfileStore::kCustomLightSet;
  std::vector<KeyLightRow> keys;
  for (int key : {0x1A, 0x04, 0x16, 0x07}) keys.push_back({0, 1, set, key, 0x0000FF});
  for (int key : {0x4F, 0x50, 0x51, 0x52}) keys.push_back({0, 1, set, key, 0xFFFF00});
  // ReplaceKeyLights takes the whole set, so these eight rows are all the custom key colours the
  // picture shows.
  c.rig.Check(c.rig.Store().ReplaceKeyLights(set, keys), "the key colours");
}

// What the renderer draws from a chord being played: its bars over the background.
void PlayChord(RenderContext& c) {
  constexpr int kFrames = AudioLoopback<float>::kPacketFrames;
  // Interleaved stereo: kFrames frames of two samples each, so the buffer holds twice kFrames
  // floats.
  std::vector<float> packet(static_cast<std::size_t>(kFrames) * 2);
  Visualizer& music = c.rig.Engines().Music();
  // Six packets go in, each followed by a rendered frame, so the bars come from several frames of
  // input and not from one.
  for (int frame = 0; frame < 6; ++frame) {
    for (int i = 0; i < kFrames; ++i) {
      // t counts samples from the first packet, so the waves run on across packets without a jump;
      // in frame 2, sample i is at sample 2*kFrames+i.
      const double t = static_cast<double>(frame * kFrames + i) / AudioLoopback<float>::kRate;
      // Three tones of 220, 1320 and 5000 Hz with peaks 0.2, 0.15 and 0.1 sum to at most 0.45, so
      // every sample stays within [-1, 1].
      const auto v = static_cast<float>(0.2 * std::sin(2 * 3.14159265 * 220 * t) +
                                        0.15 * std::sin(2 * 3.14159265 * 1320 * t) +
                                        0.1 * std::sin(2 * 3.14159265 * 5000 * t));
      // Both channels get the same sample.
      packet[2 * i] = packet[2 * i + 1] = v;
    }
    music.Spectrum().AddPacket(packet, kFrames);
    music.RenderFrame();
  }
  std::vector<KeyColour> colours;
  // ColourKeys fills the vector for the rig's layout; the picture engine then shows those colours
  // on the keyboard image.
  music.ColourKeys(c.rig.Layout(), colours);
  c.rig.Engines().Picture().ShowKeyColours(colours);
}

// The screen shows a sunset: a gradient from orange at the top to deep blue.
class SunsetScreen final : public ScreenCapture {
 public:
  // Fills the buffer anew on each call; the returned ScreenPixels points into m_pixels, so it is
  // only good while this object lives and until the next Capture.
  std::optional<ScreenPixels> Capture() override {
    m_pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Integer division keeps every channel within 0..255: red runs from 255 at the top to
        // 255-199=56 at y=269; green from 140 at the top left to 199 at the top right and 21 at
        // the bottom left; blue from 40 to 219. So no channel spills into its neighbour when
        // shifted.
        const int r = 255 - y * 200 / kHeight;
        const int g = 140 - y * 120 / kHeight + x * 60 / kWidth;
        const int b = 40 + y * 180 / kHeight;
        m_pixels[static_cast<std::size_t>(y) * kWidth + x] =
            static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
      }
    }
    // The stride equals the width because the rows are packed without padding.
    return ScreenPixels{m_pixels.data(), kWidth, kHeight, kWidth};
  }

 private:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 270;
  std::vector<std::uint32_t> m_pixels;
};

void ShowTheScreen(RenderContext& c) {
  // The capture is local: SampleOnce is its only user, and it is used before this function
  // returns.
  SunsetScreen screen;
  ScreenLight& light = c.rig.Engines().Screen();
  light.SampleOnce(screen);
  std::vector<KeyColour> colours;
  light.ColourKeys(c.rig.Layout(), colours);
  c.rig.Engines().Picture().ShowKeyColours(colours);
}

// The stream steps find no sound server.
void StreamWithoutSound(RenderContext& c) {
  // Steps the stream StreamPicture::kReportsBeforeNoSound times with no sound capture made in the
  // rig, so the picture shows what follows that many steps without sound.
  for (int i = 0; i < StreamPicture::kReportsBeforeNoSound; ++i) c.rig.Engines().StreamStep();
}

void ShowLevelKeys(RenderContext& c) {
  // Every key in the picture gets the level sender's one picture colour.
  c.rig.Engines().Picture().ShowAllKeys(MusicLevelSender::kPictureColour);
}

std::function<void(RenderContext&)> Then(std::function<void(RenderContext&)> first,
                                         std::function<void(RenderContext&)> second) {
  // `first` runs fully before `second`, so a lighting setup is complete before the extra step
  // works on its engines.
  return [=](RenderContext& c) {
    first(c);
    second(c);
  };
}

// A message box of two language texts over the window.
std::function<std::unique_ptr<MDialog>(KeyboardDlg&, Settings&)> MessageBox(int caption, int text,
                                                                            int type) {
  // The texts are looked up when the dialog is made, after RenderPages has set the language. A box
  // that cannot be created over the window gives null, and RenderOne then draws the page without
  // one.
  return [caption, text, type](KeyboardDlg& dlg, Settings&) -> std::unique_ptr<MDialog> {
    auto box = std::make_unique<CUIMessageBox>(Text(caption), Text(text), type);
    if (!box->CreateOver(dlg.GetSafeHwnd())) return nullptr;
    return box;
  };
}

// "numpad 7, numpad 8" in the language of the picture.
std::string KeyList(std::initializer_list<int> keys) {
  std::string list;
  // The separator goes only between names: three keys give "a, b, c", and an empty list gives "".
  for (int key : keys) list += (list.empty() ? "" : ", ") + KeyName(key);
  return list;
}

// A message whose text names things: `values`, asked in the language of the picture, fill its
// "%s" in order.
std::function<std::unique_ptr<MDialog>(KeyboardDlg&, Settings&)> MessageWith(
    int caption, int text, std::function<std::vector<std::string>()> values, int type) {
  return [=](KeyboardDlg& dlg, Settings&) -> std::unique_ptr<MDialog> {
    // values() is called at dialog time, so key names it asks for come in the picture's language.
    std::vector<std::string> filled = values();
    // resize pads with empty strings or cuts to exactly three, so a text given no values, as on
    // the cannot-record box, still gets three arguments.
    filled.resize(3);  // the most any of these texts has
    const std::string message = FillText(Text(text), {filled[0], filled[1], filled[2]});
    auto box = std::make_unique<CUIMessageBox>(Text(caption), message, type);
    if (!box->CreateOver(dlg.GetSafeHwnd())) return nullptr;
    return box;
  };
}

std::unique_ptr<MDialog> WaitDialog(KeyboardDlg& dlg, Settings&) {
  auto wait = std::make_unique<WaitDlg>();
  // Unlike the message boxes, the wait dialog is created over the window object and not its
  // handle.
  if (!wait->CreateOver(dlg)) return nullptr;
  return wait;
}

// The close question where the desktop shows the tray icon, or none.
auto CloseDialog(KeepRunning keep) {
  return [keep](KeyboardDlg& dlg, Settings& settings) -> std::unique_ptr<MDialog> {
    // `keep` picks which form of the close question is drawn; `settings` is the picture's own
    // Settings object.
    auto close = std::make_unique<CloseWindowTipDlg>(settings, keep);
    if (!close->CreateOver(dlg.GetSafeHwnd())) return nullptr;
    return close;
  };
}

// The main window's picture with every window shown over it (menus, tips,
// dialogs) drawn where it stands, in the order they were created.
Canvas Composed(HeadlessHost& host, KeyboardDlg& dlg) {
  // Starts from a copy of the main window's screen, so the host's own canvas is never drawn on.
  Canvas picture = host.Window(dlg.GetSafeHwnd())->Screen().Clone();
  std::vector<HWND> over;
  for (MWindow* window : Manager::GetWnds()) {
    const HWND hwnd = window->GetSafeHwnd();
    const HeadlessWindow* shown = host.Window(hwnd);
    // Only windows the host knows, that are visible and are not the main window, are layered on.
    if (hwnd != dlg.GetSafeHwnd() && shown && shown->IsVisible()) over.push_back(hwnd);
  }
  // Sorting by handle value is what gives the creation order this function draws in.
  std::sort(over.begin(), over.end());
  for (HWND hwnd : over) {
    const HeadlessWindow* window = host.Window(hwnd);
    // Positions are relative to the main window's top-left: a popup at (500,300) over a window at
    // (100,100) is drawn at (400,200).
    const CPoint at = window->GetWindowRect().TopLeft() - dlg.GetWindowRect().TopLeft();
    // kOver blends each window onto what is below, so later windows cover earlier ones.
    picture.DrawCanvas(window->Screen(), window->Screen().Bounds(), at, BlendMode::kOver);
  }
  return picture;
}

bool RenderOne(HeadlessHost& host, const RenderState& state, const std::string& path,
               const std::string& db_folder, std::ostream& err) {
  // Settings, services and rig are made anew for each picture over its own database folder, so
  // nothing carries over from the previous picture.
  NoSettings no_settings;
  Settings settings(no_settings);
  OfflineWindowServices offline;
  RenderRig rig(db_folder);
  // One offline object serves as all four of the window's offline services.
  KeyboardDlg dlg({rig.State(), settings, offline, offline, offline, offline, rig.Ui(),
                   rig.KeyPage(), rig.MacroPage(), rig.LightPage()});
  // A window that cannot be built fails only this picture; RenderPages goes on to the next.
  if (!dlg.CreateMainWindow()) {
    err << "cannot build the main window for " << path << "\n";
    return false;
  }
  Configuration config;
  NoDeviceFilters no_filters;
  // Reads the configuration from the program's folder with no device filters; its models are what
  // ConnectSimulated marks present.
  LoadConfiguration(GetModuleDirectory(), config, no_filters, dlg.DeviceList(), nullptr);
  dlg.SetProductStrings(config.product);
  // The model is loaded before seeding so the store is open, then loaded again below so the pages
  // read the seeded rows.
  if (state.seed) {
    rig.LoadModel(dlg, config, kStartupDeviceType);
    rig.Check(state.seed(rig.Store()), "what the state shows");
  }
  rig.LoadModel(dlg, config, kStartupDeviceType);
  // Shown first, so that a popup a state opens stays open.
  dlg.ShowWindow(SW_SHOW);
  // The picture is the screen: menus keep within it as they keep within a real one.
  host.SetWorkArea(dlg.GetWindowRect());
  // Each pump lets pending messages run, so the next step finds the window laid out and any popup
  // settled.
  host.Pump();
  RenderContext context{dlg, config, rig};
  state.setup(context);
  host.Pump();
  // The dialog is made after the setup and a pump, so it stands over the page the state chose.
  std::unique_ptr<MDialog> dialog = state.dialog ? state.dialog(dlg, settings) : nullptr;
  if (dialog) dialog->ShowWindow(SW_SHOW);
  host.Pump();
  // Held here so the key page's window lives until the picture is taken.
  std::unique_ptr<MWindow> key_window = state.key_page ? state.key_page(dlg, rig, host) : nullptr;
  host.Pump();
  // Any problem recorded while seeding or setting up fails this picture and skips saving.
  const bool set_up = rig.Problem().empty();
  if (!set_up) err << "cannot draw " << path << ": " << rig.Problem() << "\n";
  // Short-circuit: nothing is composed or written when the setup failed.
  const bool saved = set_up && Composed(host, dlg).SavePng(path);
  if (set_up && !saved) err << "cannot write " << path << "\n";
  // Teardown runs in reverse order of creation, then pumps so destruction messages run before the
  // next picture's window is built.
  key_window.reset();
  if (dialog) dialog->DestroyWindow();
  dlg.DestroyWindow();
  host.Pump();
  return saved;
}

// Three macros; the first types "Quick macro test 42" in 40 records. One name is stored in the
// other language, so that the pictures show the default-name rule.
bool SeedMacros(ProfileStore& store) {
  MacroRow typed;
  typed.name = "Macro 1";
  typed.play_times = 1;
  typed.delay_type = 1;
  // The id is checked only in the return; records are still built with it, and a failed add then
  // makes the whole seed report failure.
  const int macro_id = store.AddMacroWithSettings(typed);
  std::vector<MacroRecordRow> records;
  // Each call appends two records, types 2 and 3, with consecutive indices; the delay 60 +
  // index*37 % 90 gives 97 for index 1, 134 for index 2 and 81 for index 3.
  const auto add = [&](const std::string& name, int virtual_key) {
    for (int type : {2, 3}) {
      const int index = static_cast<int>(records.size());
      records.push_back({0, macro_id, type, index, virtual_key, 60 + index * 37 % 90, name});
    }
  };
  // The Shift record at index 0, Q at 1 and 2 and the second Shift at 3 keep the indices in
  // sequence; the 18 characters that follow add 36 records, 40 in all.
  records.push_back({0, macro_id, 2, 0, 160, 45, "Shift"});
  add("Q", 'Q');
  records.push_back({0, macro_id, 3, 3, 160, 70, "Shift"});
  for (char c : std::string("uick macro test 42")) {
    const bool space = c == ' ';
    // Lower-case letters are raised for both the name and the key code; digits pass through, and
    // the space becomes "Space" with code 32.
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    add(space ? "Space" : std::string(1, upper), space ? 32 : upper);
  }
  // The seed succeeds only if the first macro got a positive id, its records were stored and both
  // further macros were made.
  return macro_id > 0 && store.AddMacroRecords(records) && store.AddMacro("Jump") > 0 &&
         store.AddMacro("\xE5\xAE\x8F 2") > 0;  // the Chinese default name
}

// The macro page of a connected keyboard, its list read from the database.
void ShowMacroPage(RenderContext& c) {
  ConnectSimulated(c.dlg, c.config);
  c.dlg.SelectTab(kTabIndexMacros);
  // Reload reads the macro list from the rig's database, which the seed has already filled for the
  // seeded states.
  c.rig.Macros().Reload();
}

void ShowRecording(RenderContext& c) {
  ShowMacroPage(c);
  // The click goes through the window's own message handler, as a real click on the button would.
  c.dlg.OnMessage(kStartRecordingButton, kNotifyClicked, 0, 0);
}

// A copy made, and the menu that pastes another opened on the list.
void ShowPasteMenu(RenderContext& c) {
  KeyboardDlg& dlg = c.dlg;
  ShowMacroPage(c);
  dlg.OnMessage(kCopyMacroButton, kNotifyClicked, 0, 0);
  // The cast holds because RenderPages installs a HeadlessHost before any state runs.
  auto* host = static_cast<HeadlessHost*>(Host::Current());
  host->Pump();
  // On the copy, the list's fourth row.
  host->RightClick(dlg.GetSafeHwnd(), CPoint(200, 80 + 32 * 3 + 16));
}

}  // namespace

const std::vector<RenderState>& RenderStates() {
  // Built on the first call; the function-local static is initialised once, thread-safely, under
  // C++11 rules.
  static const std::vector<RenderState> states = {
      {"home-not-connected", [](RenderContext& c) { c.dlg.ShowNotConnected(); }},
      {"home-connected", ConnectedOn(kTabIndexHome)},
      // A start without access to /dev/uinput, as --simulate on a machine without it.
      {"home-remapping-off",
       [](RenderContext& c) {
         // The connected home page is shown first, then the remapping-off note over it.
         ConnectedOn(kTabIndexHome)(c);
         c.dlg.ShowRemappingOff(true);
       }},
      {"key-page", ConnectedOn(kTabIndexKeys)},
      {"key-page-key-menu", ConnectedOn(kTabIndexKeys), nullptr, KeyMenuOpen},
      {"key-page-key-menu-many-profiles", ConnectedOn(kTabIndexKeys), nullptr,
       KeyMenuOfManyProfiles},
      {"key-page-profile-chooser", ConnectedOn(kTabIndexKeys), nullptr, ProfileSwitchChooser},
      {"key-page-tips", ConnectedOn(kTabIndexKeys), nullptr, AssignedKeysWithTip},
      {"key-page-custom-macro", ConnectedOn(kTabIndexKeys), nullptr, CustomKeyMacro},
      {"key-page-custom-shortcut", ConnectedOn(kTabIndexKeys), nullptr, CustomKeyShortcut},
      {"key-page-profile-menu", ConnectedOn(kTabIndexKeys), nullptr, ProfileMenuOpen},
      {"key-page-link-dialog", ConnectedOn(kTabIndexKeys), nullptr, AppLinkDialog},
      {"key-page-link-dialog-empty", ConnectedOn(kTabIndexKeys), nullptr, EmptyAppLinkDialog},
      {"key-page-name-taken", ConnectedOn(kTabIndexKeys),
       MessageWith(
           33, kTextNameTaken,
           [] { return std::vector<std::string>{DisplayName("Profile 1", kProfileNamePrefix)}; },
           kMessageBoxOk)},
      {"key-page-import-fitting-keys", ConnectedOn(kTabIndexKeys),
       MessageWith(
           26, kTextImportFittingKeys,
           [] {
             // The file name is fixed, but KeyList names the keys in the picture's language.
             return std::vector<std::string>{"full size.xml", KeyList({0x5F, 0x60, 0x61})};
           },
           kMessageBoxYesNo)},
      {"macro-page", ShowMacroPage, nullptr, nullptr, SeedMacros},
      {"macro-page-empty", ShowMacroPage},
      {"macro-page-recording", ShowRecording, nullptr, nullptr, SeedMacros},
      {"macro-page-paste-menu", ShowPasteMenu, nullptr, nullptr, SeedMacros},
      {"macro-page-delete-question", ShowMacroPage,
       MessageWith(
           312, kTextMacroKeysQuestion,
           [] {
             return std::vector<std::string>{"Jump", "3", "Profile 1, Game"};
           },
           kMessageBoxYesNo),
       nullptr, SeedMacros},
      {"macro-page-cannot-record", ShowMacroPage,
       MessageWith(
           321, kTextNoKeyInput, [] { return std::vector<std::string>{}; }, kMessageBoxOk),
       nullptr, SeedMacros},
      {"lighting-page", LightingIn(kK201, 3)},
      {"lighting-up-down", LightingIn(kK201, 7)},
      {"lighting-group-b", LightingIn(kK201, 6)},
      {"lighting-group-c", LightingIn(kK201, 5)},
      {"lighting-static", LightingIn(kK201, 4, Coloured(4, 0x00FF00))},
      {"lighting-off", LightingIn(kK201, 15)},
      {"lighting-colour-editor", LightingIn(kK101, 2, Coloured(2, 0x0080FF))},
      {"lighting-six-areas", LightingIn(kK201, 14)},
      {"lighting-custom", LightingIn(kK101, 8, PaintSomeKeys)},
      {"lighting-music", Then(LightingIn(kK101, 9), PlayChord)},
      {"lighting-music-no-sound", Then(LightingIn(kK101, 9), StreamWithoutSound)},
      {"lighting-music-level", Then(LightingIn(kK201, 12), ShowLevelKeys)},
      {"lighting-screen", Then(LightingIn(kK101, 10), ShowTheScreen)},
      {"settings-page", ConnectedOn(kTabIndexSettings)},
      {"settings-page-focus", LanguageFocused},
      {"message-box", ConnectedOn(kTabIndexHome),
       MessageBox(kTextUpdateCaption, kTextSignatureInvalid, kMessageBoxOk)},
      {"question-box", ConnectedOn(kTabIndexSettings), MessageBox(166, 165, kMessageBoxYesNo)},
      {"wait-dialog", ConnectedOn(kTabIndexLighting), WaitDialog},
      {"close-dialog", ConnectedOn(kTabIndexKeys), CloseDialog(KeepRunning::kInTray)},
      {"close-dialog-no-tray", ConnectedOn(kTabIndexKeys), CloseDialog(KeepRunning::kMinimised)},
  };
  return states;
}

int RenderPages(const std::string& dir, std::ostream& err) {
  // Without the output folder nothing is drawn, and the run ends at once with 1.
  if (!EnsureDirectory(dir)) {
    err << "cannot create the folder " << dir << "\n";
    return 1;
  }
  // Adds a trailing '/' when missing: "out" becomes "out/".
  const std::string folder = dir.back() == '/' ? dir : dir + "/";
  // Each picture starts from a new database, removed afterwards.
  const std::string db_folder = folder + ".render-data/";
  LoadDeviceName(GetModuleDirectory());
  auto owned = std::make_unique<HeadlessHost>();
  HeadlessHost& host = *owned;
  // The host is installed before GDI+ and the controls are set up, and it is removed again at the
  // end.
  Host::Install(std::move(owned));
  Manager::InitGdiplus();
  RegisterControls();
  // The current language is process-wide, so it is saved here and restored after all pictures.
  const int language_before = CurrentLanguage();
  bool all_saved = true;
  for (const Language& language : kLanguages) {
    SetCurrentLanguage(language.id);
    for (const RenderState& state : RenderStates()) {
      char name[128];
      // Gives names such as "home-connected-en.png"; snprintf cuts a name longer than 127 bytes
      // instead of overflowing the buffer.
      std::snprintf(name, sizeof name, "%s-%s.png", state.name, language.suffix);
      const std::string path = folder + name;
      // The database folder is made again for each picture, since the previous picture's cleanup
      // removed the whole data folder.
      if (!EnsureDirectory(db_folder + "db")) {
        err << "cannot create the folder " << db_folder << "db\n";
        all_saved = false;
        continue;
      }
      // RenderOne is called before the &&, so every state is drawn even after a failure, while
      // all_saved keeps any failure.
      all_saved = RenderOne(host, state, path, db_folder, err) && all_saved;
      // A failed removal is ignored; the next picture creates its folder again.
      std::error_code ignored;
      std::filesystem::remove_all(db_folder, ignored);
    }
  }
  SetCurrentLanguage(language_before);
  Manager::UnInitGdiplus();
  Host::Install(nullptr);
  // 0 when every picture was saved, 1 otherwise.
  return all_saved ? 0 : 1;
}
