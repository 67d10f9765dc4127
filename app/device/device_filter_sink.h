// Where LoadConfiguration hands each connection mode config.xml lists: the
// device manager, which accepts only the devices of these filters.
#pragma once

#include <string>

class DeviceFilterSink {
 public:
  virtual ~DeviceFilterSink() = default;
  // One supported device: the vendor/product ids, the product name (empty
  // accepts any), the model's device type, the connection mode (0, 1, 2) and
  // the pattern its interface path contains.
  virtual void AddDeviceFilter(int vendor_id, int product_id, const std::string& product_name,
                               int device_type, int connection_mode,
                               const std::string& interface_pattern) = 0;
};
