// The four update jobs of the worker queue (codes 12 to 15): the program and
// firmware version checks and the two downloads, which unpack the archive and,
// once the user agreed, start the program inside it and end this one. Every
// version text and archive must carry the trusted key's signature.
#pragma once

#include <optional>
#include <string>

#include "platform/http_client.h"
#include "platform/program_launcher.h"
#include "platform/signature_check.h"
#include "state/job_code.h"
#include "update/downloader.h"
#include "update/installation.h"
#include "update/update_host.h"
#include "update/update_state.h"
#include "update/zip_extractor.h"

class UpdateJobs {
 public:
  // What the jobs reach besides their own state; `question` and `progress`
  // may be null.
  struct Services {
    HttpClient& client;
    ProgramLauncher& launcher;
    UpdateHost& host;
    FirmwareVersionSource& firmware;
    // Where the firmware check queues the firmware download.
    WorkerJobSink& jobs;
    StartQuestion* question = nullptr;
    ProgressSink* progress = nullptr;
  };

  // What the jobs trust, and what they may replace.
  struct Policy {
    // The key version texts and archives must be signed with: the program
    // passes its compiled-in release key, the tests a key of their own.
    SignaturePublicKey trusted_key;
    // With kPackageManager a newer program is only announced; firmware
    // tools are still downloaded and started.
    ProgramInstall install = ProgramInstall::kSelfUpdating;
  };

  // Downloads go below `data_directory`, into "temp/"; each archive is
  // unpacked into a new folder there, "<archive name>-XXXXXX/", which is
  // deleted again unless the program in it was started.
  UpdateJobs(UpdateState& state, const Services& services, const Policy& policy,
             std::string data_directory, ExtractLimits limits = {});

  // Runs job `code` when it is one of the four; false for any other code.
  bool Run(JobCode code);

  // Job 12: a newer program version is downloaded at once (or announced, when
  // the package manager installed this program); when that returns, the
  // program update button is marked. An older or equal version is no update.
  void CheckProgramVersion();
  // Job 13: reads the keyboard's firmware version, then asks the server; a newer firmware
  // marks its button and queues job 15.
  void CheckFirmwareVersion();
  // Jobs 14 and 15; the host is shown how it ended.
  UpdateOutcome DownloadUpdate(UpdateTarget target);

  Downloader& GetDownloader() { return m_downloader; }

 private:
  UpdateOutcome Download(UpdateTarget target);
  // Whether `version` is newer than what runs: the program's version
  // compared part by part, the keyboard's firmware as its hex digits.
  bool IsNewer(UpdateTarget target, const std::string& version) const;
  // The accepted, signed reply of `target`'s version query, or empty; a
  // version text refused for its signature is shown as such.
  std::string FetchVersion(UpdateTarget target);
  // The signature published beside `link`; without one, `refusal` says why:
  // kSignatureMissing, or kSignatureInvalid when what is there is none.
  std::optional<DetachedSignature> FetchSignature(const std::string& link, UpdateOutcome& refusal);
  UpdateOutcome StartExecutable(UpdateTarget target, const std::string& version,
                                const std::string& folder, const std::string& executable);

  UpdateState& m_state;
  Downloader m_downloader;
  ProgramLauncher& m_launcher;
  UpdateHost& m_host;
  FirmwareVersionSource& m_firmware;
  WorkerJobSink& m_jobs;
  StartQuestion* m_question;
  ProgressSink* m_progress;
  Policy m_policy;
  std::string m_data_directory;
  ExtractLimits m_limits;
};
