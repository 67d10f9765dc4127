// Stream step: where each key samples the music picture or the screen grid,
// and when a frame is worth sending.
#include "lighting/stream_colours.h"

#include <gtest/gtest.h>

#include "key_and_colour.h"

#include <vector>

namespace lighting {
namespace {

// Each case pairs a matrix size with the picture rows and columns its first indices must sample.
// Spacing shrinks as the count grows: rows are 10 apart for 6 and 2 apart for 21, and columns are
// 42 apart for 6 and 12 apart for 21. Column 0 samples picture column 0 in every case.
TEST(StreamColours, SamplingPositionsFollowTheMatrixSize) {
  struct Case {
    int count;
    std::vector<int> rows;     // picture rows of matrix rows 0.. for `count` rows
    std::vector<int> columns;  // picture columns of the first matrix columns for `count` columns
  };
  const Case cases[] = {
      {6, {7, 17, 27, 37, 47, 57}, {0, 42, 84, 126, 168, 210}},
      {21, {3, 5, 7}, {0, 12, 24, 36}},
      {1, {33}, {0}},
      {8, {5, 12, 19, 26, 33, 40, 47, 54}, {0, 31, 62}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(SampleRow(static_cast<int>(i), c.count), c.rows[i]);
    for (std::size_t j = 0; j < c.columns.size(); ++j) {
      EXPECT_EQ(SampleColumn(static_cast<int>(j), c.count), c.columns[j]);
    }
  }
  // The far column of a 21-wide matrix lands on picture column 240, the red value the picture test
  // below expects for key 20.
  EXPECT_EQ(SampleColumn(20, 21), 240);
}

// The key code is row * 21 + column, so codes run from 0 to 125. Cell (2, 5), which would be key
// 47, is left without a key.
KeyboardLayout SixByTwentyOne() {
  KeyboardLayout matrix;
  matrix.row_count = 6;
  matrix.col_count = 21;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 21; ++j) matrix.grid[i][j] = static_cast<BYTE>(i * 21 + j);
  }
  matrix.grid[2][5] = kNoGridKey;
  return matrix;
}

TEST(StreamColours, KeysTakeThePicturePointUnderThem) {
  MusicPicture picture;
  for (int r = 0; r < kPictureHeight; ++r) {
    // Each point's red is its column and its green is its row, so a key's colour names the point
    // it sampled.
    for (int c = 0; c < kPictureWidth; ++c) picture.At(c, r) = RGB(c, r, 7);
  }
  std::vector<KeyColour> out;
  ColourKeysFromPicture(picture, SixByTwentyOne(), out);
  ASSERT_EQ(out.size(), 6u * 21u - 1u);  // the empty cell has no key
  EXPECT_EQ(KeyAndColour(out[0]), KeyAndColour(0, RGB(0, 7, 7)));
  // Key 20 is row 0, column 20, which gives SampleColumn(20, 21) = 240 and SampleRow(0, 6) = 7.
  // Key 125 is row 5, so it reads row 57.
  EXPECT_EQ(KeyAndColour(out[20]), KeyAndColour(20, RGB(240, 7, 7)));
  EXPECT_EQ(KeyAndColour(out.back()), KeyAndColour(125, RGB(240, 57, 7)));
  for (const KeyColour& k : out) EXPECT_NE(k.key_code, 2 * 21 + 5);
}

TEST(StreamColours, KeysTakeTheirGridEntryByColumn) {
  ScreenGrid grid{};
  for (int c = 0; c < kGridColumns; ++c) {
    // The grid is indexed column by column with 8 slots per column. Each entry's red is its row
    // and its green is its column.
    for (int r = 0; r < kGridRows; ++r) grid[c * 8 + r] = RGB(r, c, 1);
  }
  std::vector<KeyColour> out;
  ColourKeysFromGrid(grid, SixByTwentyOne(), out);
  // Output index 24 is still key 24 because the missing key 47 comes later. Key 24 is row 1,
  // column 3, and takes grid entry (1, 3) directly.
  EXPECT_EQ(KeyAndColour(out[21 + 3]), KeyAndColour(24, RGB(1, 3, 1)));
  EXPECT_EQ(KeyAndColour(out.back()), KeyAndColour(125, RGB(5, 20, 1)));
}

// Only the one set cell yields a key, so cells left at their default yield none, even where the
// counts reach far past the grid.
TEST(StreamColours, MatrixBeyondItsCellsIsCutToTheGrid) {
  KeyboardLayout matrix;
  matrix.row_count = 40;
  matrix.col_count = 300;
  matrix.grid[7][31] = 9;
  std::vector<KeyColour> out;
  ColourKeysFromGrid(ScreenGrid{}, matrix, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key_code, 9);
  matrix.row_count = 0;
  // The vector is reused here, so the call must replace its contents rather than append to them.
  ColourKeysFromGrid(ScreenGrid{}, matrix, out);
  EXPECT_TRUE(out.empty());
}

TEST(StreamColours, FrameIsSentOnlyWhenSomeColourIsTwoOrMore) {
  struct Case {
    std::vector<COLORREF> colours;
    bool send;
  };
  // The test is on the whole COLORREF value, not per channel. RGB(0, 0, 1) is 65536 and counts,
  // while a lone 1 does not.
  const Case cases[] = {
      {{}, false},
      {{0, 0, 1}, false},
      {{0, 2}, true},
      {{RGB(0, 1, 0)}, true},  // 256 as a value
      {{RGB(0, 0, 1)}, true},
  };
  for (const Case& c : cases) {
    std::vector<KeyColour> out;
    for (COLORREF colour : c.colours) out.push_back({4, colour});
    EXPECT_EQ(HasVisibleColour(out), c.send) << c.colours.size();
  }
}

// The stream step draws only the sampled points; every pattern, as bars or as
// background, must give the keys what the whole composed picture gives them.
TEST(StreamColours, MusicPointsMatchTheWholePicture) {
  KeyboardLayout full;
  full.row_count = kGridRows;
  full.col_count = kGridColumns;
  for (int i = 0; i < kGridRows; ++i) {
    for (int j = 0; j < kGridColumns; ++j) full.grid[i][j] = static_cast<BYTE>(i * 32 + j);
  }
  MusicFrame frame;
  // Band values run from 0 to 69 / 64, so the bars cover empty, partial, full and over-full
  // heights.
  for (int c = 0; c < kPictureWidth; ++c) frame.display[c] = static_cast<float>(c % 70) / 64.0f;
  frame.back_brightness = 40;
  PatternPainter painter;
  MusicPicture background, foreground, picture;
  std::vector<KeyColour> whole, points;
  // Patterns run from -1 through kPatternCount, so both paths must also agree at those end values.
  for (int pattern = -1; pattern <= kPatternCount; ++pattern) {
    for (const float hue : {0.0f, 187.5f}) {
      for (const bool as_bars : {true, false}) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern << " hue " << hue
                                        << (as_bars ? " bars" : " background"));
        // As bars, the pattern is the foreground over background mode 16. Otherwise it is the
        // background under foreground mode 19.
        frame.fore_mode = as_bars ? pattern : 19;
        frame.back_mode = as_bars ? 16 : pattern;
        frame.hue = hue;
        // These three steps build the whole reference picture; ColourKeysFromMusic must reach the
        // same key colours from the frame alone.
        painter.Draw(background, frame.back_mode, frame.back_brightness, hue);
        painter.Draw(foreground, frame.fore_mode, 100, hue);
        ComposePicture(frame.display, background, foreground, picture);
        for (const KeyboardLayout& layout : {SixByTwentyOne(), full}) {
          ColourKeysFromPicture(picture, layout, whole);
          ColourKeysFromMusic(frame, painter, layout, points);
          ASSERT_EQ(points.size(), whole.size());
          for (std::size_t k = 0; k < whole.size(); ++k) {
            ASSERT_EQ(KeyAndColour(points[k]), KeyAndColour(whole[k])) << "key " << k;
          }
        }
      }
    }
  }
}

TEST(MusicPicture, BarsRiseOverTheBackgroundByTheDisplayBand) {
  MusicPicture background, foreground, out;
  background.pixels.fill(RGB(1, 0, 0));
  foreground.pixels.fill(RGB(0, 9, 0));
  std::array<float, kPictureWidth> display{};
  display[1] = 0.5f;
  display[2] = 1.0f;
  // A value just over 1 / 64 lights one row, while exactly 1 / 64 in column 4 lights none.
  display[3] = 1.0f / 64.0f + 1e-4f;
  display[4] = 1.0f / 64.0f;
  ComposePicture(display, background, foreground, out);
  struct Case {
    int column;
    int first_bar_row;  // 64 when no row shows the bar
  };
  // Bars fill upward from row 63. A value of 0.5 covers rows 33 to 63, and 1.0 stops at row 1,
  // leaving row 0 as background.
  const Case cases[] = {{0, 64}, {1, 33}, {2, 1}, {3, 63}, {4, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    for (int r = 0; r < kPictureHeight; ++r) {
      EXPECT_EQ(out.At(c.column, r),
                r >= c.first_bar_row ? foreground.At(0, 0) : background.At(0, 0))
          << "row " << r;
    }
  }
}

}  // namespace
}  // namespace lighting
