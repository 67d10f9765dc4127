// Stand-ins for what the pages ask of the window and the desktop: message boxes that record what
// they showed and answer as told, and key names that do not depend on a display.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <algorithm>

#include "page/page_dialogs.h"
#include "platform/key_names.h"
#include "state/job_code.h"

struct RecordingPageDialogs final : PageDialogs {
  int ShowMessageBox(int text, int caption, int) override {
    boxes.emplace_back(text, caption);
    return answer;
  }
  int ShowMessageText(const std::string& text, const std::string& caption, int) override {
    texts.emplace_back(text, caption);
    return answer;
  }
  void OpenWaitDialog() override { ++wait_dialogs; }

  // (text, caption) of each message box, in order.
  std::vector<std::pair<int, int>> boxes;
  std::vector<std::pair<std::string, std::string>> texts;
  int wait_dialogs = 0;
  int answer = kMessageBoxResultOk;
};

// "key <code>" for every key.
struct NumberedKeyNames final : KeyNames {
  std::string LayoutKeyName(int code) const override { return "key " + std::to_string(code); }
};

// The worker queue: jobs are kept until the test takes them, as the worker takes them from the
// front.
struct RecordingJobs final : WorkerJobSink {
  void EnqueueJob(JobCode code) override { jobs.push_back(code); }
  bool IsJobWaiting(JobCode code) const override {
    return std::find(jobs.begin(), jobs.end(), code) != jobs.end();
  }
  std::vector<JobCode> jobs;
};
