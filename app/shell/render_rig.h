// What a window that is only looked at (`--render-pages`, the page benchmarks) is drawn with: the
// shared state, a throw-away profile database in a folder the caller names, the sessions over it,
// the loaded model's layout, the lighting engines without any capture, and a key filter, worker
// queue and file dialogs that reach nothing outside the process. No keyboard is reached: the
// device link finds none.
#pragma once

#include <memory>
#include <string>

class KeyboardDlg;
class LightingEngines;
class LightingSession;
class MacroLibrary;
class ProfileSession;
class ProfileStore;
class SharedState;
class UiThread;
struct Configuration;
struct KeyboardLayout;
struct KeyPageServices;
struct LightPageServices;
struct MacroPageServices;

class RenderRig {
 public:
  // `data_dir` (ending in "/") holds the databases; the caller removes it. Made on the UI thread.
  explicit RenderRig(std::string data_dir);
  ~RenderRig();
  RenderRig(const RenderRig&) = delete;
  RenderRig& operator=(const RenderRig&) = delete;

  SharedState& State();
  ProfileStore& Store();
  LightingEngines& Engines();
  UiThread& Ui();
  ProfileSession& Profiles();
  LightingSession& Lighting();
  MacroLibrary& Macros();
  // The loaded model's layout.
  const KeyboardLayout& Layout() const;
  // What the pages work with.
  const KeyPageServices& KeyPage() const;
  const MacroPageServices& MacroPage() const;
  const LightPageServices& LightPage() const;

  // Loads the layout of the model with this device type into the window's pictures and opens its
  // database; the sessions read it, as after a connection.
  void LoadModel(KeyboardDlg& dlg, const Configuration& config, int device_type);

  // A state could not be set up (what it seeds was not stored); the picture is then not saved.
  // `what` says which step failed.
  bool Check(bool stored, const char* what);
  const std::string& Problem() const { return m_problem; }

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
  std::string m_problem;
};
