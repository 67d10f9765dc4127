// The four import and export commands of the profile list and the macro page: the file dialog,
// the file and the store. What an import stored is handed back, for the sessions to take up; the
// commands show nothing themselves.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "interchange/profile_file.h"
#include "platform/file_dialogs.h"
#include "store/profile_store.h"

// A selected entry of the profile list: its id and the text it shows.
struct SelectedProfile {
  int profile = 0;
  std::string text;
};

enum class ExportResult {
  kSaved,
  kNothingSelected,  // the caller tells the user to select something first
  kCancelled,
  kWriteFailed,  // the file could not be written; the caller may tell the user
};

enum class ImportResult {
  kImported,
  kCancelled,
  kMissingFile,
  kUnreadable,    // not loadable, not well-formed, or the wrong root: nothing imported
  kUnknownKeys,   // a profile for keys the keyboard does not have: nothing imported, see
                  // ProfileImportOutcome::fitting_keys
  kUnusableName,  // the file's name gives a name a rename would refuse: nothing imported
  kRefused,       // the store took nothing
};

// What a profile import did, with what the user needs to hear about a file
// that imported nothing.
struct ProfileImportOutcome {
  ImportResult result = ImportResult::kCancelled;
  std::string path;  // the file read; empty when none was
  interchange::ProfileFileProblem problem = interchange::ProfileFileProblem::kNone;
  NameProblem name_problem = NameProblem::kNone;
  // Keys the keyboard does not have: refused (kUnknownKeys), or left out when the import was
  // asked to; `fitting_keys` assignments are for keys it has.
  std::vector<int> unknown_keys;
  int fitting_keys = 0;
  // What was stored: the new profile (0 for none), its name, and the macros it brought.
  int profile = 0;
  std::string name;
  std::vector<int> macros;
  // Imported without these macro keys: the file lacks their macros.
  std::vector<int> left_out_keys;
  // Imported without these keys: the file gives them what the program cannot carry out.
  std::vector<int> unusable_keys;
};

// What a macro import did.
struct MacroImportOutcome {
  ImportResult result = ImportResult::kCancelled;
  std::string path;  // the file read; empty when none was
  NameProblem name_problem = NameProblem::kNone;
  int macro_id = 0;  // the macro stored, 0 for none
};

inline constexpr FileDialogFilter kExportProfileFilter{"Profile (*.xml)", "*.xml"};
inline constexpr FileDialogFilter kImportProfileFilter{"Custom Key (*.xml)", "*.xml"};
inline constexpr FileDialogFilter kExportMacroFilter{"Macro (*.xml)", "*.xml"};
inline constexpr FileDialogFilter kImportMacroFilter{"Macros (*.xml)", "*.xml"};

class InterchangeCommands {
 public:
  // Language texts of the notices. Texts 151 and 152 name the settings page's controls, so
  // the notice of an export without a profile has a text of its own.
  static constexpr int kNoProfileText = 640;
  static constexpr int kNoProfileCaption = 27;
  static constexpr int kNoMacroText = 540;
  static constexpr int kNoMacroCaption = 541;

  // Undeclared 8-bit files are read in the program language of the moment.
  InterchangeCommands(ProfileStore& store, FileDialogs& dialogs)
      : m_store(store), m_dialogs(dialogs) {}

  // `chosen_path`, when given, receives the path the user chose.
  ExportResult ExportProfile(const std::optional<SelectedProfile>& selected,
                             std::string* chosen_path = nullptr);
  // `known_keys`: the keys of the keyboard shown (see ReadProfileFile).
  ProfileImportOutcome ImportProfile(const std::set<int>& known_keys = {});
  // The same for a file already chosen; `unknown` says what happens to assignments for keys
  // outside `known_keys`.
  ProfileImportOutcome ImportProfileFile(const std::string& path, const std::set<int>& known_keys,
                                         interchange::UnknownKeys unknown);
  ExportResult ExportMacro(std::optional<int> selected_macro);
  MacroImportOutcome ImportMacro();

 private:
  // The chosen path of an open dialog; nothing when cancelled or missing.
  std::optional<std::string> ChooseExistingFile(const FileDialogFilter& filter,
                                                ImportResult& result);

  ProfileStore& m_store;
  FileDialogs& m_dialogs;
};
