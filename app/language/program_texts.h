// The numbers of the language texts the program adds for what it tells the user beyond the
// original texts: the tray's show item, refused settings, the state of remapping, the update
// outcomes and the profile database's problems. Both language files hold each of them.
#pragma once

#include <string>

enum ShellText : int {
  kTextTrayShow = 900,
  kTextSettingsCaption = 901,
  kTextLanguageNotStored = 902,
  kTextAutostartNotChanged = 903,
  kTextCloseChoiceNotStored = 904,
  kTextRemappingOff = 905,
  kTextNoVersionKnown = 906,
  kTextUpdateCaption = 907,
  kTextDownloadFailed = 908,
  kTextSignatureInvalid = 909,
  kTextSignatureMissing = 910,
  kTextArchiveRefused = 911,
  kTextNothingToStart = 912,
  kTextStartFailed = 913,
  kTextDownloading = 914,
  kTextStartUpdate = 915,
  kTextDatabaseCaption = 916,
  kTextDatabaseSetAside = 917,
  kTextDatabaseUnusable = 918,
  kTextDatabaseReadOnly = 919,
  kTextDatabaseOtherUser = 920,
  kTextDatabaseFolderNotWritable = 921,
  kTextDatabaseFolderInPlace = 922,
  kTextDatabaseNoFolder = 923,
  kTextDatabaseDiskFull = 924,
  kTextDatabaseLocked = 925,
  kTextDatabaseUnknown = 926,
  kTextDatabaseBadName = 927,
  kTextFactorySettingsNotStored = 928,
  kTextUpdateByPackageManager = 929,
  kTextOpenDownloadPage = 930,
  // What the profile database did not store, each naming the change.
  kTextNotSavedCaption = 960,
  kTextAssignmentNotSaved = 961,
  kTextProfileNotSaved = 962,
  kTextLightingNotSaved = 963,
  kTextKeyColoursNotSaved = 964,
  kTextMacroNotSaved = 965,
  kTextNoFreeName = 966,
  kTextDatabaseNotDeleted = 967,
  // The lighting page's note on a keyboard that is offered no screen lighting.
  kTextScreenModeWithheld = 970,
  // Names, imports, macro deletion and recording: what was refused or left out, and why.
  kTextNameTaken = 980,
  kTextImportFittingKeys = 981,
  kTextUnusableKeys = 982,
  kTextNumpadKey = 983,
  kTextMacroKeysQuestion = 984,
  kTextMacroKeyQuestion = 985,
  kTextNoKeyInput = 986,
  kTextKeyInputDenied = 987,
  kTextNoApplications = 988,
  kTextUnusableMacroName = 989,
  // The close button where the desktop shows no tray icon to bring a hidden window back.
  kTextMinimiseWindow = 1000,
  kTextNoTrayIcon = 1001,
};

inline constexpr int kFirstShellText = kTextTrayShow;
inline constexpr int kLastShellText = kTextOpenDownloadPage;
inline constexpr int kFirstLimitsText = kTextNameTaken;
inline constexpr int kLastLimitsText = kTextUnusableMacroName;
inline constexpr int kFirstCloseText = kTextMinimiseWindow;
inline constexpr int kLastCloseText = kTextNoTrayIcon;

// The language text `number` with `value` put in place of its first "%s".
std::string TextWith(int number, const std::string& value);
