// What the update jobs show in the window when they run on another thread, as on the worker:
// the download's progress box, the question before a downloaded program starts, the badge, an
// archive or a version text failing its signature told in words the user can act on, and a
// newer version left to the package manager, with its download page.
#include "shell/update_view.h"

#include <atomic>
#include <functional>
#include <thread>

#include "QorUI/device_controls.h"

#include "language/language_text.h"
#include "language/program_texts.h"
#include "main_window/main_window_fixture.h"
#include "shell/dialogs/ui_message_box.h"
#include "shell/main_window/window_dialogs.h"
#include "support/temp_dir.h"
#include "ui/framework/overlay_box.h"
#include "update/test_signing_key.h"
#include "update/update_jobs.h"
#include "update/update_state.h"
#include "zip_builder.h"

namespace {

using namespace std::chrono_literals;

// Replies with the body of the file a link ends with; nothing there for any other link.
class ServerOfFiles final : public HttpClient {
 public:
  HttpResult Get(const std::string& url, HttpReplySink& sink) override {
    sink.OnReady();
    const auto it = bodies.find(url.substr(url.rfind('/') + 1));
    if (it == bodies.end()) return HttpResult::kNotFound;
    sink.OnOpened(it->second.size());
    for (std::size_t at = 0; at < it->second.size(); at += Downloader::kChunkSize) {
      if (!sink.OnData(std::string_view(it->second).substr(at, Downloader::kChunkSize)))
        return HttpResult::kAborted;
    }
    return HttpResult::kDone;
  }
  std::map<std::string, std::string> bodies;
};

struct NoStart final : ProgramLauncher, FirmwareVersionSource, WorkerJobSink {
  bool Start(const std::string&, const std::string&) override { return false; }
  int ReadFirmwareVersion() override { return -1; }
  void EnqueueJob(JobCode) override {}
};

class UpdateViewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Open();
    m_state.SetProgramInfo("1.0.0", "http://updates/");
    m_state.SetLatestVersion(UpdateTarget::kProgram, "1.0.2");
    m_view = std::make_unique<UpdateView>(*m_dlg, m_program, [this] { m_ended.push_back(0); });
    m_jobs =
        std::make_unique<UpdateJobs>(m_state,
                                     UpdateJobs::Services{m_server, m_nothing, *m_view, m_nothing,
                                                          m_nothing, m_view.get(), m_view.get()},
                                     UpdateJobs::Policy{m_key.PublicKey()}, m_data.path() + "/");
  }
  void TearDown() override {
    m_jobs.reset();
    m_view.reset();
    MainWindowTest::TearDown();
  }
  // The download of the program update on a thread of its own, while the UI loop turns.
  UpdateOutcome Download() {
    UpdateOutcome outcome = UpdateOutcome::kNoVersion;
    OnWorker([&] { outcome = m_jobs->DownloadUpdate(UpdateTarget::kProgram); });
    return outcome;
  }
  // Runs `job` on a thread of its own, as the worker would, while the UI loop turns.
  void OnWorker(const std::function<void()>& job) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
      job();
      done = true;
    });
    WaitForThreads();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < deadline) {
      m_host->Pump();
      std::this_thread::sleep_for(1ms);
    }
    worker.join();
    m_host->Pump();
  }
  std::string MessageOf(MSkinWindow& box) {
    return dynamic_cast<MText*>(box.GetControl(CUIMessageBox::kCtrlMessage))->GetTitle();
  }
  std::string Archive(std::vector<ZipEntrySpec> entries) {
    EXPECT_TRUE(WriteZip(m_data.File("a.zip"), entries));
    return TempDir::Read(m_data.File("a.zip"));
  }
  const OverlayBox& Overlay() { return m_dlg->GetPaintManager().GetOverlay(); }

  TempDir m_data;
  TestSigningKey m_key;
  UpdateState m_state;
  ServerOfFiles m_server;
  NoStart m_nothing;
  std::vector<int> m_ended;
  std::unique_ptr<UpdateView> m_view;
  std::unique_ptr<UpdateJobs> m_jobs;
};

TEST_F(UpdateViewTest, AnArchiveFailingItsSignatureIsToldOnceTheProgressBoxGoes) {
  m_server.bodies["Keyboard-Software-1.0.2.zip"] = std::string(30000, 'x');
  m_server.bodies["Keyboard-Software-1.0.2.zip.sig"] = m_key.Sign(std::string(30000, 'y'));
  std::string told;
  WhenShown(CUIMessageBox::kTitle, [&](MSkinWindow& box) {
    told = MessageOf(box);
    ClickIn(box, CUIMessageBox::kCtrlOk);
  });
  EXPECT_EQ(Download(), UpdateOutcome::kSignatureInvalid);
  EXPECT_EQ(told, LoadText(kTextSection, kTextSignatureInvalid));
  EXPECT_EQ(Overlay().Text(), LoadText(kTextSection, kTextDownloading));
  EXPECT_EQ(Overlay().Target(), 100) << "the progress box goes";
  EXPECT_TRUE(m_ended.empty());
}

// A version text is refused before any download began, so no progress box comes and goes.
TEST_F(UpdateViewTest, AnUnsignedVersionIsToldWithoutAProgressBox) {
  m_server.bodies["version"] = "1.0.3";
  std::string told;
  WhenShown(CUIMessageBox::kTitle, [&](MSkinWindow& box) {
    told = MessageOf(box);
    ClickIn(box, CUIMessageBox::kCtrlOk);
  });
  OnWorker([&] { m_jobs->CheckProgramVersion(); });
  EXPECT_EQ(told, LoadText(kTextSection, kTextSignatureMissing));
  EXPECT_EQ(Overlay().Text(), "") << "no progress box";
  EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kProgram), "1.0.2") << "the check changed nothing";
}

TEST_F(UpdateViewTest, APackagedUpdateOffersItsDownloadPage) {
  std::string told;
  WhenShown(CUIMessageBox::kTitle, [&](MSkinWindow& box) {
    told = MessageOf(box);
    ClickIn(box, CUIMessageBox::kCtrlOk);
  });
  OnWorker([&] { m_view->AnnouncePackagedUpdate("1.0.2", "https://tervane.test/download/"); });
  EXPECT_EQ(told, TextWith(kTextUpdateByPackageManager, "1.0.2") +
                      "\nhttps://tervane.test/download/\n" +
                      LoadText(kTextSection, kTextOpenDownloadPage));
  EXPECT_EQ(m_program.opened, std::vector<std::string>{"https://tervane.test/download/"});
  EXPECT_EQ(Overlay().Text(), "") << "nothing is downloaded";
}

TEST_F(UpdateViewTest, NothingDownloadedStartsWithoutTheUsersYes) {
  m_server.bodies["Keyboard-Software-1.0.2.zip"] =
      Archive({ZipEntrySpec("Keyboard-Software-1.0.2.exe", "#!/bin/sh\n").UnixMode(0100755)});
  m_server.bodies["Keyboard-Software-1.0.2.zip.sig"] =
      m_key.Sign(m_server.bodies["Keyboard-Software-1.0.2.zip"]);
  std::string asked;
  WhenShown(CUIMessageBox::kTitle, [&](MSkinWindow& box) {
    asked = MessageOf(box);
    ClickIn(box, CUIMessageBox::kCtrlNo);
  });
  EXPECT_EQ(Download(), UpdateOutcome::kDeclined);
  EXPECT_EQ(asked, TextWith(kTextStartUpdate, "1.0.2"));
  EXPECT_FALSE(FindWindow(CUIMessageBox::kTitle)) << "a no needs no further word";
  EXPECT_TRUE(m_ended.empty());

  m_view->MarkUpdateAvailable(UpdateTarget::kProgram);
  m_host->Pump();
  EXPECT_EQ(ControlAs<UpgradeButton>(250)->GetUpgradeStatus(), 1);
}

}  // namespace
