// The ids of the settings page's controls. Notifications reach the page by id (the main window's
// routing table), so these numbers are fixed.
#pragma once

#include "QorUI/types.h"

enum SettingsControlId : UINT {
  kCtrlSettingsBackground = 244,
  kCtrlLanguageLabel = 245,
  kCtrlLanguage = 246,
  kCtrlAutostart = 247,
  kCtrlResetKeys = 248,
  kCtrlRestore = 249,
  kCtrlProgramUpdate = 250,
  kCtrlFirmwareUpdate = 251,
  kCtrlSettingsPicture = 252,
  // What the close button does: the one place to change it where the desktop shows no tray icon.
  kCtrlCloseBehaviour = 253,
};
