// The update jobs end to end: real client, local server on 127.0.0.1 over plain
// http, real signatures (a key of the test's own), real unpacking, with the
// main window, the question and the launcher recorded.
#include "update/update_jobs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/temp_dir.h"
#include "update/local_http_server.h"
#include "update/test_signing_key.h"
#include "update/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// The window, the device link's firmware answer and the worker queue, recorded.
struct RecordingHost : UpdateHost, FirmwareVersionSource, WorkerJobSink {
  void MarkUpdateAvailable(UpdateTarget target) override { marked.push_back(target); }
  int ReadFirmwareVersion() override { return firmware_version; }
  void EnqueueJob(JobCode code) override { jobs.push_back(code); }
  void EndProgram() override { ++ended; }
  void ShowOutcome(UpdateTarget, UpdateOutcome outcome) override { shown.push_back(outcome); }
  void AnnouncePackagedUpdate(const std::string& version, const std::string& page) override {
    announced.push_back(version + " " + page);
  }

  std::vector<UpdateTarget> marked;
  std::vector<UpdateOutcome> shown;
  std::vector<std::string> announced;
  std::vector<JobCode> jobs;
  int firmware_version = -1;
  int ended = 0;
};

struct AnsweringQuestion : StartQuestion {
  bool ConfirmStart(UpdateTarget, const std::string& version) override {
    asked.push_back(version);
    return answer;
  }
  bool answer = true;
  std::vector<std::string> asked;
};

struct RecordingLauncher : ProgramLauncher {
  bool Start(const std::string& program, const std::string& working_dir) override {
    started.push_back(program);
    folder = working_dir;
    return succeed;
  }
  bool succeed = true;
  std::vector<std::string> started;
  std::string folder;
};

std::string ZipBytes(const std::vector<ZipEntrySpec>& entries) {
  TempDir dir;
  EXPECT_TRUE(WriteZip(dir.File("a.zip"), entries));
  return TempDir::Read(dir.File("a.zip"));
}

class UpdateJobsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Running()) << "the local test server did not start";
    m_state.SetProgramInfo("1.0.1", m_server.Url("soft/"), "https://tervane.test/download/");
    m_state.SetFirmwareLink(m_server.Url("fw/"));
  }

  UpdateJobs Jobs(ExtractLimits limits = {}) {
    return UpdateJobs(m_state,
                      {*m_client, m_launcher, m_host, m_host, m_host, &m_question, nullptr},
                      {m_key.PublicKey(), m_install}, m_data.path(), limits);
  }

  // Puts `bytes` at `path` on the server with its signature at "<path>.sig".
  void PutSigned(const std::string& path, const std::string& bytes) {
    m_server.Put(path, bytes);
    m_server.Put(path + ".sig", m_key.Sign(bytes));
  }

  // The program archive of `version` with the executable and `more` entries.
  std::string ProgramArchive(const std::string& version, std::vector<ZipEntrySpec> more = {}) {
    more.insert(more.begin(), ZipEntrySpec("Keyboard-Software-" + version + ".exe", "#!/bin/sh\n"));
    return ZipBytes(more);
  }

  std::string Temp(const std::string& name) const { return m_data.File("temp/" + name); }

  // The names in the update folder.
  std::set<std::string> TempContents() const {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Temp(""), ignored)) {
      names.insert(entry.path().filename());
    }
    return names;
  }

  // The program started: `name` inside a new folder of the update folder
  // named after the archive, which is the program's working folder.
  void ExpectStartedFromItsOwnFolder(const std::string& archive_stem, const std::string& name) {
    ASSERT_EQ(m_launcher.started.size(), 1u);
    const fs::path folder(m_launcher.folder);
    EXPECT_EQ(m_launcher.started[0], m_launcher.folder + name);
    EXPECT_EQ(folder.parent_path().parent_path(), fs::path(Temp("")).parent_path());
    EXPECT_TRUE(folder.parent_path().filename().string().starts_with(archive_stem + "-"))
        << m_launcher.folder;
  }

  LocalHttpServer m_server;
  TestSigningKey m_key;
  ProgramInstall m_install = ProgramInstall::kSelfUpdating;
  std::unique_ptr<HttpClient> m_client = MakeCurlHttpClient();
  TempDir m_data;
  UpdateState m_state;
  RecordingHost m_host;
  AnsweringQuestion m_question;
  RecordingLauncher m_launcher;
};

// A version with fewer or more parts was once offered as newer, so "0.1" and
// "1.0" replaced 1.0.1. Missing parts count as 0 now.
TEST_F(UpdateJobsTest, ProgramCheckDownloadsOnlyForANewerVersion) {
  struct Case {
    std::string reply;
    bool update;
  };
  const Case cases[] = {
      {"1.0.2", true},
      {"1.0.1", false},
      {"1.0.0", false},
      {"1.1", true},
      {"2", true},
      {"0.1", false},
      {"1.0", false},
      {"1.0.1.0", false},
      {"1.0.1.1", true},
      {"1.0.100000", true},    // 10 characters
      {"1.0.1000000", false},  // 11 characters: ignored
      {"<!DOCTYPE html><html><body>Sorry</body></html>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    m_launcher.started.clear();
    m_host = {};
    PutSigned("soft/version", c.reply);
    PutSigned("soft/Keyboard-Software-" + c.reply + ".zip", ProgramArchive(c.reply));
    Jobs().CheckProgramVersion();
    if (c.update) {
      EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kProgram), c.reply);
      ExpectStartedFromItsOwnFolder("Keyboard-Software-" + c.reply,
                                    "Keyboard-Software-" + c.reply + ".exe");
      EXPECT_EQ(m_host.ended, 1);
      // Unpacked whole: the archive is gone, the program can run.
      EXPECT_FALSE(fs::exists(Temp("Keyboard-Software-" + c.reply + ".zip")));
      EXPECT_TRUE(::access(m_launcher.started[0].c_str(), X_OK) == 0);
    } else {
      EXPECT_TRUE(m_launcher.started.empty());
      EXPECT_EQ(m_host.ended, 0);
      EXPECT_TRUE(m_host.shown.empty()) << "no download, nothing to tell";
    }
    EXPECT_TRUE(m_host.marked.empty());
  }
}

TEST_F(UpdateJobsTest, ProgramCheckWithoutAReplyLeavesEverythingAlone) {
  Jobs().CheckProgramVersion();  // no version file: 404
  m_state.SetProgramInfo("1.0.1", "");
  Jobs().CheckProgramVersion();  // no link: no request at all
  EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kProgram), "");
  EXPECT_TRUE(m_host.marked.empty());
  EXPECT_TRUE(m_host.shown.empty());
  EXPECT_FALSE(fs::exists(Temp("")));
}

TEST_F(UpdateJobsTest, NothingStartsWithoutTheUsersYes) {
  PutSigned("soft/version", "1.0.2");
  PutSigned("soft/Keyboard-Software-1.0.2.zip", ProgramArchive("1.0.2"));
  m_question.answer = false;
  Jobs().CheckProgramVersion();
  EXPECT_EQ(m_question.asked, (std::vector<std::string>{"1.0.2"}));
  EXPECT_TRUE(m_launcher.started.empty());
  EXPECT_EQ(m_host.ended, 0);
  EXPECT_EQ(m_host.marked, (std::vector<UpdateTarget>{UpdateTarget::kProgram}));

  // With nobody to ask, the answer is no.
  UpdateJobs headless(m_state, {*m_client, m_launcher, m_host, m_host, m_host}, {m_key.PublicKey()},
                      m_data.path());
  EXPECT_EQ(headless.DownloadUpdate(UpdateTarget::kProgram), UpdateOutcome::kDeclined);
  EXPECT_TRUE(m_launcher.started.empty());
}

// The version text is what decides that anything is downloaded at all, so a
// forged one is refused before an archive is asked for, and the user is told.
TEST_F(UpdateJobsTest, VersionTextMustCarryTheTrustedSignature) {
  const TestSigningKey stranger;
  struct Case {
    const char* what;
    std::string signature;  // empty: none on the server
    std::string status;     // without a signature: the server's answer, empty for 404
    UpdateOutcome shown;    // kStarted: the update went ahead
  };
  const Case cases[] = {
      {"unsigned", "", "", UpdateOutcome::kSignatureMissing},
      {"signature unreachable", "", "500", UpdateOutcome::kSignatureMissing},
      {"signature of another version", m_key.Sign("1.0.3"), "", UpdateOutcome::kSignatureInvalid},
      {"signed with another key", stranger.Sign("1.0.2"), "", UpdateOutcome::kSignatureInvalid},
      {"no signature at all", "<html>Not here</html>", "", UpdateOutcome::kSignatureInvalid},
      {"signed with the trusted key", m_key.Sign("1.0.2"), "", UpdateOutcome::kStarted},
  };
  PutSigned("soft/Keyboard-Software-1.0.2.zip", ProgramArchive("1.0.2"));
  m_server.Put("soft/version", "1.0.2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host = {};
    m_launcher.started.clear();
    m_state.SetLatestVersion(UpdateTarget::kProgram, {});
    fs::remove(m_server.Root() + "/soft/version.sig");
    fs::remove(m_server.Root() + "/soft/version.sig.status");
    if (!c.signature.empty()) m_server.Put("soft/version.sig", c.signature);
    if (!c.status.empty()) m_server.Put("soft/version.sig.status", c.status);
    Jobs().CheckProgramVersion();
    EXPECT_EQ(m_host.shown, std::vector<UpdateOutcome>{c.shown}) << "the window is told";
    if (c.shown == UpdateOutcome::kStarted) {
      EXPECT_EQ(m_launcher.started.size(), 1u);
      continue;
    }
    EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kProgram), "");
    EXPECT_TRUE(m_launcher.started.empty());
    EXPECT_TRUE(m_host.marked.empty());
    EXPECT_FALSE(fs::exists(Temp(""))) << "nothing was downloaded";
  }
}

// The transport decides nothing: plain http and redirects serve a signed
// archive as well as https would, and nothing unsigned gets through them.
TEST_F(UpdateJobsTest, ArchiveMustCarryTheTrustedSignature) {
  const TestSigningKey stranger;
  const std::string archive = ProgramArchive("1.0.2");
  const std::string forged = ProgramArchive("1.0.2", {ZipEntrySpec("payload", "evil")});
  struct Case {
    const char* what;
    std::string link;       // the update link
    std::string served;     // the archive on the server
    std::string signature;  // empty: none on the server
    std::string status;     // without a signature: the server's answer, empty for 404
    UpdateOutcome outcome;
  };
  const Case cases[] = {
      {"unsigned", "soft/", archive, "", "", UpdateOutcome::kSignatureMissing},
      {"signature gone", "soft/", archive, "", "410", UpdateOutcome::kSignatureMissing},
      {"connection closed on the signature", "soft/", archive, "", "reset",
       UpdateOutcome::kSignatureMissing},
      {"signature of another archive", "soft/", archive, m_key.Sign(forged), "",
       UpdateOutcome::kSignatureInvalid},
      {"archive changed after signing", "soft/", forged, m_key.Sign(archive), "",
       UpdateOutcome::kSignatureInvalid},
      {"signed with another key", "soft/", archive, stranger.Sign(archive), "",
       UpdateOutcome::kSignatureInvalid},
      {"a sha256sum line", "soft/", archive, std::string(64, '0') + "  a.zip\n", "",
       UpdateOutcome::kSignatureInvalid},
      {"signed, plain http", "soft/", archive, m_key.Sign(archive), "", UpdateOutcome::kStarted},
      {"signed, through a redirect", "redirect/soft/", archive, m_key.Sign(archive), "",
       UpdateOutcome::kStarted},
      {"unsigned, through a redirect", "redirect/soft/", archive, "", "",
       UpdateOutcome::kSignatureMissing},
  };
  const std::string path = "soft/Keyboard-Software-1.0.2.zip";
  m_state.SetLatestVersion(UpdateTarget::kProgram, "1.0.2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_launcher.started.clear();
    m_host.shown.clear();
    fs::remove_all(Temp(""));
    fs::remove(m_server.Root() + "/" + path + ".sig");
    fs::remove(m_server.Root() + "/" + path + ".sig.status");
    m_server.Put(path, c.served);
    if (!c.signature.empty()) m_server.Put(path + ".sig", c.signature);
    if (!c.status.empty()) m_server.Put(path + ".sig.status", c.status);
    m_state.SetProgramInfo("1.0.1", m_server.Url(c.link));
    EXPECT_EQ(Jobs().DownloadUpdate(UpdateTarget::kProgram), c.outcome);
    EXPECT_EQ(m_host.shown, std::vector<UpdateOutcome>{c.outcome}) << "the window is told";
    if (c.outcome == UpdateOutcome::kStarted) {
      EXPECT_EQ(m_launcher.started.size(), 1u);
      continue;
    }
    EXPECT_TRUE(m_launcher.started.empty());
    EXPECT_EQ(TempContents(), std::set<std::string>{}) << "nothing unpacked, nothing kept";
  }
}

TEST_F(UpdateJobsTest, HostileArchiveUnpacksInsideTheUpdateFolder) {
  m_state.SetLatestVersion(UpdateTarget::kProgram, "1.0.2");
  PutSigned(
      "soft/Keyboard-Software-1.0.2.zip",
      ProgramArchive("1.0.2", {ZipEntrySpec("..\\..\\x.exe", "x"), ZipEntrySpec("C:\\y.dll", "y"),
                               ZipEntrySpec("evil", "/etc").UnixMode(S_IFLNK | 0777)}));
  EXPECT_EQ(Jobs().DownloadUpdate(UpdateTarget::kProgram), UpdateOutcome::kStarted);
  EXPECT_TRUE(fs::is_regular_file(m_launcher.folder + "x.exe"));
  EXPECT_TRUE(fs::is_regular_file(m_launcher.folder + "y.dll"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_launcher.folder + "evil")));
  EXPECT_EQ(TempContents().size(), 1u) << "only the folder of this archive";
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(m_data.path())) {
    beside.insert(entry.path().filename());
  }
  EXPECT_EQ(beside, (std::set<std::string>{"temp"}));
}

// Whatever ends a download short of starting its program takes along what
// the archive unpacked: a refused archive once left up to 1 GiB or 10,000
// files in the update folder.
TEST_F(UpdateJobsTest, RefusedOrIncompleteDownloadsStartNothingAndLeaveNothingUnpacked) {
  m_state.SetLatestVersion(UpdateTarget::kProgram, "1.0.2");
  std::vector<ZipEntrySpec> many_files;
  for (int i = 0; i < 30; ++i) many_files.emplace_back("part" + std::to_string(i), "x");
  struct Case {
    const char* what;
    std::string archive;  // empty: not on the server, only its signature
    UpdateOutcome outcome;
    std::set<std::string> left;  // in the update folder afterwards
  };
  const Case cases[] = {
      {"archive missing on the server",
       "",
       UpdateOutcome::kDownloadFailed,
       {"Keyboard-Software-1.0.2.exe"}},
      {"a zip bomb",
       ProgramArchive("1.0.2", {ZipEntrySpec("a", std::string(600 << 10, 'a')),
                                ZipEntrySpec("bomb", std::string(3 << 20, '\0'))}),
       UpdateOutcome::kArchiveRefused,
       {"Keyboard-Software-1.0.2.exe"}},
      {"too many entries",
       ProgramArchive("1.0.2", many_files),
       UpdateOutcome::kArchiveRefused,
       {"Keyboard-Software-1.0.2.exe"}},
      // The archive stays as the download left it; nothing came out of it.
      {"not a zip",
       "<html>Not here</html>",
       UpdateOutcome::kNothingToStart,
       {"Keyboard-Software-1.0.2.exe", "Keyboard-Software-1.0.2.zip"}},
      {"no program inside",
       ZipBytes({ZipEntrySpec("readme.txt", "hi")}),
       UpdateOutcome::kNothingToStart,
       {"Keyboard-Software-1.0.2.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Temp(""));
    fs::remove(m_server.Root() + "/soft/Keyboard-Software-1.0.2.zip");
    if (c.archive.empty()) {
      m_server.Put("soft/Keyboard-Software-1.0.2.zip.sig", m_key.Sign("x"));
    } else {
      PutSigned("soft/Keyboard-Software-1.0.2.zip", c.archive);
    }
    // A program left from an earlier download is never the one started.
    fs::create_directories(Temp(""));
    std::ofstream(Temp("Keyboard-Software-1.0.2.exe")) << "stale";
    ExtractLimits limits;
    limits.max_total_bytes = 1 << 20;
    limits.max_entries = 20;
    EXPECT_EQ(Jobs(limits).DownloadUpdate(UpdateTarget::kProgram), c.outcome);
    EXPECT_TRUE(m_launcher.started.empty());
    EXPECT_EQ(m_host.ended, 0);
    EXPECT_EQ(TempContents(), c.left);
  }
  // A program the user does not start is not kept either.
  fs::remove_all(Temp(""));
  PutSigned("soft/Keyboard-Software-1.0.2.zip", ProgramArchive("1.0.2"));
  m_question.answer = false;
  EXPECT_EQ(Jobs().DownloadUpdate(UpdateTarget::kProgram), UpdateOutcome::kDeclined);
  EXPECT_EQ(TempContents(), std::set<std::string>{});
  // A transfer cut short leaves no partial archive behind.
  PutSigned("soft/Keyboard-Software-1.0.3.zip", ProgramArchive("1.0.3"));
  m_server.Put("soft/Keyboard-Software-1.0.3.zip.truncate", "");
  m_state.SetLatestVersion(UpdateTarget::kProgram, "1.0.3");
  EXPECT_EQ(Jobs().DownloadUpdate(UpdateTarget::kProgram), UpdateOutcome::kDownloadFailed);
  EXPECT_FALSE(fs::exists(Temp("Keyboard-Software-1.0.3.zip")));
}

// Whatever marked a button, a download checks the version again.
TEST_F(UpdateJobsTest, ADownloadNeverInstallsAnOlderOrEqualVersion) {
  PutSigned("soft/Keyboard-Software-1.0.1.zip", ProgramArchive("1.0.1"));
  PutSigned("soft/Keyboard-Software-0.9.zip", ProgramArchive("0.9"));
  PutSigned("fw/FirmwareUpdateTool-105.zip",
            ZipBytes({ZipEntrySpec("FirmwareUpdateTool-105.exe", "#!/bin/sh\n")}));
  struct Case {
    UpdateTarget target;
    const char* latest;
    int firmware;
  };
  const Case cases[] = {
      {UpdateTarget::kProgram, "1.0.1", -1},
      {UpdateTarget::kProgram, "0.9", -1},
      {UpdateTarget::kFirmware, "105", 0x0105},
      {UpdateTarget::kFirmware, "105", -1},  // the keyboard did not tell its version
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latest);
    m_state.SetLatestVersion(c.target, c.latest);
    m_state.SetInstalledFirmware(c.firmware);
    EXPECT_EQ(Jobs().DownloadUpdate(c.target), UpdateOutcome::kNoVersion);
    EXPECT_TRUE(m_launcher.started.empty());
    EXPECT_FALSE(fs::exists(Temp("")));
  }
}

// The package manager owns /usr: a newer program is announced with the
// download page and never downloaded, while firmware tools, which replace no
// file of the package, still come the signed way.
TEST_F(UpdateJobsTest, APackagedProgramIsAnnouncedNotReplaced) {
  m_install = ProgramInstall::kPackageManager;
  PutSigned("soft/version", "1.0.2");
  PutSigned("soft/Keyboard-Software-1.0.2.zip", ProgramArchive("1.0.2"));
  Jobs().CheckProgramVersion();
  EXPECT_EQ(m_host.announced, std::vector<std::string>{"1.0.2 https://tervane.test/download/"});
  EXPECT_EQ(m_host.marked, std::vector<UpdateTarget>{UpdateTarget::kProgram});
  EXPECT_TRUE(m_launcher.started.empty());
  EXPECT_EQ(m_host.ended, 0);
  EXPECT_FALSE(fs::exists(Temp(""))) << "nothing downloaded";

  // The badge's button asks again, and is told again.
  EXPECT_TRUE(Jobs().Run(JobCode::kProgramDownload));
  EXPECT_EQ(m_host.announced.size(), 2u);
  EXPECT_FALSE(fs::exists(Temp("")));

  // An equal version is no news.
  m_host = {};
  PutSigned("soft/version", "1.0.1");
  Jobs().CheckProgramVersion();
  EXPECT_TRUE(m_host.announced.empty());

  m_host.firmware_version = 0x0105;
  PutSigned("fw/version", "106");
  PutSigned("fw/FirmwareUpdateTool-106.zip",
            ZipBytes({ZipEntrySpec("FirmwareUpdateTool-106.exe", "#!/bin/sh\n")}));
  UpdateJobs jobs = Jobs();
  jobs.CheckFirmwareVersion();
  EXPECT_EQ(m_host.jobs, std::vector<JobCode>{JobCode::kFirmwareDownload});
  EXPECT_EQ(jobs.DownloadUpdate(UpdateTarget::kFirmware), UpdateOutcome::kStarted);
  ExpectStartedFromItsOwnFolder("FirmwareUpdateTool-106", "FirmwareUpdateTool-106.exe");
}

TEST(ProgramInstall, APackageIsKnownByItsMarkerBesideTheExecutable) {
  TempDir folder;
  EXPECT_EQ(InstallOf(folder.path()), ProgramInstall::kSelfUpdating);
  folder.Write(std::string("package/") + kPackageMarkerName, "");
  EXPECT_EQ(InstallOf(folder.path() + "/"), ProgramInstall::kSelfUpdating);
  folder.Write(kPackageMarkerName, "");
  EXPECT_EQ(InstallOf(folder.path()), ProgramInstall::kPackageManager);
  EXPECT_EQ(InstallOf(folder.path() + "/"), ProgramInstall::kPackageManager);
}

TEST_F(UpdateJobsTest, AFailedStartKeepsTheProgramRunningWithItsButtonMarked) {
  PutSigned("soft/version", "1.0.2");
  PutSigned("soft/Keyboard-Software-1.0.2.zip", ProgramArchive("1.0.2"));
  m_launcher.succeed = false;
  Jobs().CheckProgramVersion();
  EXPECT_EQ(m_launcher.started.size(), 1u);
  EXPECT_EQ(m_host.ended, 0);
  EXPECT_EQ(m_host.marked, (std::vector<UpdateTarget>{UpdateTarget::kProgram}));
}

TEST_F(UpdateJobsTest, FirmwareCheckComparesTheHexDigitsAsADecimalNumber) {
  struct Case {
    int firmware;
    const char* reply;
    bool update;
  };
  const Case cases[] = {
      {0x0105, "106", true},          {0x0105, "105", false},
      {0x0105, "104", false},         {-1, "106", false},  // the keyboard did not answer
      {0x0105, "1234567.901", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    m_host = {};
    m_host.firmware_version = c.firmware;
    PutSigned("fw/version", c.reply);
    Jobs().CheckFirmwareVersion();
    EXPECT_EQ(!m_host.marked.empty(), c.update);
    EXPECT_EQ(m_host.jobs,
              c.update ? std::vector<JobCode>{JobCode::kFirmwareDownload} : std::vector<JobCode>{});
  }
  // A failed check clears what an earlier one found.
  EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kFirmware), "");
  PutSigned("fw/version", "106");
  Jobs().CheckFirmwareVersion();
  EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kFirmware), "106");
  fs::remove(m_server.Root() + "/fw/version");
  Jobs().CheckFirmwareVersion();
  EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kFirmware), "");
  // So does a version text refused for its signature, which the window is told.
  m_host = {};
  m_server.Put("fw/version", "107");  // beside the signature of "106"
  Jobs().CheckFirmwareVersion();
  EXPECT_EQ(m_state.LatestVersion(UpdateTarget::kFirmware), "");
  EXPECT_EQ(m_host.shown, std::vector<UpdateOutcome>{UpdateOutcome::kSignatureInvalid});
  EXPECT_TRUE(m_host.jobs.empty());
}

TEST_F(UpdateJobsTest, FirmwareDownloadStartsTheUpdateTool) {
  m_state.SetInstalledFirmware(0x0105);
  m_state.SetLatestVersion(UpdateTarget::kFirmware, "106");
  PutSigned("fw/FirmwareUpdateTool-106.zip",
            ZipBytes({ZipEntrySpec("FirmwareUpdateTool-106.exe", "#!/bin/sh\n")}));
  UpdateJobs jobs = Jobs();
  EXPECT_TRUE(jobs.Run(JobCode::kFirmwareDownload));
  ExpectStartedFromItsOwnFolder("FirmwareUpdateTool-106", "FirmwareUpdateTool-106.exe");
  EXPECT_EQ(m_host.ended, 1);
  EXPECT_FALSE(jobs.Run(JobCode::kSendLightMode));
}

}  // namespace
