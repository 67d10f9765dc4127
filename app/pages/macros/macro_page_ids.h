// The control ids of the macro page: notifications reach the page by them.
#pragma once

#include "QorUI/types.h"

enum MacroPageControl : UINT {
  kMacroBackground = 205,
  kMacroPageLabel = 206,
  kMacroList = 207,
  kInsertLabel = 208,
  kRecordMode = 209,
  kInsertKeyRadio = 210,
  kInsertMouseRadio = 211,
  kInsertDelayRadio = 212,
  kKeyCaptureEdit = 213,
  kInsertDelayEdit = 214,
  kMouseButtonCombo = 215,
  kInsertButton = 216,
  kNewMacroButton = 217,
  kDeleteMacroButton = 218,
  kCopyMacroButton = 219,
  kImportMacroButton = 220,
  kExportMacroButton = 221,
  kRenameMacroButton = 222,
  kPlayTimesEdit = 223,
  kPlayTimesLabel = 224,
  kDelayRecordedRadio = 225,
  kDelayNoneRadio = 226,
  kDelayFixedRadio = 227,
  kFixedDelayEdit = 228,
  kFixedDelayUnit = 229,
  kStartRecordingButton = 230,
  kStopRecordingButton = 231,
  kRecordBackground = 232,
  kRecordListLabel = 233,
  kMoveUpButton = 235,
  kMoveDownButton = 236,
  kDeleteRecordButton = 237,
  kRecordHeaderBand = 238,
  kRecordKeyHeader = 239,
  kRecordEventHeader = 240,
  kRecordDelayHeader = 241,
  kRecordList = 242,
};

// The one command of the macro list's menu (page/window_messages.h names its message).
inline constexpr UINT kPasteMacroCommand = 1;
