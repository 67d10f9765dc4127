// The library's helper thread beside the UI thread: texts, private fonts and
// a text entry asked for while the fonts are still being prepared, and
// pictures decoded at their first use or ahead on their own threads, or
// dropped unread, while texts are relabelled. In every build a deadlock, a crash or a wrong result shows here;
// under ThreadSanitizer (scripts/tsan) an unsynchronised hand-over does too.
// Each CTest entry is its own process, so the preparation runs in it afresh.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "QorUI/image.h"
#include "QorUI/manager.h"
#include "QorUI/paint_manager.h"
#include "framework/text_engine.h"
#include "probe.h"
#include "test_support.h"

namespace {

const char* const kTexts[][2] = {
    {"Settings", "设置"},
    {"Language", "语言"},
    {"Restore factory settings", "恢复出厂设置"},
    {"Lighting effects", "灯光效果"},
    {"Check for updates", "检查更新"},
};

class HelperThreadsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Manager::InitGdiplus();
  }
  void TearDown() override { Manager::UnInitGdiplus(); }
};

TEST_F(HelperThreadsTest, FontsAskedForDuringTheirPreparationServeEveryLaterText) {
  // Straight after the preparation started: a private font, a native entry.
  const std::string font_file = Manager::JoinPath(Manager::GetProgramFolder(), "font/Arial.ttf");
  ASSERT_TRUE(TextEngine::Get().AddPrivateFont("Helper Thread Face", font_file));
  TestDialog dlg;
  Open(dlg);
  EXPECT_NE(dlg.GetPaintManager().CreateTextEntry(), nullptr);

  const FontSpec fonts[] = {{"Arial", 14, FontStyleRegular},
                            {"Arial", 14, FontStyleBold},
                            {"Helper Thread Face", 12, FontStyleRegular}};
  std::map<std::pair<std::string, int>, CSize> first;  // by face and text, style
  Canvas dc(300, 40);
  for (int round = 0; round < 40; ++round) {
    const int language = round % 2;  // English, then Chinese, and back
    for (const auto& text : kTexts) {
      for (const FontSpec& font : fonts) {
        const CSize size = Canvas::MeasureText(text[language], font);
        const auto kept =
            first.emplace(std::make_pair(font.face + text[language], font.style), size);
        EXPECT_EQ(size, kept.first->second) << text[language];
        EXPECT_GT(size.cx, 0) << text[language];
        dc.Clear(dc.Bounds());
        dc.DrawText(text[language], dc.Bounds(), font, 0xFFFFFFFF, {});
        EXPECT_GT(InkCount(dc, dc.Bounds()), 0) << text[language];
      }
    }
  }
  std::lock_guard lock(TextEngine::Get().Lock());
  EXPECT_EQ(TextEngine::Get().FamilyOf("Helper Thread Face"), TextEngine::Get().FamilyOf("Arial"));
}

TEST_F(HelperThreadsTest, PicturesDecodedAtFirstUseOrDroppedBetweenRelabels) {
  TempDir dir;
  const ARGB colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80000080};
  // Two small pictures, decoded at their first use, and two as large as a
  // background, decoded ahead on their own threads.
  const CSize sizes[] = {{64, 48}, {600, 500}, {64, 48}, {600, 500}};
  std::vector<std::vector<char>> pngs;
  for (std::size_t i = 0; i < std::size(colors); ++i) {
    const ARGB color = colors[i];
    Canvas c(sizes[i].cx, sizes[i].cy);
    c.FillRect(c.Bounds(), color, BlendMode::kCopy);
    const std::string path = dir / "picture.png";
    ASSERT_TRUE(c.SavePng(path));
    std::ifstream in(path, std::ios::binary);
    pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Canvas dc(200, 30);
  const FontSpec font{"Arial", 14, FontStyleRegular};
  for (int round = 0; round < 100; ++round) {
    std::vector<std::unique_ptr<Image>> images;
    for (const auto& png : pngs) images.push_back(Image::LoadFromMemory(png.data(), png.size()));
    for (const auto& image : images) {
      if (image->Width() > 64) image->DecodeAhead();
    }
    // One used at once, the others after a relabel, and one dropped unread.
    EXPECT_TRUE(NearColor(images[round % 4]->Pixels().GetPixel(5, 5), colors[round % 4]));
    dc.Clear(dc.Bounds());
    dc.DrawText(kTexts[round % 5][round % 2], dc.Bounds(), font, 0xFFFFFFFF, {});
    images[(round + 1) % 4].reset();
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (!images[i]) continue;
      ASSERT_EQ(images[i]->Pixels().Width(), sizes[i].cx);
      EXPECT_TRUE(NearColor(
          images[i]->Pixels().GetPixel(sizes[i].cx - 1, sizes[i].cy - 1), colors[i]))
          << i;
    }
  }
}

}  // namespace
