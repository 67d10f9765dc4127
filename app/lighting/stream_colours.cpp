// Key colours of a stream frame from the music picture or the screen grid.
#include "lighting/stream_colours.h"

#include <algorithm>

namespace lighting {
namespace {

// Clears out and appends one entry per matrix cell that holds a key, in row order, so cells marked
// kNoGridKey leave no gap. colour_at receives the used row and column counts so callers can turn
// matrix positions into sample points.
template <typename ColourAt>
void ColourKeys(const KeyboardLayout& layout, std::vector<KeyColour>& out, ColourAt colour_at) {
  out.clear();
  const int rows = UsedRows(layout);
  const int columns = UsedColumns(layout);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const BYTE key = layout.grid[i][j];
      if (key != kNoGridKey) out.push_back({key, colour_at(i, j, rows, columns)});
    }
  }
}

}  // namespace

int UsedRows(const KeyboardLayout& layout) {
  return std::clamp(layout.row_count, 0, kGridRows);
}
int UsedColumns(const KeyboardLayout& layout) {
  return std::clamp(layout.col_count, 0, kGridColumns);
}

int SampleColumn(int column, int columns) {
  // Called only with at least one column, from ColourKeys' loop. With 18 columns the step is 14,
  // so column 17 samples picture column 238.
  return column * (255 / columns);
}

int SampleRow(int row, int rows) {
  // Six rows give a step of 10 and rows 7, 17, ..., 57; eight rows give a step of 7 and rows 5 to
  // 54 after truncation.
  const int step = 62 / rows;
  return static_cast<int>(row * step + 2 + step * 0.5);
}

bool HasVisibleColour(const std::vector<KeyColour>& keys) {
  return std::any_of(keys.begin(), keys.end(), [](const KeyColour& k) { return k.rgb >= 2; });
}

void ColourKeysFromPicture(const MusicPicture& picture, const KeyboardLayout& layout,
                           std::vector<KeyColour>& out) {
  ColourKeys(layout, out, [&picture](int i, int j, int rows, int columns) {
    return picture.At(SampleColumn(j, columns), SampleRow(i, rows));
  });
}

void ColourKeysFromMusic(const MusicFrame& frame, const PatternPainter& painter,
                         const KeyboardLayout& layout, std::vector<KeyColour>& out) {
  ColourKeys(layout, out, [&frame, &painter](int i, int j, int rows, int columns) {
    const int column = SampleColumn(j, columns);
    const int row = SampleRow(i, rows);
    // Uses the same foreground-or-background test as ComposePicture, so the result matches
    // sampling a composed picture; bars always use full brightness.
    return ShowsForeground(frame.display[column], row)
               ? painter.PointColour(frame.fore_mode, 100, frame.hue, column, row)
               : painter.PointColour(frame.back_mode, frame.back_brightness, frame.hue, column,
                                     row);
  });
}

void ColourKeysFromGrid(const ScreenGrid& grid, const KeyboardLayout& layout,
                        std::vector<KeyColour>& out) {
  // A grid lookup needs no scaling, so the row and column counts go unused.
  ColourKeys(layout, out, [&grid](int i, int j, int, int) { return grid[GridIndex(i, j)]; });
}

}  // namespace lighting
