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
  kInsertDelayButton = 234,
  kMoveUpButton = 235,
  kMoveDownButton = 236,
  kDeleteRecordButton = 237,
  kRecordHeaderBand = 238,
  kRecordKeyHeader = 239,
  kRecordEventHeader = 240,
  kRecordDelayHeader = 241,
  kRecordList = 242,
  kSaveRecordsButton = 243,
};

// The macro list menu's message to the main window (lParam: the chosen command) and its one
// command.
inline constexpr UINT kMacroMenuMessage = 1827;
inline constexpr UINT kPasteMacroCommand = 1;
