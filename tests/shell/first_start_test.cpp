// A first start cut short at any write (the process killed, or the disk full from then on)
// leaves a database that the next start completes: every default profile with one active, the
// configuration rows, a light row for every mode of the model with one active, and the music
// layer. strace cuts the child's start at its Nth write, for every N until a start runs through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "device/hid_device_manager.h"
#include "device/light_protocol.h"
#include "keys/key_table_target.h"
#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "keys/profile_session.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "platform/file_io.h"
#include "shell/main_window/ui_thread.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "state/shared_state.h"
#include "store/database_file.h"
#include "store/profile_store.h"
#include "support/memory_settings.h"
#include "support/page_fakes.h"
#include "support/temp_dir.h"
#include "tests/shell/child_process.h"
#include "tests/store/store_fixture.h"

namespace {

constexpr const char* kFolderVariable = "TERVANE_FIRST_START_DIR";
constexpr int kK201 = 201;

struct NoTable final : KeyTableTarget {
  int Refresh(ProfileStore&, int, int) override { return 0; }
};

struct NoWindow final : LayoutView {
  void SetTabItemVisible(TabItem, bool) override {}
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage) override { return nullptr; }
};

struct NoKeyboards final : HidBackend {
  bool Available() const override { return false; }
  std::vector<HidDeviceInfo> Enumerate(std::uint16_t, std::uint16_t) override { return {}; }
  std::unique_ptr<HidHandle> Open(const std::string&) override { return nullptr; }
};

// The child: what a start does to the database of the start-up model once its keyboard is
// connected (the layout load opens it; the sessions read it and make what is missing).
TEST(FirstStart, DISABLED_SeedsTheDatabase) {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder) GTEST_SKIP() << "run by AStartCutShortAtAnyWriteIsCompletedByTheNext";
  SharedState state;
  ProfileStore store;
  KeyboardLayout layout;
  NoWindow window;
  KeyboardLayoutLoader loader(store, window, state, GetModuleDirectory(), folder, 1033);
  const std::vector<KeyboardModel> models = {{"Tervane K201", kK201, "tervane_k201"}};
  ASSERT_TRUE(loader.LoadLayout(kK201, models, layout).database_open);
  NoTable table;
  RecordingJobs jobs;
  HidDeviceManager manager(std::make_unique<NoKeyboards>());
  LightProtocol protocol(manager);
  UiThread ui;
  LightingEngines engines(state, layout, protocol, ui, {});
  MemorySettings memory;
  Settings settings(memory);
  ProfileSession profiles({store, state, table, jobs});
  LightingSession lighting({store, state, layout, protocol, jobs, engines, settings});
  profiles.Reload();
  lighting.Reload();
  lighting.LoadMusicLayer();
}

std::string Count(const std::string& db, const std::string& what) {
  return QueryOne(db, "SELECT COUNT(*) FROM " + what);
}

// The child in a new data folder, its start cut by `inject` ("" for none) and its writes logged
// to `log`; its exit code.
std::optional<int> RunChild(const TempDir& dir, const std::string& inject, const std::string& log) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {"/usr/bin/strace", "-f", "-qq", "-o", log, "-e",
                                   "trace=pwrite64"};
  if (!inject.empty()) {
    args.push_back("-e");
    args.push_back("inject=" + inject);
  }
  args.push_back(self);
  args.push_back("--gtest_filter=FirstStart.DISABLED_*");
  args.push_back("--gtest_also_run_disabled_tests");
  ChildProcess child(args, {{kFolderVariable, dir.path() + "/"}});
  return child.started() ? child.Wait(std::chrono::seconds(30)) : std::nullopt;
}

int Writes(const std::string& log) {
  std::ifstream in(log);
  int writes = 0;
  for (std::string line; std::getline(in, line);)
    writes += line.find("pwrite64(") != std::string::npos;
  return writes;
}

TEST(FirstStart, AStartCutShortAtAnyWriteIsCompletedByTheNext) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  TempDir whole;
  ASSERT_TRUE(EnsureDirectory(whole.path() + "/db"));
  ASSERT_EQ(RunChild(whole, "", whole.File("writes.log")), 0);
  const int writes = Writes(whole.File("writes.log"));
  ASSERT_GT(writes, 10) << "a first start writes its defaults";
  struct Cut {
    const char* what;
    const char* inject;  // the strace fault from write %d on
  };
  const Cut cuts[] = {
      {"killed", "pwrite64:signal=SIGKILL:when=%d"},
      {"the disk full", "pwrite64:error=ENOSPC:when=%d+"},
  };
  for (const Cut& cut : cuts) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(std::string(cut.what) + " at write " + std::to_string(n) + " of " +
                   std::to_string(writes));
      TempDir dir;
      ASSERT_TRUE(EnsureDirectory(dir.path() + "/db"));
      char inject[64];
      std::snprintf(inject, sizeof inject, cut.inject, n);
      ASSERT_TRUE(RunChild(dir, inject, "/dev/null"));
      // The next start, without faults.
      ASSERT_EQ(RunChild(dir, "", "/dev/null"), 0);
      const std::string db = database_file::PathFor(dir.path(), "Tervane K201");
      EXPECT_EQ(Count(db, "t_profile_data"), "3");
      EXPECT_EQ(Count(db, "t_profile_data WHERE status = 1"), "1");
      EXPECT_EQ(Count(db, "t_configdata"), "11");
      EXPECT_EQ(Count(db, "t_light_data"), "15");
      EXPECT_EQ(Count(db, "t_light_data WHERE status = 1"), "1");
      EXPECT_EQ(Count(db, "t_musiclayer_data WHERE sel = 1"), "1");
      if (HasFailure()) return;
    }
  }
}

}  // namespace
