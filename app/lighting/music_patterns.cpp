// The 21 music patterns: solid colours, stripes, wave, hue sweep, hue circles.
#include "lighting/music_patterns.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "lighting/hsv_colour.h"

namespace lighting {
namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Indexed by patterns 0..8; entry 0 is black, so pattern 0 paints nothing visible.
constexpr std::array<COLORREF, 9> kSolid = {0,      kWhite, kRed,  16639,   kYellow,
                                            kGreen, kCyan,  kBlue, 16711744};

// Stripe colours for patterns 9..14, listed from the bottom of the picture upward.
constexpr std::array<COLORREF, 3> kStripes9 = {kGreen, kYellow, kRed};
constexpr std::array<COLORREF, 3> kStripes10 = {kGreen, kWhite, kRed};
constexpr std::array<COLORREF, 3> kStripes11 = {kBlue, kCyan, kWhite};
constexpr std::array<COLORREF, 3> kStripes12 = {kRed, kWhite, kBlue};
constexpr std::array<COLORREF, 6> kStripes13 = {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta};
constexpr std::array<COLORREF, 6> kStripes14 = {kMagenta, kBlue, kCyan, kGreen, kYellow, kRed};

constexpr double kDegreesPerRadian = 57.295827908797776;
// In radians; offsets the wave's green and blue channels from red by about a third of a turn.
constexpr double kThirdTurn = 2.0933335;

// The value is at most 255 and the divisor is 256, so full value dims slightly: channel 255 at
// value 255 gives 254.
COLORREF Scale(COLORREF c, int value) {
  return RGB(GetRValue(c) * value / 256, GetGValue(c) * value / 256, GetBValue(c) * value / 256);
}

// The first colour sits at the bottom row; row 0, which no key samples, repeats row 1.
COLORREF StripeColour(std::span<const COLORREF> colours, int value, int r) {
  // With three colours, row 63 gives 3 - 251/63 = 0, the first colour; row 22 gives 3 - 128/63 =
  // 1; rows 1..21 give 2, the last colour.
  const int n = static_cast<int>(colours.size());
  const int row = std::max(r, 1);
  // trunc(n - n*r/63) in integers: n - ceil(n*r/63).
  const int index = n - (n * row + 62) / 63;
  return Scale(colours[std::clamp(index, 0, n - 1)], value);
}

// Any pattern other than 9..13 gets the last six-colour set; PointColour calls this only for
// 9..14.
std::span<const COLORREF> Stripes(int pattern) {
  switch (pattern) {
    case 9:
      return kStripes9;
    case 10:
      return kStripes10;
    case 11:
      return kStripes11;
    case 12:
      return kStripes12;
    case 13:
      return kStripes13;
    default:
      return kStripes14;
  }
}

// Reached only from PointColour's default case, so patterns 0..8 take a table colour and anything
// else, negative or above 20, is black.
COLORREF SolidColour(int pattern, int value) {
  if (pattern >= 0 && pattern < static_cast<int>(kSolid.size())) {
    return Scale(kSolid[pattern], value);
  }
  return 0;
}

// Stores each pixel's angle around (column 128, centre_row) in whole degrees 0..359; adding 180
// shifts atan2's range, and % 360 folds 360 onto 0. The pixel (128, 0) with centre_row 32 gets -90
// + 180 = 90.
void BuildAngleTable(std::array<std::uint16_t, kPictureWidth * kPictureHeight>& table,
                     int centre_row) {
  for (int r = 0; r < kPictureHeight; ++r) {
    for (int c = 0; c < kPictureWidth; ++c) {
      const double degrees = std::atan2(r - centre_row, c - 128) * kDegreesPerRadian + 180.0;
      table[r * kPictureWidth + c] = static_cast<std::uint16_t>(static_cast<int>(degrees) % 360);
    }
  }
}

}  // namespace

int PatternValue(int brightness_percent) {
  return brightness_percent * 255 / 100;
}

COLORREF WaveColour(int column, float hue, int value) {
  // Hue slides the wave sideways. The degrees may come out negative, which sin accepts.
  const int degrees = static_cast<int>(static_cast<float>(column) * 1.4117647f - hue) % 360;
  const double t = (degrees / 360.0) * 2.0 * 3.14;
  const auto channel = [value](double angle) {
    // (sin + 1) * 127 runs 0..254 before it is scaled by value / 256.
    return value * static_cast<int>((std::sin(angle) + 1.0) * 127.0) / 256;
  };
  return RGB(channel(t), channel(t - kThirdTurn), channel(t + kThirdTurn));
}

PatternPainter::PatternPainter() {
  // The top circle is centred on row 32, mid-picture; the bottom one on row 64, just below the
  // last row.
  BuildAngleTable(m_circle_top, 32);
  BuildAngleTable(m_circle_bottom, 64);
}

void PatternPainter::Draw(MusicPicture& picture, int pattern, int brightness_percent,
                          float hue) const {
  for (int r = 0; r < kPictureHeight; ++r) {
    for (int c = 0; c < kPictureWidth; ++c)
      picture.At(c, r) = PointColour(pattern, brightness_percent, hue, c, r);
  }
}

COLORREF PatternPainter::PointColour(int pattern, int brightness_percent, float hue, int column,
                                     int row) const {
  // Reads only the angle tables built in the constructor, which is why any thread may call this.
  const int value = PatternValue(brightness_percent);
  const int whole_hue = static_cast<int>(hue);
  const std::size_t pixel = static_cast<std::size_t>(row * kPictureWidth + column);
  switch (pattern) {
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
      return StripeColour(Stripes(pattern), value, row);
    case 15:
      return WaveColour(column, hue, value);
    case 16:
      // Hue falls by one degree per column and shifts with the hue; column 0 with hue 0 gives 256.
      return HsvColour((256 - column + whole_hue) % 360, 255, value);
    case 17:
      return HsvColour(m_circle_top[pixel] + whole_hue, 255, value);
    case 18:
      return HsvColour(m_circle_bottom[pixel] + whole_hue, 255, value);
    case 19:
      // Here every pixel takes the same hue, and pattern 20 takes the wave colour of column 1, so
      // both paint one colour over the whole picture.
      return HsvColour(whole_hue, 255, value);
    case 20:
      return WaveColour(1, hue, value);
    default:
      return SolidColour(pattern, value);
  }
}

}  // namespace lighting
