// What the import and export commands show besides the file dialogs: a notice when nothing is
// selected, and what an import adds to the key page's profile list and the macro page's macro
// list. Small interfaces, so each page implements its own; all are called on the window thread.
#pragma once

#include <string>

#include "platform/file_dialogs.h"

inline constexpr FileDialogFilter kExportProfileFilter{"Profile (*.xml)", "*.xml"};
inline constexpr FileDialogFilter kImportProfileFilter{"Custom Key (*.xml)", "*.xml"};
inline constexpr FileDialogFilter kExportMacroFilter{"Macro (*.xml)", "*.xml"};
inline constexpr FileDialogFilter kImportMacroFilter{"Macros (*.xml)", "*.xml"};

class NoticeView {
 public:
  virtual ~NoticeView() = default;
  // A message box with an OK button; both are language text numbers.
  virtual void ShowNotice(int text, int caption) = 0;
};

class ProfileListView {
 public:
  virtual ~ProfileListView() = default;
  // Appends the profile to the profile list and selects it.
  virtual void AddProfileToList(int profile, const std::string& name) = 0;
  // The profile is now the active one in the store: make it the current
  // profile, refresh the key marks and apply its assignments through the key
  // filter.
  virtual void ShowProfile(int profile) = 0;
};

class MacroListView {
 public:
  virtual ~MacroListView() = default;
  // Appends the macro to the macro page's list and selects it.
  virtual void AddMacroToList(int macro_id, const std::string& name) = 0;
};

// Where the commands show what they did.
struct InterchangeViews {
  FileDialogs& dialogs;
  NoticeView& notices;
  ProfileListView& profiles;
  MacroListView& macros;
};
