// What the update jobs need from the rest of the program: the main window
// (update buttons, messages, ending the program), the keyboard's firmware
// version, and the user's yes before a downloaded program is started.
#pragma once

#include <string>

#include "update/update_names.h"

// How a download, or a version check the server answered, ended.
enum class UpdateOutcome {
  kNoVersion,             // no check has given a version newer than what runs
  kDownloadFailed,        // the transfer failed or was stopped; nothing is kept
  kSignatureMissing,      // the server offers no "<file>.sig" for the version text or the
                          // archive, or it could not be fetched; nothing is unpacked
  kSignatureInvalid,      // the signature is not the release key's over exactly those bytes;
                          // the archive is deleted unopened
  kArchiveRefused,        // the archive hit the unpacking limits; it and all it unpacked
                          // are deleted
  kNothingToStart,        // the archive holds no program of the expected name
  kDeclined,              // the user said no (or there was nobody to ask)
  kStartFailed,           // the program could not be started
  kStarted,               // the program runs and this one was asked to end
  kLeftToPackageManager,  // the package manager installed this program and updates it; the
                          // newer version was announced, nothing was downloaded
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
  // user; called after every download, and after a version check whose reply
  // was refused for its signature.
  virtual void ShowOutcome(UpdateTarget target, UpdateOutcome outcome) = 0;

  // A newer program `version` is known, but the system's package manager
  // installed this program and owns its files: the user is told to update it
  // there and offered `download_page` (empty when none is configured).
  virtual void AnnouncePackagedUpdate(const std::string& version,
                                      const std::string& download_page) = 0;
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
