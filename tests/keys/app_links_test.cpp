// The app column's application ids: read, written, matched, and moved from
// one profile to another when linked again; and the icons the link dialog
// shows, resampled to one size.
#include <gtest/gtest.h>

#include "keys/app_links.h"
#include "pages/keys/app_link_dlg.h"

namespace {

ProfileRow Profile(int id, const std::string& app) {
  ProfileRow row;
  row.profile = id;
  row.name = "P" + std::to_string(id);
  row.app = app;
  return row;
}

using Ids = std::vector<std::string>;

TEST(AppLinks, TheColumnIsOneIdALineWithoutEmptyEntriesOrRepeats) {
  struct Case {
    const char* app;
    Ids ids;
    const char* written;
  };
  const Case cases[] = {
      {"", {}, ""},
      {"\n\n", {}, ""},
      {"steam_app_570", {"steam_app_570"}, "steam_app_570"},
      {"firefox\nGimp-2.10", {"firefox", "Gimp-2.10"}, "firefox\nGimp-2.10"},
      // Hand-edited or written on another system: blanks and CRs go, repeats in any case go.
      {" firefox \r\n\nFirefox\ngimp\n", {"firefox", "gimp"}, "firefox\ngimp"},
      // An id may hold inner spaces (a Wayland app_id rarely does, a WM_CLASS may).
      {"My Game\nmy game", {"My Game"}, "My Game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app);
    EXPECT_EQ(ParseAppLinks(c.app), c.ids);
    EXPECT_EQ(FormatAppLinks(ParseAppLinks(c.app)), c.written);
  }
  EXPECT_EQ(FormatAppLinks({"", "a", "A", " b "}), "a\nb");
}

TEST(AppLinks, AnApplicationIsFoundInItsProfileWhateverTheAsciiCase) {
  const std::vector<ProfileRow> profiles = {Profile(1, ""), Profile(2, "Firefox\nsteam_app_570"),
                                            Profile(3, "gimp")};
  struct Case {
    const char* app_id;
    int profile;
  };
  const Case cases[] = {{"firefox", 2},
                        {"FIREFOX", 2},
                        {"steam_app_570", 2},
                        {"Gimp", 3},
                        {"", 0},
                        {"tervane", 0},
                        {"fire", 0},
                        {"firefox ", 0},
                        // Only ASCII letters fold: a different letter is a different id.
                        {"fİrefox", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app_id);
    EXPECT_EQ(LinkedProfile(profiles, c.app_id), c.profile);
  }
}

TEST(AppLinks, LinkingMovesAnApplicationFromTheProfileThatHadIt) {
  const std::vector<ProfileRow> profiles = {Profile(1, "gimp\nfirefox"), Profile(2, "steam"),
                                            Profile(3, " inkscape \n")};
  using Changes = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* what;
    int profile;
    Ids ids;
    Changes changes;
  };
  const Case cases[] = {
      {"an application of another profile moves",
       2,
       {"steam", "Firefox"},
       {{1, "gimp"}, {2, "steam\nFirefox"}}},
      {"unlinking the last one empties the column", 2, {}, {{2, ""}}},
      {"nothing changed, nothing written", 1, {"gimp", "firefox"}, {}},
      {"an untouched untidy row stays as it is", 1, {"gimp"}, {{1, "gimp"}}},
      {"every application moves to one profile",
       3,
       {"gimp", "firefox", "steam"},
       {{1, ""}, {2, ""}, {3, "gimp\nfirefox\nsteam"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RelinkApps(profiles, c.profile, c.ids), c.changes);
  }
}

TEST(AppLinks, IconsAreAveragedDownAndRepeatedUpToOneSize) {
  // 64 x 64: left half opaque red, right half transparent.
  std::vector<std::uint32_t> big(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) big[y * 64 + x] = 0xFFFF0000;
  const std::vector<std::uint32_t> down = ScaleIcon(64, 64, big, 32);
  ASSERT_EQ(down.size(), 32u * 32u);
  EXPECT_EQ(down[0], 0xFFFF0000u);
  EXPECT_EQ(down[15], 0xFFFF0000u) << "the edge stays crisp";
  EXPECT_EQ(down[16], 0u);
  // A 2 x 2 icon: each pixel becomes a 16 x 16 block, its colour unchanged.
  const std::vector<std::uint32_t> small = {0xFF112233, 0x80FFFFFF, 0, 0xFF000000};
  const std::vector<std::uint32_t> up = ScaleIcon(2, 2, small, 32);
  EXPECT_EQ(up[0], 0xFF112233u);
  EXPECT_EQ(up[31], 0x80FFFFFFu);
  EXPECT_EQ(up[31 * 32], 0u);
  EXPECT_EQ(up[32 * 32 - 1], 0xFF000000u);
  // Pixels missing for the size given: no icon rather than a read past the end.
  EXPECT_TRUE(ScaleIcon(32, 32, small, 32).empty());
  EXPECT_TRUE(ScaleIcon(0, 0, {}, 32).empty());
}

}  // namespace
