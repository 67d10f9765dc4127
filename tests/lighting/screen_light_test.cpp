// Screen lighting: area averages, the two-step reduction, the grid rule and
// the sampling thread.
#include "lighting/screen_light.h"

#include <gtest/gtest.h>

#include "key_and_colour.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/fake_screen_capture.h"

namespace lighting {
namespace {

std::vector<std::uint32_t> Reduce(std::vector<std::uint32_t> source, int sw, int sh, int dw,
                                  int dh) {
  AreaReducer reducer(dw, dh);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh, 0xDEAD);
  reducer.Reduce(ScreenPixels{source.data(), sw, sh, sw}, out);
  return out;
}

TEST(AreaReducer, EveryOutputPixelIsTheMeanOfTheAreaItCovers) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> source;
    int sw, sh, dw, dh;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"whole blocks",
       {0x000000, 0x0000FF, 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
       2,
       3,
       1,
       1,
       {0x55552B}},
      {"half a pixel each", {0, 0xFF, 0}, 3, 1, 2, 1, {0x55, 0x55}},
      {"rows too", {0xFF, 0xFF, 0, 0}, 1, 4, 1, 3, {0xFF, 0x80, 0}},
      {"enlarging repeats", {0x102030}, 1, 1, 2, 2, {0x102030, 0x102030, 0x102030, 0x102030}},
      {"the same size is the picture, less the top byte",
       {0xFF102030, 0x405060, 0x708090, 0xAAFFFFFF},
       2,
       2,
       2,
       2,
       {0x102030, 0x405060, 0x708090, 0xFFFFFF}},
      // More whole rows to one pixel than 16-bit sums of bytes can hold.
      {"a tall picture", std::vector<std::uint32_t>(2 * 600, 0xFFFF01), 2, 600, 1, 1, {0xFFFF01}},
      {"channels apart",
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
       4,
       1,
       2,
       1,
       {0x808000, 0x8080FF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reduce(c.source, c.sw, c.sh, c.dw, c.dh), c.expected);
  }
}

TEST(AreaReducer, StrideSkipsPaddingAndSizesMayChangeBetweenCalls) {
  AreaReducer reducer(1, 1);
  std::vector<std::uint32_t> out(1);
  const std::vector<std::uint32_t> padded = {0x10, 0x30, 0xFFFFFF, 0x50, 0x70, 0xFFFFFF};
  reducer.Reduce(ScreenPixels{padded.data(), 2, 2, 3}, out);
  EXPECT_EQ(out[0], 0x40u);
  const std::vector<std::uint32_t> single = {0x123456};
  reducer.Reduce(ScreenPixels{single.data(), 1, 1, 1}, out);
  EXPECT_EQ(out[0], 0x123456u);
}

// A 1920 x 1080 screen of 18 x 6 flat blocks, block (c, r) coloured (c*14, r*40, 200).
std::vector<std::uint32_t> BlockScreen(int width, int height) {
  std::vector<std::uint32_t> screen(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int c = x * 18 / width;
      const int r = y * 6 / height;
      screen[static_cast<std::size_t>(y) * width + x] = (c * 14u << 16) | (r * 40u << 8) | 200u;
    }
  }
  return screen;
}

TEST(ScreenReduction, EachCellAveragesItsScreenRegion) {
  // Whole 4 x 4 blocks; blocks of 5.33 (reduced by 5 first); blocks of 2.85 x 2.84; a small
  // screen; a capture the display server already scaled.
  const std::pair<int, int> sizes[] = {
      {1920, 1080}, {2560, 1440}, {1366, 768}, {320, 200}, {480, 270}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const auto screen = BlockScreen(width, height);
    ScreenReduction reduction;
    const ScreenCells& cells = reduction.Reduce(ScreenPixels{screen.data(), width, height, width});
    for (int r = 0; r < kCellRows; ++r) {
      for (int c = 0; c < kCellColumns; ++c) {
        SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
        const std::uint32_t p = cells[r * kCellColumns + c];
        // Block edges fall inside reduced pixels, so neighbours bleed in a little.
        EXPECT_NEAR(static_cast<int>(p >> 16), c * 14, 2);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), r * 40, 3);
        EXPECT_EQ(p & 0xFF, 200u);
      }
    }
  }
}

TEST(AreaReducer, LargeScreensReducedByWholeBlocksFirstKeepTheirEdges) {
  AreaReducer reducer(480, 270);
  std::vector<std::uint32_t> out(480 * 270);
  // Red left half, blue right half: the boundary falls on a block edge either way.
  std::vector<std::uint32_t> halves(1000 * 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 1000; ++x) halves[y * 1000 + x] = x < 500 ? 0xFF0000 : 0x0000FF;
  }
  reducer.Reduce(ScreenPixels{halves.data(), 1000, 600, 1000}, out);
  EXPECT_EQ(out[100 * 480 + 239], 0xFF0000u);
  EXPECT_EQ(out[100 * 480 + 240], 0x0000FFu);
  // A size that does not split into whole blocks leaves out at most a block's edge.
  const std::vector<std::uint32_t> flat(1001 * 601, 0x336699);
  reducer.Reduce(ScreenPixels{flat.data(), 1001, 601, 1001}, out);
  EXPECT_EQ(out.front(), 0x336699u);
  EXPECT_EQ(out.back(), 0x336699u);
}

// A screen that says where it changed is reduced again only there, and gives
// what a reduction of the whole new screen gives; a change of size, or no
// area, reduces it all.
TEST(AreaReducer, AChangedAreaGivesTheSameResultAsTheWholeScreen) {
  struct Case {
    const char* name;
    int width, height;
    ScreenArea changed;
    int previous_width, previous_height;  // the screen reduced before
  } cases[] = {
      {"whole blocks", 1920, 1080, {0, 0, 960, 540}, 1920, 1080},
      {"edges off the block grid", 1920, 1080, {3, 5, 1001, 777}, 1920, 1080},
      {"blocks, then exact", 1366, 768, {500, 200, 900, 500}, 1366, 768},
      {"reaching past the screen", 1366, 768, {-10, 700, 5000, 900}, 1366, 768},
      {"nothing changed", 1920, 1080, {}, 1920, 1080},
      {"size changed", 1920, 1080, {0, 0, 8, 8}, 1366, 768},
  };
  auto picture = [](int w, int h, std::uint32_t seed) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = static_cast<std::uint32_t>(i * seed) & 0xFFFFFF;
    return p;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> before = picture(c.previous_width, c.previous_height, 2654435761u);
    std::vector<std::uint32_t> after = picture(c.width, c.height, 2654435761u);
    if (c.previous_width == c.width) {
      for (int y = std::max(c.changed.top, 0); y < std::min(c.changed.bottom, c.height); ++y)
        for (int x = std::max(c.changed.left, 0); x < std::min(c.changed.right, c.width); ++x)
          after[static_cast<std::size_t>(y) * c.width + x] = static_cast<std::uint32_t>(x * 7 + y);
    }
    AreaReducer partly(480, 270);
    std::vector<std::uint32_t> out(480 * 270);
    partly.Reduce(
        ScreenPixels{before.data(), c.previous_width, c.previous_height, c.previous_width}, out);
    partly.Reduce(ScreenPixels{after.data(), c.width, c.height, c.width}, out, c.changed);
    EXPECT_EQ(out, Reduce(after, c.width, c.height, 480, 270));
  }
}

TEST(ScreenGrid, PositionsBeyondTheCellsRepeatTheLastColourRead) {
  ScreenCells cells{};
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) cells[r * kCellColumns + c] = MakeArgb(0, c, r, 0x77);
  }
  ScreenGrid grid{};
  grid.fill(0xABABAB);
  FillScreenGrid(cells, 8, 21, grid);
  struct Case {
    int row, column;
    COLORREF colour;
  };
  const Case cases[] = {
      {0, 0, RGB(0, 0, 0x77)},   {5, 17, RGB(17, 5, 0x77)}, {3, 9, RGB(9, 3, 0x77)},
      {6, 4, RGB(4, 5, 0x77)},   {7, 4, RGB(4, 5, 0x77)},    // under the cells: the column's last
      {0, 18, RGB(17, 5, 0x77)}, {7, 20, RGB(17, 5, 0x77)},  // right of them: the last cell read
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid[GridIndex(c.row, c.column)], c.colour) << c.row << "," << c.column;
  }
  EXPECT_EQ(grid[GridIndex(0, 21)], 0xABABABu);  // outside the matrix: untouched

  // A pass that starts outside the cells has read nothing yet: black.
  ScreenGrid first{};
  first.fill(0xABABAB);
  FillScreenGrid(cells, 1, 1, first);
  EXPECT_EQ(first[0], RGB(0, 0, 0x77));
}

KeyboardLayout Matrix(int rows, int columns) {
  KeyboardLayout m;
  m.row_count = rows;
  m.col_count = columns;
  for (int i = 0; i < rows && i < kGridRows; ++i) {
    for (int j = 0; j < columns && j < kGridColumns; ++j)
      m.grid[i][j] = static_cast<BYTE>(i * 32 + j);
  }
  return m;
}

template <typename Predicate>
bool WaitFor(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The test's screen, lent to the sampling thread, which says when it lets it go.
class LentCapture final : public ScreenCapture {
 public:
  LentCapture(FakeScreenCapture& screen, std::atomic<int>& released)
      : m_screen(screen), m_released(released) {}
  ~LentCapture() override { ++m_released; }
  bool MayHaveChanged() override { return m_screen.MayHaveChanged(); }
  std::optional<ScreenPixels> Capture() override { return m_screen.Capture(); }
  ScreenCaptureStatus CaptureStatus() const override { return m_screen.CaptureStatus(); }

 private:
  FakeScreenCapture& m_screen;
  std::atomic<int>& m_released;
};

TEST(ScreenLight, SamplesOnlyWhileActiveAndKeepsTheGridOnAFailedCapture) {
  FakeScreenCapture screen;
  std::atomic<int> made{0};
  std::atomic<int> released{0};
  ScreenLight light([&] {
    ++made;
    return std::make_unique<LentCapture>(screen, released);
  });
  EXPECT_FALSE(light.Start(Matrix(0, 21)));
  EXPECT_FALSE(light.IsRunning());
  ASSERT_TRUE(light.Start(Matrix(6, 21)));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(made, 0);  // nothing captured, nothing even opened, while inactive

  light.SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return made == 1; }));
  screen.Show(std::vector<std::uint32_t>(64 * 36, 0x123456), 64, 36);
  const COLORREF shown = RGB(0x12, 0x34, 0x56);
  ASSERT_TRUE(WaitFor([&] { return light.Grid()[GridIndex(5, 20)] == shown; }));
  std::vector<KeyColour> colours;
  light.ColourKeys(Matrix(6, 21), colours);
  ASSERT_EQ(colours.size(), 6u * 21u);
  EXPECT_EQ(KeyAndColour(colours[5 * 21 + 17]), KeyAndColour(5 * 32 + 17, shown));

  screen.Fail();
  const int before = screen.Captures();
  ASSERT_TRUE(WaitFor([&] { return screen.Captures() > before + 1; }));
  EXPECT_EQ(light.Grid()[GridIndex(5, 17)], shown);

  // Switched off, the capture is let go (a desktop that shares the screen stops sharing it)
  // and nothing is read; switched on again, a new one is made.
  light.SetActive(false);
  ASSERT_TRUE(WaitFor([&] { return released == 1; }));
  const int idle = screen.Captures();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(screen.Captures(), idle);
  light.SetActive(true);
  EXPECT_TRUE(WaitFor([&] { return made == 2; }));
}

// What the capture says of itself is what the panel is told, and a screen that
// cannot be opened at all is unavailable.
TEST(ScreenLight, TheCapturesStatusIsPublished) {
  FakeScreenCapture screen;
  std::atomic<int> released{0};
  std::atomic<bool> openable{true};
  ScreenLight light([&]() -> std::unique_ptr<ScreenCapture> {
    if (!openable) return nullptr;
    return std::make_unique<LentCapture>(screen, released);
  });
  ASSERT_TRUE(light.Start(Matrix(6, 18)));
  light.SetActive(true);
  for (ScreenCaptureStatus status :
       {ScreenCaptureStatus::kAsking, ScreenCaptureStatus::kRefused, ScreenCaptureStatus::kEnded,
        ScreenCaptureStatus::kX11Only, ScreenCaptureStatus::kCapturing}) {
    screen.SetStatus(status);
    EXPECT_TRUE(WaitFor([&] { return light.CaptureStatus() == status; }))
        << static_cast<int>(status);
  }
  openable = false;
  light.SetActive(false);
  ASSERT_TRUE(WaitFor([&] { return released == 1; }));
  light.SetActive(true);
  EXPECT_TRUE(WaitFor([&] { return light.CaptureStatus() == ScreenCaptureStatus::kUnavailable; }));
}

TEST(ScreenLight, AnUnchangedScreenIsNotReadAgainUnlessASampleIsDue) {
  ScreenLight light(nullptr);
  FakeScreenCapture screen;
  screen.Show(std::vector<std::uint32_t>(64 * 36, 0x102030), 64, 36);
  ASSERT_TRUE(light.Start(Matrix(6, 18)));
  screen.SetChanged(false);
  EXPECT_TRUE(light.SampleIfChanged(screen)) << "a new matrix needs a first sample";
  EXPECT_FALSE(light.SampleIfChanged(screen));
  EXPECT_FALSE(light.SampleIfChanged(screen));
  EXPECT_EQ(screen.Captures(), 1);
  EXPECT_EQ(light.Grid()[GridIndex(5, 17)], RGB(0x10, 0x20, 0x30));

  screen.SetChanged(true);
  EXPECT_TRUE(light.SampleIfChanged(screen));
  screen.SetChanged(false);
  light.SetActive(true);
  EXPECT_TRUE(light.SampleIfChanged(screen)) << "switched on again: sampled once";
  EXPECT_EQ(screen.Captures(), 3);
}

TEST(ScreenLight, MissingDisplayIsRetriedWhileActive) {
  std::atomic<int> attempts{0};
  ScreenLight light([&attempts]() -> std::unique_ptr<ScreenCapture> {
    ++attempts;
    return nullptr;
  });
  ASSERT_TRUE(light.Start(Matrix(6, 18)));
  light.SetActive(true);
  EXPECT_TRUE(WaitFor([&] { return attempts >= 1; }));
}

}  // namespace
}  // namespace lighting
