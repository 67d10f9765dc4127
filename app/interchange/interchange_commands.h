// The four import and export commands of the profile list and the macro
// page: dialog, file, store, and what the lists show afterwards.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "interchange/interchange_view.h"
#include "interchange/profile_file.h"
#include "store/profile_store.h"

// A selected entry of the profile list: its id and the text it shows.
struct SelectedProfile {
  int profile = 0;
  std::string text;
};

enum class ExportResult {
  kSaved,
  kNothingSelected,  // the notice was shown
  kCancelled,
  kWriteFailed,  // the file could not be written; the caller may tell the user
};

enum class ImportResult {
  kImported,
  kCancelled,
  kMissingFile,
  kUnreadable,   // not loadable, not well-formed, or the wrong root: nothing imported
  kUnknownKeys,  // a profile for keys the keyboard does not have: nothing imported
  kUnusableName,  // the file's name gives a name a rename would refuse: nothing imported
  kRefused,      // the store took nothing
};

// What a profile import did, with what the user needs to hear about a file
// that imported nothing.
struct ProfileImportOutcome {
  ImportResult result = ImportResult::kCancelled;
  std::string path;  // the file read; empty when none was
  interchange::ProfileFileProblem problem = interchange::ProfileFileProblem::kNone;
  NameProblem name_problem = NameProblem::kNone;
  std::vector<int> unknown_keys;
  // Imported without these macro keys: the file lacks their macros.
  std::vector<int> left_out_keys;
};

class InterchangeCommands {
 public:
  // Language texts of the notices. Texts 151 and 152 name the settings page's controls, so
  // the notice of an export without a profile has a text of its own.
  static constexpr int kNoProfileText = 640;
  static constexpr int kNoProfileCaption = 27;
  static constexpr int kNoMacroText = 540;
  static constexpr int kNoMacroCaption = 541;

  // `language` is the program language, which reads undeclared 8-bit files.
  InterchangeCommands(ProfileStore& store, const InterchangeViews& views, int language)
      : m_store(store), m_views(views), m_language(language) {}

  // `chosen_path`, when given, receives the path the user chose.
  ExportResult ExportProfile(const std::optional<SelectedProfile>& selected,
                             std::string* chosen_path = nullptr);
  // `known_keys`: the keys of the keyboard shown (see ReadProfileFile).
  ProfileImportOutcome ImportProfile(const std::set<int>& known_keys = {});
  ExportResult ExportMacro(std::optional<int> selected_macro);
  ImportResult ImportMacro();

 private:
  // The chosen path of an open dialog; nothing when cancelled or missing.
  std::optional<std::string> ChooseExistingFile(const FileDialogFilter& filter,
                                                ImportResult& result);

  ProfileStore& m_store;
  InterchangeViews m_views;
  int m_language;
};
