// `tervane --render-pages`: without a display or a keyboard it writes a
// 1280 × 720 picture of every state in both languages, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "QorUI/image.h"
#include "QorUI/render.h"
#include "shell/child_process.h"
#include "shell/render_pages.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Collects the path of every file under `dir`, relative to `dir` and including subfolders, so a
// file in a stray subfolder also breaks the equality below. A folder that does not exist gives an
// empty set, so the check on `home` also passes when nothing was created there.
std::set<std::string> FilesBelow(const std::string& dir) {
  std::set<std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), dir).string());
  return files;
}

// Runs the real binary as a child process, with HOME and the XDG folders pointing into the
// temporary folder and no DISPLAY. It must exit with 0 within sixty seconds, and its stderr is
// printed if it does not.
TEST(RenderPages, WritesEveryStateInBothLanguagesAndNothingElse) {
  TempDir dir;
  const std::string home = dir.File("home");
  fs::create_directories(home);
  // No DISPLAY; the user's folders are private and must stay empty.
  const std::map<std::string, std::string> env = {
      {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/config"},
      {"XDG_DATA_HOME", home + "/data"},
      {"XDG_RUNTIME_DIR", home + "/run"},
      {"LANG", "en_US.UTF-8"}};
  // The test does not create this folder beforehand.
  const std::string out = dir.File("pictures");
  ChildProcess child({std::string(TERVANE_BIN_DIR) + "/tervane", "--render-pages", out}, env);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Wait(60s), 0) << child.Stderr();

  // Two names per render state; a state named "key-page", for example, gives "key-page-en.png" and
  // "key-page-zh.png".
  std::set<std::string> expected;
  for (const RenderState& state : RenderStates()) {
    for (const char* language : {"en", "zh"})
      expected.insert(std::string(state.name) + "-" + language + ".png");
  }
  // These checks keep the equality below meaningful: if RenderStates() were empty, an empty output
  // folder would match an empty expected set.
  EXPECT_TRUE(expected.count("home-connected-en.png"));
  EXPECT_TRUE(expected.count("home-not-connected-zh.png"));
  EXPECT_TRUE(expected.count("key-page-en.png"));
  EXPECT_EQ(FilesBelow(out), expected);
  for (const std::string& name : expected) {
    const auto image = MRender::LoadImageFromFile(out + "/" + name);
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->Width(), 1280) << name;
    EXPECT_EQ(image->Height(), 720) << name;
  }
  EXPECT_EQ(FilesBelow(home), std::set<std::string>{});
}

// A plain file stands where the parent folder should be, so `blocker/x` cannot be created. The
// program must exit with 1 and say so on stderr.
TEST(RenderPages, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  const std::string blocker = dir.Write("file", "not a folder");
  ChildProcess child({std::string(TERVANE_BIN_DIR) + "/tervane", "--render-pages", blocker + "/x"},
                     {{"HOME", dir.path()}});
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(30s), 1);
  EXPECT_NE(child.Stderr().find("cannot create the folder"), std::string::npos) << child.Stderr();
}

}  // namespace
