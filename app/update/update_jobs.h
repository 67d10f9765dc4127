// The four update jobs of the worker queue (codes 12 to 15): the program and
// firmware version checks and the two downloads, which unpack the archive and,
// once the user agreed, start the program inside it and end this one.
#pragma once

#include <string>

#include "platform/http_client.h"
#include "platform/program_launcher.h"
#include "state/job_code.h"
#include "update/downloader.h"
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

  // Downloads go below `data_directory`, into "temp/"; each archive is
  // unpacked into a new folder there, "<archive name>-XXXXXX/", which is
  // deleted again unless the program in it was started.
  UpdateJobs(UpdateState& state, const Services& services, std::string data_directory,
             ExtractLimits limits = {});

  // Runs job `code` when it is one of the four; false for any other code.
  bool Run(JobCode code);

  // Job 12: a newer (or differently numbered) program version is downloaded
  // at once; when that returns, the program update button is marked.
  void CheckProgramVersion();
  // Job 13: reads the keyboard's firmware version, then asks the server; a newer firmware
  // marks its button and queues job 15.
  void CheckFirmwareVersion();
  // Jobs 14 and 15; the host is shown how it ended.
  UpdateOutcome DownloadUpdate(UpdateTarget target);

  Downloader& GetDownloader() { return m_downloader; }

 private:
  UpdateOutcome Download(UpdateTarget target);
  // The accepted reply of `target`'s version query, or empty.
  std::string FetchVersion(UpdateTarget target);
  enum class ChecksumCheck { kPassed, kMismatch, kUnavailable };
  // Passed when the published checksum matches or the server has none.
  ChecksumCheck CheckChecksum(const std::string& download_link, const std::string& archive_path);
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
  std::string m_data_directory;
  ExtractLimits m_limits;
};
