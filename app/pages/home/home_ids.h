// The home page's controls. Notifications arrive by control id, and the frame places these
// controls, so the numbers are fixed.
#pragma once

#include "QorUI/types.h"

enum HomeControlId : UINT {
  kCtrlStatusText = 55,
  kCtrlDeviceList = 56,
  kCtrlCopyright = 57,
  kCtrlVersion = 58,
  // Below the device list: why key remapping and macros are off, while they are.
  kCtrlRemappingNotice = 900,
};
