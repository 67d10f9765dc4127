// Draws the background and bar patterns of music lighting into a picture.
#pragma once

#include <array>
#include <cstdint>

#include "lighting/music_picture.h"

namespace lighting {

constexpr int kPatternCount = 21;

// Brightness percent to the pattern value: trunc(a * 2.55) computed exactly, so
// 100 % gives 255 and 50 % gives 127.
int PatternValue(int brightness_percent);

// The colours of the patterns, point by point (the stream step colours only the points keys
// sample) or as a whole picture; keeps the per-pixel angle tables of the hue circles.
// Allocates nothing after construction.
class PatternPainter {
 public:
  PatternPainter();

  // Patterns outside 0..20 (a damaged stored value) paint black.
  void Draw(MusicPicture& picture, int pattern, int brightness_percent, float hue) const;
  // The colour of the one pixel (column, row); safe from any thread.
  COLORREF PointColour(int pattern, int brightness_percent, float hue, int column, int row) const;

 private:
  std::array<std::uint16_t, kPictureWidth * kPictureHeight> m_circle_top{};
  std::array<std::uint16_t, kPictureWidth * kPictureHeight> m_circle_bottom{};
};

// The moving-wave colour of a picture column.
COLORREF WaveColour(int column, float hue, int value);

}  // namespace lighting
