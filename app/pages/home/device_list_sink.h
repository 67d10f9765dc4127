// Where LoadConfiguration hands each model config.xml lists: the home page's
// device-status list.
#pragma once

#include <string>

class DeviceListSink {
 public:
  virtual ~DeviceListSink() = default;
  // One model row; `a` and `b` are the two integers kept for the program
  // (the model's ids, always 0), `unavailable` starts the row greyed out.
  virtual void AddDevice(const std::string& name, int a, int b, int device_type,
                         bool unavailable) = 0;
};
