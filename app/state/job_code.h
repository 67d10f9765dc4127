// The job codes of the worker queue, named once for every part that queues or runs them, and the
// queue they are appended to.
#pragma once

enum class JobCode : int {
  kFirstSetup = 1,     // scan and set up the keyboard, start the music capture; once per run
  kDeviceArrival = 2,  // a configured keyboard was plugged in: scan and set up
  kDeviceRemoval = 3,  // a present keyboard was unplugged: scan and set up
  kSwitchModel = 4,    // another model was chosen on the home page: it becomes the current one
  kReloadPages = 5,    // reload the pages the model supports
  kSendKeyMap = 6,
  kSendLightMode = 7,
  kSendCustomColours = 8,
  kResetKeyboard = 10,
  kProgramCheck = 12,  // the update steps
  kFirmwareCheck = 13,
  kProgramDownload = 14,
  kFirmwareDownload = 15,
};

// The worker queue. The one way any part of the program asks the worker for a job.
class WorkerJobSink {
 public:
  virtual ~WorkerJobSink() = default;
  virtual void EnqueueJob(JobCode code) = 0;
};
