// What the update jobs need from the rest of the program: the main window
// (update buttons, ending the program), the keyboard's firmware version, and
// the user's yes before a downloaded program is started.
#pragma once

#include <string>

#include "update/update_names.h"

// How a download ended.
enum class UpdateOutcome {
  kNoVersion,            // no check has given a version to download
  kDownloadFailed,       // the transfer failed or was stopped; nothing is kept
  kChecksumMismatch,     // the server's .sha256 does not match or is no sha256sum line;
                         // the archive is deleted
  kChecksumUnavailable,  // the .sha256 could not be fetched (only a 404 or 410 means
                         // the server has none); the archive is deleted
  kArchiveRefused,       // the archive hit the unpacking limits; it and all it unpacked
                         // are deleted
  kNothingToStart,       // the archive holds no program of the expected name
  kDeclined,             // the user said no (or there was nobody to ask)
  kStartFailed,          // the program could not be started
  kStarted,              // the program runs and this one was asked to end
};

// What only the main window can do for the update jobs.
class UpdateHost {
 public:
  virtual ~UpdateHost() = default;

  // Shows that an update is available on button 250 (program) or 251
  // (firmware) of the settings page.
  virtual void MarkUpdateAvailable(UpdateTarget target) = 0;

  // Ends this program normally (exit code 0) once the downloaded program
  // runs on its own.
  virtual void EndProgram() = 0;

  // How a download of `target` ended, so that a failure can be told to the
  // user; called after every download.
  virtual void ShowOutcome(UpdateTarget target, UpdateOutcome outcome) = 0;
};

// The device link's answer to the firmware check.
class FirmwareVersionSource {
 public:
  virtual ~FirmwareVersionSource() = default;
  // The attached keyboard's firmware version, -1 when it did not answer.
  virtual int ReadFirmwareVersion() = 0;
};

// The question asked before a downloaded program is started. The update jobs
// take it as an optional pointer: with none (no window to ask in) the answer
// is no, so nothing downloaded ever starts unattended.
class StartQuestion {
 public:
  virtual ~StartQuestion() = default;
  // Asks, yes or no, whether to start the program just downloaded for
  // `version` now, which ends this program. Blocks until answered.
  virtual bool ConfirmStart(UpdateTarget target, const std::string& version) = 0;
};
