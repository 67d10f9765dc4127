// What the pages work with in tests: a real profile store in a temporary folder, the sessions
// over it, the real key filter on a scripted key source and a recording virtual keyboard, the
// keyboard simulator behind the device link (on a virtual clock) with the lighting engines
// without captures, and recording stand-ins for the file dialogs, program starts, typed texts and
// the worker queue. A model's layout loads into the window's pictures as the program's load does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "interchange/interchange_commands.h"
#include "keys/app_focus_follower.h"
#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "keys/profile_session.h"
#include "keys/software_key_actions.h"
#include "language/current_language.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "pages/keys/key_page.h"
#include "pages/lighting/light_page.h"
#include "pages/macros/macro_page.h"
#include "platform/program_launcher.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "state/job_code.h"
#include "state/settings_store.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "support/page_fakes.h"
#include "support/recording_file_dialogs.h"
#include "support/temp_dir.h"
#include "tests/device/sim_fixture.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vkeyboard_fakes.h"

struct RecordingLauncher final : ProgramLauncher {
  bool Start(const std::string& program, const std::string& folder) override {
    started.push_back({program, folder});
    return true;
  }
  std::vector<std::pair<std::string, std::string>> started;
};

struct RecordingTyping final : TextTyping {
  void TypeText(const std::string& text) override { typed.push_back(text); }
  std::vector<std::string> typed;
};

class SessionRig {
 public:
  // Made on the UI thread (the test's). `jobs` is the worker queue the sessions queue sends on.
  SessionRig(SharedState& shared, SettingsStore& settings, WorkerJobSink& queue)
      : state(shared), jobs(queue), m_settings(settings) {}

  // Loads the installed layout of `device_type` into the window's pictures and opens its
  // database in the rig's folder; the sessions read it, as after a connection.
  void LoadModel(KeyboardDlg& dlg, const std::vector<KeyboardModel>& models, int device_type) {
    struct Pictures final : LayoutView {
      explicit Pictures(KeyboardDlg& d) : dlg(d) {}
      void SetTabItemVisible(TabItem, bool) override {}
      void SetFirmwareButtonVisible(bool) override {}
      KeyboardPicture* Picture(PicturePage page) override { return dlg.Picture(page); }
      KeyboardDlg& dlg;
    } pictures(dlg);
    KeyboardLayoutLoader loader(store, pictures, state, Manager::GetProgramFolder(), DataDir(),
                                CurrentLanguage());
    const LayoutLoadResult result = loader.LoadLayout(device_type, models, layout);
    EXPECT_TRUE(result.database_open);
    EXPECT_EQ(result.file, LayoutFileStatus::kRead) << result.file_problem;
    ReloadSessions();
  }
  // What the worker's reload job does after a connection.
  void ReloadSessions() {
    macros.Reload();
    profiles.Reload();
    lighting.Reload();
    lighting.LoadMusicLayer();
  }

  // The data folder of the profile databases, with its "db" folder.
  std::string DataDir() const { return dir.path() + "/"; }
  // The keys of the filter's last table, as the source was given them.
  std::string LastTable() const {
    for (auto it = source->calls.rbegin(); it != source->calls.rend(); ++it) {
      if (it->rfind("table", 0) == 0) return *it;
    }
    return "";
  }

  SharedState& state;
  WorkerJobSink& jobs;

 private:
  SettingsStore& m_settings;

 public:
  TempDir dir;
  UiThread ui;
  ProfileStore store;
  KeyboardLayout layout;
  VirtualKeyboardRig keyboard;
  ScriptedKeySource* source = new ScriptedKeySource;  // owned by the filter
  KeyFilter filter{std::unique_ptr<KeyEventSource>(source), keyboard.vhidev};
  RecordingFileDialogs files;
  RecordingLauncher programs;
  RecordingTyping typing;
  NumberedKeyNames key_names;
  SimRig sim;
  LightProtocol protocol{*sim.manager};
  LightingEngines engines{
      state, layout, protocol, ui, {nullptr, [] { return nullptr; }, nullptr, false}};
  ProfileSession profiles{{store, state, filter, jobs}};
  LightingSession lighting{{store, state, layout, protocol, jobs, engines, m_settings}};
  MacroLibrary macros{store, profiles};
  AppFocusFollower follower{profiles};
  InterchangeCommands interchange{store, files};
  KeyPageServices key_page{profiles, macros, follower, store, interchange};
  MacroPageServices macro_page{macros, filter, interchange, key_names, ui};
  LightPageServices light_page{lighting, engines};
};
