// What a device connection reaches besides the device manager: the shared
// state (device type 201, as after the start-up layout load; connection mode
// -9 until a connection sets one), and the window's calls and the worker queue,
// recorded. Safe to call from several threads, as the worker and the main loop
// both reach it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "device/connection_host.h"
#include "state/job_code.h"
#include "state/shared_state.h"

class RecordingHost final : public ConnectionHost, public WorkerJobSink {
 public:
  RecordingHost() {
    state.SetDeviceType(201);
    state.SetConnectionMode(-9);
  }

  SharedState state;
  // Guards the records below while calls may still arrive; tests read them after.
  mutable std::mutex records_lock;
  std::vector<std::string> calls;
  std::vector<JobCode> jobs;

  void EnqueueJob(JobCode code) override {
    std::lock_guard<std::mutex> lock(records_lock);
    jobs.push_back(code);
  }
  void ResetDeviceStatus() override { Call("reset status"); }
  void SetDevicePresent(int type) override { Call("present " + std::to_string(type)); }
  void ShowDeviceTabs() override { Call("tabs"); }
  void ShowRestoreButton() override { Call("restore"); }
  void ShowNotConnected() override { Call("not connected"); }
  void ShowConnected() override { Call("connected"); }

 private:
  void Call(std::string call) {
    std::lock_guard<std::mutex> lock(records_lock);
    calls.push_back(std::move(call));
  }
};
