// What the lighting page is built with in tests: a real profile database in a
// temporary folder, the keyboard simulator behind the device link (on a
// virtual clock) and the lighting engines without captures (a level capture
// that hears nothing). A model's layout loads into the page's picture as the
// window's layout load does.
#pragma once

#include <gtest/gtest.h>

#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "language/current_language.h"
#include "lighting/light_page.h"
#include "lighting/lighting_engines.h"
#include "shell/main_window/keyboard_dlg.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "support/temp_dir.h"
#include "tests/device/sim_fixture.h"

class LightPageRig final : public LayoutView {
 public:
  explicit LightPageRig(SharedState& shared) : state(shared) {}

  // LayoutView: the lighting page's picture.
  void SetTabItemVisible(TabItem, bool) override {}
  void SetLightSliderMaxima(int brightness_max, int speed_max) override {
    if (window) window->Lighting().SetSliderMaxima(brightness_max, speed_max);
  }
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage page) override {
    return window && page == PicturePage::kLightPage ? window->Lighting().Picture() : nullptr;
  }

  // Loads the installed layout of `device_type` into `layout`, the database and the picture.
  void LoadModel(KeyboardDlg& dlg, const std::vector<KeyboardModel>& models, int device_type) {
    window = &dlg;
    KeyboardLayoutLoader loader(store, *this, state, Manager::GetProgramFolder(), dir.path() + "/",
                                CurrentLanguage());
    const LayoutLoadResult result = loader.LoadLayout(device_type, models, layout);
    EXPECT_TRUE(result.database_open);
    EXPECT_EQ(result.file, LayoutFileStatus::kRead) << result.file_problem;
  }

  SharedState& state;
  TempDir dir;
  ProfileStore store;
  KeyboardLayout layout;
  SimRig sim;
  LightProtocol protocol{*sim.manager};
  LightingEngines engines{
      state, layout, protocol, {nullptr, [] { return nullptr; }, nullptr, false}};
  LightPageParts parts{store, layout, protocol, engines};
  KeyboardDlg* window = nullptr;
};
