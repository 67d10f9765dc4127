// Application icons from image files: decoded to the size they are shown at, a picture too large
// to hold refused from its header, and handed to the main context from a thread of their own.
#include "platform/icon_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/huge_png.h"
#include "support/main_context_turns.h"
#include "support/temp_dir.h"

namespace {

// A PNG of `width` x `height` pixels in one colour (RGBA bytes).
std::string WritePng(const TempDir& dir, const std::string& name, int width, int height,
                     guint32 rgba) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, rgba);
  const std::string path = dir.File(name);
  gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return path;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(IconDecoder, PicturesAreScaledToFitTheIconWithTheirProportions) {
  TempDir dir;
  struct Case {
    std::string path;
    int width, height;
    std::uint32_t first_pixel;
  };
  dir.Write("wide.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='30000' height='15000'>"
            "<rect width='30000' height='15000' fill='#00ff00'/></svg>");
  const Case cases[] = {
      {WritePng(dir, "big.png", 64, 64, 0xFF000080), 32, 32, 0x80FF0000},
      {WritePng(dir, "small.png", 16, 16, 0x0000FFFF), 32, 32, 0xFF0000FF},
      {WritePng(dir, "wide.png", 64, 32, 0x00FF00FF), 32, 16, 0xFF00FF00},
      {WritePng(dir, "largest.png", 1024, 1024, 0xFFFFFFFF), 32, 32, 0xFFFFFFFF},
      {dir.File("wide.svg"), 32, 16, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ArgbIcon icon = DecodeIconFile(c.path, 32);
    EXPECT_EQ(icon.width, c.width);
    EXPECT_EQ(icon.height, c.height);
    ASSERT_EQ(icon.argb.size(), static_cast<std::size_t>(c.width * c.height));
    EXPECT_EQ(icon.argb[0], c.first_pixel);
  }
}

// A desktop entry may name any file as its icon: what is no picture of a known format, or too
// large to be an icon, gives none, and nothing waits on it.
TEST(IconDecoder, WhatIsNoIconGivesNone) {
  TempDir dir;
  ::mkfifo(dir.File("fifo.png").c_str(), 0600);
  std::filesystem::create_directories(dir.File("folder.png"));
  dir.Write("text.png", "not a picture");
  dir.Write("large.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'>" +
                             std::string(kMaxIconFileBytes, ' ') + "</svg>");
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
  gdk_pixbuf_save(pixbuf, dir.File("picture.bmp").c_str(), "bmp", nullptr, nullptr);
  g_object_unref(pixbuf);
  for (const char* name :
       {"missing.png", "fifo.png", "folder.png", "text.png", "large.svg", "picture.bmp"}) {
    EXPECT_TRUE(DecodeIconFile(dir.File(name), 32).argb.empty()) << name;
  }
  EXPECT_TRUE(DecodeIconFile(WritePng(dir, "tall.png", 1, 1025, 0xFFFFFFFF), 32).argb.empty())
      << "a side over the limit";
}

// A 30,000 x 30,000 picture once took the link dialog 2.8 GB and 12 s; its header alone now
// refuses it.
TEST(IconDecoder, AHugePictureIsRefusedBeforeItsPixelsAreDecoded) {
  TempDir dir;
  const std::string huge = dir.File("huge.png");
  WriteHugePng(huge, 30000);
  ASSERT_LT(std::filesystem::file_size(huge), kMaxIconFileBytes);
  const long before = PeakKilobytes();
  EXPECT_TRUE(DecodeIconFile(huge, 32).argb.empty());
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
}

TEST(IconDecoder, IconsArriveOnTheMainContextsThreadInTheirFilesOrder) {
  TempDir dir;
  const std::string red = WritePng(dir, "red.png", 32, 32, 0xFF0000FF);
  const std::string blue = WritePng(dir, "blue.png", 48, 48, 0x0000FFFF);
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::pair<std::size_t, std::uint32_t>> got;
  bool on_main_thread = true;
  {
    IconDecoder decoder(
        {"", red, dir.File("missing.png"), blue}, 32, [&](std::size_t index, ArgbIcon icon) {
          on_main_thread = on_main_thread && std::this_thread::get_id() == main_thread;
          got.emplace_back(index, icon.argb.at(0));
        });
    TurnMainContextUntil([&] { return got.size() == 2; });
  }
  EXPECT_TRUE(on_main_thread);
  EXPECT_EQ(got,
            (std::vector<std::pair<std::size_t, std::uint32_t>>{{1, 0xFFFF0000}, {3, 0xFF0000FF}}));

  // Once the decoder is gone, what it decoded is not handed over.
  got.clear();
  {
    IconDecoder gone({red}, 32, [&](std::size_t index, ArgbIcon) { got.emplace_back(index, 0); });
  }
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(got.empty());
}

}  // namespace
