#include "shell/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "QorUI/manager.h"
#include "fake_environment.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace {

TEST(Paths, UserFoldersFollowTheXdgRules) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string data, settings;
  };
  const Case cases[] = {
      {{{"HOME", "/home/u"}},
       "/home/u/.local/share/Tervane Files/",
       "/home/u/.config/Tervane/settings.ini"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c/"}},
       "/d/Tervane Files/",
       "/c/Tervane/settings.ini"},
      // Empty or relative values are ignored.
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel"}},
       "/home/u/.local/share/Tervane Files/",
       "/home/u/.config/Tervane/settings.ini"},
  };
  Manager::SetDeviceName("Tervane");
  for (const Case& c : cases) {
    EXPECT_EQ(GetDataDirectory(FakeEnvironment(c.env)), c.data);
    EXPECT_EQ(GetSettingsFilePath(FakeEnvironment(c.env)), c.settings);
  }
}

TEST(Paths, ModuleDirectoryHoldsTheInstalledDataSet) {
  const std::string dir = GetModuleDirectory();
  EXPECT_EQ(dir, std::string(TERVANE_BIN_DIR) + "/");
  EXPECT_TRUE(std::filesystem::exists(dir + "config.xml"));
}

TEST(Paths, EnsureDirectoryCreatesEveryLevel) {
  TempDir dir;
  EXPECT_TRUE(EnsureDirectory(dir.File("a/b/c Files/db")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c Files/db")));
  EXPECT_TRUE(EnsureDirectory(dir.File("a/b"))) << "an existing folder is fine";
  dir.Write("file", "x");
  EXPECT_FALSE(EnsureDirectory(dir.File("file"))) << "a file is not a folder";
  EXPECT_FALSE(EnsureDirectory(dir.File("file/sub")));
}

// The lock and socket live in $XDG_RUNTIME_DIR when it is private to this
// user, else in a folder of the user's own cache that no other user can make
// first (a folder in /tmp could be, which turned the protection off).
TEST(Paths, RuntimeFolderIsAPrivateFolderOfThisUser) {
  Manager::SetDeviceName("TervaneRuntimeTest");
  TempDir dir;
  ::mkdir(dir.File("run").c_str(), 0700);
  ::mkdir(dir.File("open").c_str(), 0755);
  const std::string cache = dir.File("cache") + "/TervaneRuntimeTest/";
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string path;
  };
  const Case cases[] = {
      {"the session's runtime folder", {{"XDG_RUNTIME_DIR", dir.File("run")}}, dir.File("run/")},
      {"no runtime folder", {{"XDG_CACHE_HOME", dir.File("cache")}}, cache},
      {"a runtime folder others may enter",
       {{"XDG_RUNTIME_DIR", dir.File("open")}, {"XDG_CACHE_HOME", dir.File("cache")}},
       cache},
      {"a runtime folder that is not there",
       {{"XDG_RUNTIME_DIR", dir.File("gone")}, {"XDG_CACHE_HOME", dir.File("cache")}},
       cache},
      {"no cache folder either",
       {{"HOME", dir.File("home")}},
       dir.File("home") + "/.cache/TervaneRuntimeTest/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RuntimeDirectory runtime = GetRuntimeDirectory(FakeEnvironment(c.env));
    EXPECT_EQ(runtime.path, c.path);
    EXPECT_EQ(runtime.problem, "");
    struct stat st {};
    ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }

  // A fallback folder of ours that was opened up is closed again.
  ::chmod(cache.c_str(), 0755);
  const Environment env = FakeEnvironment({{"XDG_CACHE_HOME", dir.File("cache")}});
  EXPECT_EQ(GetRuntimeDirectory(env).path, cache);
  struct stat st {};
  ASSERT_EQ(::lstat(cache.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A runtime folder too deep for the socket's name gives way to the cache.
  // 100 bytes with its slash: "s" fits, "TervaneRuntimeTest.sock" does not.
  const std::string deep = dir.File(std::string(100 - dir.path().size() - 2, 'd'));
  ::mkdir(deep.c_str(), 0700);
  const Environment deep_env =
      FakeEnvironment({{"XDG_RUNTIME_DIR", deep}, {"XDG_CACHE_HOME", dir.File("cache")}});
  EXPECT_EQ(GetRuntimeDirectory(deep_env, "TervaneRuntimeTest.sock").path, cache);
  EXPECT_EQ(GetRuntimeDirectory(deep_env, "s").path, deep + "/") << "a short name fits";

  // One that is not ours, or no folder, is refused, and the answer says why.
  std::filesystem::remove_all(cache);
  std::filesystem::create_symlink(dir.File("run"), cache.substr(0, cache.size() - 1));
  RuntimeDirectory refused = GetRuntimeDirectory(env);
  EXPECT_EQ(refused.path, "");
  EXPECT_EQ(refused.problem,
            "XDG_RUNTIME_DIR is not set or not usable, and " + cache + " is not a folder");
  if (::geteuid() == 0) {
    std::filesystem::remove(cache.substr(0, cache.size() - 1));
    ::mkdir(cache.c_str(), 0700);
    ASSERT_EQ(::chown(cache.c_str(), 65534, 65534), 0);
    refused = GetRuntimeDirectory(env);
    EXPECT_EQ(refused.path, "");
    EXPECT_EQ(refused.problem, "XDG_RUNTIME_DIR is not set or not usable, and " + cache +
                                   " belongs to another user");
  }
  Manager::SetDeviceName("Tervane");
}

}  // namespace
