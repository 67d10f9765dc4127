// The job codes of the worker queue, named once for every part that queues or runs them, and the
// queue they are appended to.
#pragma once

enum class JobCode : int {
  kFirstSetup = 1,      // scan and set up the keyboard, start the music capture; once per run
  kDeviceArrival = 2,   // a configured keyboard was plugged in: scan and set up
  kDeviceRemoval = 3,   // a present keyboard was unplugged: scan and set up
  kSwitchModel = 4,     // another model was chosen on the home page: it becomes the current one
  kReloadSessions = 5,  // the sessions of the pages the model supports read the store again
  kSendKeyMap = 6,
  kSendLightMode = 7,
  kSendCustomColours = 8,
  kResetKeyboard = 10,
  kProgramCheck = 12,  // the update steps
  kFirmwareCheck = 13,
  kProgramDownload = 14,
  kFirmwareDownload = 15,
  kRestoreState = 16,  // after a re-plug or a resume: the lighting and the key filter again
};

// The worker queue. The one way any part of the program asks the worker for a job.
class WorkerJobSink {
 public:
  virtual ~WorkerJobSink() = default;
  virtual void EnqueueJob(JobCode code) = 0;
  // True while `code` waits in the queue and has not started: a change stored now is still
  // picked up by that job, so it need not be queued again. A sink that cannot tell says false,
  // which only costs a job that sends the same values again.
  virtual bool IsJobWaiting(JobCode) const { return false; }
};
