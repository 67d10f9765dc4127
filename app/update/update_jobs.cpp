// The update jobs. Trust rests on the signatures alone, not on the transport
// (a plain http:// link or a redirect may serve them): a version text or an
// archive without the trusted key's signature is refused before it is used,
// and an archive is never opened before its signature was checked. A
// downloaded program is only started after the user's yes; an archive over the
// unpacking limits is thrown away. Each archive is unpacked into a fresh
// folder of its own, so a program left over from an earlier download is never
// the one started, and what an archive unpacked goes with it whenever nothing
// is started from it.
#include "update/update_jobs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "QorUI/text.h"
#include "platform/file_io.h"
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

UpdateJobs::UpdateJobs(UpdateState& state, const Services& services, const Policy& policy,
                       std::string data_directory, ExtractLimits limits)
    : m_state(state),
      m_downloader(services.client),
      m_launcher(services.launcher),
      m_host(services.host),
      m_firmware(services.firmware),
      m_jobs(services.jobs),
      m_question(services.question),
      m_progress(services.progress),
      m_policy(policy),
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
  const std::string query = VersionQueryLink(link);
  const FetchedText reply = m_downloader.FetchText(query);
  // No answer, or one that is no version at all (a portal's login page), is
  // no update offered: the check stays as silent as an unreachable server.
  if (reply.code != kTransferDone) return {};
  const std::optional<std::string> version = AcceptVersionReply(reply.text);
  if (!version) return {};
  UpdateOutcome refusal = UpdateOutcome::kSignatureInvalid;
  const std::optional<DetachedSignature> signature = FetchSignature(query, refusal);
  if (signature && VerifySignature(reply.bytes, *signature, m_policy.trusted_key)) return *version;
  m_host.ShowOutcome(target, refusal);
  return {};
}

std::optional<DetachedSignature> UpdateJobs::FetchSignature(const std::string& link,
                                                            UpdateOutcome& refusal) {
  const FetchedText published = m_downloader.FetchText(SignatureLink(link));
  if (published.code != kTransferDone) {
    refusal = UpdateOutcome::kSignatureMissing;
    return std::nullopt;
  }
  const std::optional<DetachedSignature> signature = ParseSignature(published.text);
  if (!signature) refusal = UpdateOutcome::kSignatureInvalid;
  return signature;
}

void UpdateJobs::CheckProgramVersion() {
  const std::string latest = FetchVersion(UpdateTarget::kProgram);
  if (latest.empty()) return;
  m_state.SetLatestVersion(UpdateTarget::kProgram, latest);
  if (!IsNewer(UpdateTarget::kProgram, latest)) return;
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
  if (IsNewer(UpdateTarget::kFirmware, latest)) {
    m_host.MarkUpdateAvailable(UpdateTarget::kFirmware);
    m_jobs.EnqueueJob(JobCode::kFirmwareDownload);
  }
}

bool UpdateJobs::IsNewer(UpdateTarget target, const std::string& version) const {
  if (target == UpdateTarget::kProgram)
    return CompareVersions(m_state.CurrentVersion(), version) == 1;
  // A keyboard that did not tell its version is never offered one.
  const int installed = m_state.InstalledFirmware();
  return installed >= 0 && FirmwareVersionAsDecimal(installed) < text::ParseDecimal(version);
}

UpdateOutcome UpdateJobs::DownloadUpdate(UpdateTarget target) {
  const UpdateOutcome outcome = Download(target);
  m_host.ShowOutcome(target, outcome);
  return outcome;
}

UpdateOutcome UpdateJobs::Download(UpdateTarget target) {
  const std::string version = m_state.LatestVersion(target);
  const std::string link = m_state.Link(target);
  // A download asked for by a button checks again: an older or equal version
  // is never installed, whatever marked the button.
  if (version.empty() || link.empty() || !IsNewer(target, version))
    return UpdateOutcome::kNoVersion;
  if (target == UpdateTarget::kProgram && m_policy.install == ProgramInstall::kPackageManager) {
    m_host.AnnouncePackagedUpdate(version, m_state.DownloadPage());
    return UpdateOutcome::kLeftToPackageManager;
  }

  const std::string archive_name = ArchiveName(target, version);
  const std::string download_link = DownloadLink(link, archive_name);
  const std::string folder = LocalUpdateFolder(m_data_directory);
  const std::string archive = LocalUpdateFile(m_data_directory, archive_name);
  // Without a signature to hold it against, the archive is not even fetched.
  UpdateOutcome refusal = UpdateOutcome::kSignatureInvalid;
  const std::optional<DetachedSignature> signature = FetchSignature(download_link, refusal);
  if (!signature) return refusal;
  // A folder that cannot be made fails the download, which is told.
  static_cast<void>(EnsureDirectory(folder));
  ::unlink(archive.c_str());

  // A partial archive is no archive: it is never unpacked.
  if (m_downloader.DownloadFile(download_link, archive, m_progress) != kTransferDone ||
      ::access(archive.c_str(), F_OK) != 0) {
    ::unlink(archive.c_str());
    return UpdateOutcome::kDownloadFailed;
  }
  switch (VerifyFileSignature(archive, *signature, m_policy.trusted_key)) {
    case FileSignatureCheck::kValid:
      break;
    case FileSignatureCheck::kInvalid:
      ::unlink(archive.c_str());
      return UpdateOutcome::kSignatureInvalid;
    case FileSignatureCheck::kUnreadable:
      ::unlink(archive.c_str());
      return UpdateOutcome::kDownloadFailed;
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
