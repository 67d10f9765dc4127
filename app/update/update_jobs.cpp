// The update jobs. A downloaded program is only started after the user's yes; an
// archive that fails its published checksum or the unpacking limits is
// thrown away. Each archive is unpacked into a fresh folder of its own, so a
// program left over from an earlier download is never the one started, and
// what an archive unpacked goes with it whenever nothing is started from it.
#include "update/update_jobs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "QorUI/text.h"
#include "platform/file_io.h"
#include "update/archive_checksum.h"
#include "update/version_text.h"

namespace {

// A new, empty folder inside the update folder, removed with all it holds
// unless the program started from it must keep it.
class UnpackFolder {
 public:
  // `stem` begins the folder's name; empty path() when no folder could be made.
  UnpackFolder(const std::string& update_folder, const std::string& stem) {
    std::string pattern = update_folder + stem + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern + "/";
  }
  UnpackFolder(const UnpackFolder&) = delete;
  UnpackFolder& operator=(const UnpackFolder&) = delete;
  ~UnpackFolder() {
    std::error_code ignored;
    if (!m_path.empty() && !m_kept) std::filesystem::remove_all(m_path, ignored);
  }

  const std::string& path() const { return m_path; }
  void Keep() { m_kept = true; }

 private:
  std::string m_path;
  bool m_kept = false;
};

std::string WithoutExtension(const std::string& name) {
  return name.substr(0, name.rfind('.'));
}

}  // namespace

UpdateJobs::UpdateJobs(UpdateState& state, const Services& services, std::string data_directory,
                       ExtractLimits limits)
    : m_state(state),
      m_downloader(services.client),
      m_launcher(services.launcher),
      m_host(services.host),
      m_firmware(services.firmware),
      m_jobs(services.jobs),
      m_question(services.question),
      m_progress(services.progress),
      m_data_directory(std::move(data_directory)),
      m_limits(limits) {}

bool UpdateJobs::Run(JobCode code) {
  switch (code) {
    case JobCode::kProgramCheck:
      CheckProgramVersion();
      return true;
    case JobCode::kFirmwareCheck:
      CheckFirmwareVersion();
      return true;
    case JobCode::kProgramDownload:
      DownloadUpdate(UpdateTarget::kProgram);
      return true;
    case JobCode::kFirmwareDownload:
      DownloadUpdate(UpdateTarget::kFirmware);
      return true;
    default:
      return false;
  }
}

std::string UpdateJobs::FetchVersion(UpdateTarget target) {
  const std::string link = m_state.Link(target);
  // An unset link would turn the query into a bare host name.
  if (link.empty()) return {};
  const FetchedText reply = m_downloader.FetchText(VersionQueryLink(link));
  if (reply.code != kTransferDone) return {};
  return AcceptVersionReply(reply.text).value_or(std::string());
}

void UpdateJobs::CheckProgramVersion() {
  const std::string latest = FetchVersion(UpdateTarget::kProgram);
  if (latest.empty()) return;
  m_state.SetLatestVersion(UpdateTarget::kProgram, latest);
  const int order = CompareVersions(m_state.CurrentVersion(), latest);
  if (order != 1 && order != 2) return;
  if (DownloadUpdate(UpdateTarget::kProgram) != UpdateOutcome::kStarted) {
    m_host.MarkUpdateAvailable(UpdateTarget::kProgram);
  }
}

void UpdateJobs::CheckFirmwareVersion() {
  // The keyboard is asked first, so its version is known (and can be shown) even when the
  // server does not answer.
  const int firmware = m_firmware.ReadFirmwareVersion();
  m_state.SetInstalledFirmware(firmware);
  m_state.SetLatestVersion(UpdateTarget::kFirmware, {});
  const std::string latest = FetchVersion(UpdateTarget::kFirmware);
  if (latest.empty()) return;
  m_state.SetLatestVersion(UpdateTarget::kFirmware, latest);
  if (firmware < 0) return;
  if (FirmwareVersionAsDecimal(firmware) < text::ParseDecimal(latest)) {
    m_host.MarkUpdateAvailable(UpdateTarget::kFirmware);
    m_jobs.EnqueueJob(JobCode::kFirmwareDownload);
  }
}

UpdateJobs::ChecksumCheck UpdateJobs::CheckChecksum(const std::string& download_link,
                                                    const std::string& archive_path) {
  const FetchedText published = m_downloader.FetchText(ChecksumLink(download_link));
  // Only the server saying there is none leaves nothing to hold the archive
  // against; a timeout or a broken link may be hiding a checksum that fails.
  if (published.not_found) return ChecksumCheck::kPassed;
  if (published.code != kTransferDone) return ChecksumCheck::kUnavailable;
  const std::optional<std::string> expected = ParseChecksumFile(published.text);
  const std::optional<std::string> actual = FileSha256(archive_path);
  return expected && actual && *expected == *actual ? ChecksumCheck::kPassed
                                                    : ChecksumCheck::kMismatch;
}

UpdateOutcome UpdateJobs::DownloadUpdate(UpdateTarget target) {
  const UpdateOutcome outcome = Download(target);
  m_host.ShowOutcome(target, outcome);
  return outcome;
}

UpdateOutcome UpdateJobs::Download(UpdateTarget target) {
  const std::string version = m_state.LatestVersion(target);
  const std::string link = m_state.Link(target);
  if (version.empty() || link.empty()) return UpdateOutcome::kNoVersion;

  const std::string archive_name = ArchiveName(target, version);
  const std::string download_link = DownloadLink(link, archive_name);
  const std::string folder = LocalUpdateFolder(m_data_directory);
  const std::string archive = LocalUpdateFile(m_data_directory, archive_name);
  // A folder that cannot be made fails the download, which is told.
  static_cast<void>(EnsureDirectory(folder));
  ::unlink(archive.c_str());

  // A partial archive is no archive: it is never unpacked.
  if (m_downloader.DownloadFile(download_link, archive, m_progress) != kTransferDone ||
      ::access(archive.c_str(), F_OK) != 0) {
    ::unlink(archive.c_str());
    return UpdateOutcome::kDownloadFailed;
  }
  switch (CheckChecksum(download_link, archive)) {
    case ChecksumCheck::kPassed:
      break;
    case ChecksumCheck::kMismatch:
      ::unlink(archive.c_str());
      return UpdateOutcome::kChecksumMismatch;
    case ChecksumCheck::kUnavailable:
      ::unlink(archive.c_str());
      return UpdateOutcome::kChecksumUnavailable;
  }

  UnpackFolder unpacked(folder, WithoutExtension(archive_name));
  // Without a folder of its own nothing is unpacked, so nothing can start.
  if (unpacked.path().empty()) return UpdateOutcome::kNothingToStart;
  const ExtractResult extracted = ExtractAll(archive, unpacked.path(), m_limits);
  if (extracted.stop != ExtractStop::kNone) {
    ::unlink(archive.c_str());
    return UpdateOutcome::kArchiveRefused;
  }
  if (extracted.Complete()) ::unlink(archive.c_str());
  const UpdateOutcome outcome = StartExecutable(target, version, unpacked.path(),
                                                unpacked.path() + ExecutableName(target, version));
  if (outcome == UpdateOutcome::kStarted) unpacked.Keep();
  return outcome;
}

UpdateOutcome UpdateJobs::StartExecutable(UpdateTarget target, const std::string& version,
                                          const std::string& folder,
                                          const std::string& executable) {
  struct stat st {};
  if (::lstat(executable.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return UpdateOutcome::kNothingToStart;
  }
  if (!m_question || !m_question->ConfirmStart(target, version)) return UpdateOutcome::kDeclined;
  // Archives made on other systems carry no execute permission.
  ::chmod(executable.c_str(), (st.st_mode & 0777) | S_IXUSR);
  if (!m_launcher.Start(executable, folder)) return UpdateOutcome::kStartFailed;
  m_host.EndProgram();
  return UpdateOutcome::kStarted;
}
