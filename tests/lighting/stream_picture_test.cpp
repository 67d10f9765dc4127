// The hand-over of stream colours to the view that shows them: from any thread, one task posted
// to the UI thread at a time, taken up only while the view shows streamed colours.
#include "lighting/stream_picture.h"

#include <gtest/gtest.h>

#include <thread>

#include "QorUI/headless_host.h"
#include "QorUI/keyboard_ctrl.h"
#include "shell/main_window/ui_thread.h"

namespace {

// A keyboard picture showing the streamed colours while it is in the music view.
class PictureView final : public KeyColourView {
 public:
  explicit PictureView(KeyboardCtrl& picture) : m_picture(picture) {}
  // Leaving music mode turns this false, and that is what gets colours still waiting dropped in
  // the mode-change test.
  bool ShowsStream() const override { return m_picture.GetKeyboardCtrlMode() == kModeMusic; }
  void FillKeys(COLORREF colour) override { m_picture.ResetAllItemsColor(colour); }
  void ShowKeyColours(const std::vector<KeyColour>& keys) override {
    for (const KeyColour& k : keys) m_picture.ShowKeyColor(static_cast<DWORD>(k.key_code), k.rgb);
  }
  // The two status calls are only recorded, so tests can check which reports reached the view and
  // in what order.
  void ShowSoundAvailable(bool available) override { sound.push_back(available); }
  void ShowScreenStatus(ScreenCaptureStatus status) override { screen.push_back(status); }
  std::vector<bool> sound;
  std::vector<ScreenCaptureStatus> screen;

 private:
  KeyboardCtrl& m_picture;
};

class StreamPictureTest : public ::testing::Test {
 protected:
  // The headless host is installed before the stream can post anything. Keys 4 to 7 exist so their
  // colours can be read back.
  void SetUp() override {
    auto owned = std::make_unique<HeadlessHost>();
    host = owned.get();
    Host::Install(std::move(owned));
    for (int key = 4; key < 8; ++key) picture.AddKeyItem("", "", key, CRect(), "");
    picture.SetKeyboardCtrlMode(kModeMusic);
    stream.Attach(&view);
  }
  // Undoes SetUp in reverse order: the view is detached before the host is removed.
  void TearDown() override {
    stream.Attach(nullptr);
    Host::Install(nullptr);
  }

  HeadlessHost* host = nullptr;
  KeyboardCtrl picture{nullptr, 72, CRect(0, 0, 100, 40)};
  PictureView view{picture};
  UiThread ui;
  StreamPicture stream{ui};
  std::vector<bool>& sound = view.sound;
};

TEST_F(StreamPictureTest, ManyFramesFromAnotherThreadCostOneTaskAndTheNewestWins) {
  std::thread worker([this] {
    // Each frame gives key 4 the loop index and key 5 the colour 7. Only the last frame, i = 99,
    // should reach the picture.
    for (int i = 0; i < 100; ++i) stream.ShowKeyColours({{4, static_cast<COLORREF>(i)}, {5, 7}});
  });
  worker.join();
  EXPECT_EQ(stream.PostedTasks(), 1) << "a task waits already: the frames only replace its colours";
  host->Pump();
  EXPECT_EQ(picture.GetKeyColor(4), 99u);
  EXPECT_EQ(picture.GetKeyColor(5), 7u);
  // The pump has already run the waiting task, so this frame needs a fresh one and the count
  // becomes 2.
  stream.ShowKeyColours({{4, 1}});
  EXPECT_EQ(stream.PostedTasks(), 2);
}

TEST_F(StreamPictureTest, ColoursArrivingAfterTheModeChangedAreDropped) {
  stream.ShowKeyColours({{4, 0x0000FF}});
  // The mode changes after posting but before the pump, so key 4 keeps its default colour.
  picture.SetKeyboardCtrlMode(kModeCustomColor);
  host->Pump();
  EXPECT_EQ(picture.GetKeyColor(4), KEY_INFO::kDefaultColor);
}

TEST_F(StreamPictureTest, AFillAndTheSoundStateArePostedOnlyWhenTheyChange) {
  stream.ShowAllKeys(0xFFFF00);
  // One report fewer than kReportsBeforeNoSound stays silent; the next false report reaches the
  // threshold and shows the notice.
  for (int i = 1; i < StreamPicture::kReportsBeforeNoSound; ++i) stream.ShowSoundAvailable(false);
  host->Pump();
  EXPECT_TRUE(sound.empty()) << "a capture still connecting shows no notice";
  stream.ShowSoundAvailable(false);
  host->Pump();
  EXPECT_EQ(picture.GetKeyColor(6), 0xFFFF00u);
  const int tasks = stream.PostedTasks();
  // Repeating the same fill and the same sound state ten times must post no task.
  for (int i = 0; i < 10; ++i) {
    stream.ShowAllKeys(0xFFFF00);
    stream.ShowSoundAvailable(false);
  }
  EXPECT_EQ(stream.PostedTasks(), tasks) << "a level report each period repaints nothing";
  stream.ShowSoundAvailable(true);
  host->Pump();
  EXPECT_EQ(sound, (std::vector<bool>{false, true}));

  picture.ResetAllItemsColor(0);
  // After Repainted, the same fill, although unchanged, is posted and applied again.
  stream.Repainted();
  stream.ShowAllKeys(0xFFFF00);
  host->Pump();
  EXPECT_EQ(picture.GetKeyColor(6), 0xFFFF00u) << "after the page painted, the fill comes again";
}

}  // namespace

namespace {

TEST_F(StreamPictureTest, NothingRunsOnceTheUiRouteHasEnded) {
  stream.ShowKeyColours({{4, 0x0000FF}});
  // After Shutdown the queued task does not run, and later frames are not posted, so the count
  // stays at 1.
  ui.Shutdown();
  host->Pump();
  EXPECT_EQ(picture.GetKeyColor(4), KEY_INFO::kDefaultColor) << "the window is going";
  stream.ShowKeyColours({{5, 0x0000FF}});
  EXPECT_EQ(stream.PostedTasks(), 1) << "nothing is posted to a route that ended";
}

}  // namespace
