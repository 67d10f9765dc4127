// What the lighting page is built with in tests: a real profile database in a
// temporary folder, the keyboard simulator behind the device link (on a
// virtual clock), the lighting engines without captures, settings in memory,
// and recording stand-ins for the worker queue and the wait dialog. A model's
// layout loads into the page's picture as the window's layout load does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "language/current_language.h"
#include "lighting/light_page.h"
#include "lighting/lighting_engines.h"
#include "page/page_dialogs.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/settings.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "support/memory_settings.h"
#include "support/temp_dir.h"
#include "tests/device/sim_fixture.h"

class LightPageRig final : public PageDialogs, public WorkerJobSink, public LayoutView {
 public:
  explicit LightPageRig(SharedState& shared) : state(shared) {}

  // WorkerJobSink: queued jobs are kept until the test takes them, as the
  // worker would take them from the front.
  void EnqueueJob(JobCode code) override { jobs.push_back(code); }
  bool IsJobWaiting(JobCode code) const override {
    return std::find(jobs.begin(), jobs.end(), code) != jobs.end();
  }
  std::vector<JobCode> TakeJobs() { return std::exchange(jobs, {}); }

  // PageDialogs.
  int ShowMessageBox(int, int, int) override { return kMessageBoxResultOk; }
  int ShowMessageText(const std::string&, const std::string&, int) override {
    return kMessageBoxResultOk;
  }
  void OpenWaitDialog() override { ++wait_dialogs; }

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
  MemorySettings settings_backend;
  Settings settings{settings_backend};
  LightingEngines engines{state, layout, protocol, {}};
  LightPageServices services{store, state, *this, *this, settings, layout, protocol, engines};
  std::vector<JobCode> jobs;
  int wait_dialogs = 0;
  KeyboardDlg* window = nullptr;
};
