// The ids of the key page's controls. Notifications reach the page by id (the main window's
// routing table), so these numbers are fixed.
#pragma once

#include "QorUI/types.h"

enum KeyPageControl : UINT {
  kProfileListBack = 59,
  kProfileAdd = 60,
  kProfileDelete = 61,
  kProfileRename = 62,
  kProfileImport = 63,
  kProfileExport = 64,
  kProfileListArea = 65,
  kProfileList = 66,
  kKeyPicture = 67,
  kKeyPicker = 69,
};
