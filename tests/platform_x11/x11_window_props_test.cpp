// Picking an icon from _NET_WM_ICON data, which any client may write.
// GoogleTest comes before Xlib, whose None macro it would trip on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/x11_window_props.h"

namespace {

std::vector<unsigned long> Icon(unsigned long width, unsigned long height, unsigned long pixel) {
  std::vector<unsigned long> data{width, height};
  data.insert(data.end(), width * height, pixel);
  return data;
}

std::vector<unsigned long> Join(std::initializer_list<std::vector<unsigned long>> parts) {
  std::vector<unsigned long> data;
  for (const auto& part : parts) data.insert(data.end(), part.begin(), part.end());
  return data;
}

TEST(X11Icon, PicksTheSizeNearest32AndStopsAtMalformedData) {
  struct Case {
    const char* name;
    std::vector<unsigned long> data;
    int width;  // 0: no icon
    std::uint32_t pixel;
  };
  const Case cases[] = {
      {"empty", {}, 0, 0},
      {"one long", {32}, 0, 0},
      {"nearest of three",
       Join({Icon(16, 16, 0xFF000016), Icon(32, 32, 0xFF000032), Icon(48, 48, 0xFF000048)}), 32,
       0xFF000032},
      {"the larger on a tie", Join({Icon(24, 24, 0xFF000024), Icon(40, 40, 0xFF000040)}), 40,
       0xFF000040},
      {"absurd size with three longs", {10000, 10000, 1, 2, 3}, 0, 0},
      {"width 10000 in few pixels", {10000, 1, 1, 2, 3}, 0, 0},
      {"zero width", {0, 16, 1, 2}, 0, 0},
      {"cut short", {32, 32, 1, 2, 3}, 0, 0},
      {"a good icon before a bad entry", Join({Icon(16, 16, 0xFF000016), {99999, 99999, 1}}), 16,
       0xFF000016},
      {"sizes whose product wraps", {~0UL, ~0UL, 1, 2}, 0, 0},
      // A long holds 64 bits on amd64; only the low 32 are the pixel.
      {"high bits of the long", Icon(2, 2, 0xDEADBEEF80112233UL), 2, 0x80112233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const X11Icon icon = PickIcon(c.data, 32);
    EXPECT_EQ(icon.width, c.width);
    EXPECT_EQ(icon.height, c.width);
    EXPECT_EQ(icon.argb,
              std::vector<std::uint32_t>(static_cast<std::size_t>(c.width) * c.width, c.pixel));
  }
}

}  // namespace
