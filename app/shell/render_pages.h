// `tervane --render-pages <dir>`: pictures of the main window for looking at
// the user interface. The real window is built in memory (no display), with
// the installed models as the simulated keyboards present them, in each
// named state (a page, or a dialog or menu over a page) and in English and
// Chinese, and saved as 1280 × 720 PNGs named after the state and the language
// (home-connected-en.png). Nothing is written outside `dir`: no settings, and
// the database a state is shown with is made in a folder of its own there and
// removed again.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class HeadlessHost;
class KeyboardDlg;
class MDialog;
class MWindow;
class ProfileStore;
class RenderRig;
class Settings;
struct Configuration;

// A freshly built window, the configuration it shows and what else it is drawn with.
struct RenderContext {
  KeyboardDlg& dlg;
  const Configuration& config;
  RenderRig& rig;
};

struct RenderState {
  const char* name;
  // Brings a freshly built window into the state.
  std::function<void(RenderContext&)> setup;
  // A dialog shown over the window in this state (created and shown, not run modally), drawn
  // into the picture where it stands; null for none.
  std::function<std::unique_ptr<MDialog>(KeyboardDlg&, Settings&)> dialog = nullptr;
  // Then, on the shown window: what the key page's database holds and what
  // the user did there. It returns a dialog it opened (null for none); every
  // window shown over the main window is drawn into the picture.
  std::function<std::unique_ptr<MWindow>(KeyboardDlg&, RenderRig&, HeadlessHost&)> key_page =
      nullptr;
  // What the database holds before the window shows it; empty for a new database. False when it
  // could not be stored.
  std::function<bool(ProfileStore&)> seed = {};
};

// Every state rendered, in order.
const std::vector<RenderState>& RenderStates();

// Installs a headless host for the run and removes it afterwards, so no
// other host may be installed. Returns the exit code: 0 when every picture
// was written, 1 otherwise (`err` says which and why).
int RenderPages(const std::string& dir, std::ostream& err);
