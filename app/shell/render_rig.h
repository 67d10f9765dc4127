// What a page picture of `--render-pages` is drawn with besides the window:
// the shared state, a throw-away profile database in a hidden folder of the
// output folder, the layout of a configured model loaded into the pages'
// pictures, and the lighting engines without any capture. No keyboard is
// reached: the device link finds none.
#pragma once

#include <memory>
#include <string>

class KeyboardDlg;
class LightingEngines;
class ProfileStore;
class SharedState;
struct Configuration;
struct KeyboardLayout;
struct LightPageParts;

class RenderRig {
 public:
  // `data_dir` (ending in "/") holds the databases; the caller removes it.
  explicit RenderRig(std::string data_dir);
  ~RenderRig();
  RenderRig(const RenderRig&) = delete;
  RenderRig& operator=(const RenderRig&) = delete;

  SharedState& State();
  ProfileStore& Store();
  LightingEngines& Engines();
  // The loaded model's layout.
  const KeyboardLayout& Layout() const;
  // What the lighting page works with.
  LightPageParts& LightParts();

  // Loads the layout of the model with this device type into the window's pictures.
  void LoadModel(KeyboardDlg& dlg, const Configuration& config, int device_type);

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};
