// The commands around the file readers and writers. Only what the store really took is handed
// back: a macro or profile the store refused is not named.
#include "interchange/interchange_commands.h"

#include <filesystem>

#include "interchange/macro_file.h"
#include "interchange/profile_file.h"
#include "language/current_language.h"

// The chosen path is handed back before the write, so the caller has it even when the write fails.
ExportResult InterchangeCommands::ExportProfile(const std::optional<SelectedProfile>& selected,
                                                std::string* chosen_path) {
  if (!selected) return ExportResult::kNothingSelected;
  const std::optional<std::string> path = m_dialogs.ChooseSaveFile(kExportProfileFilter);
  if (!path) return ExportResult::kCancelled;
  if (chosen_path) *chosen_path = *path;
  return interchange::WriteProfileFile(m_store, selected->profile, selected->text, *path)
             ? ExportResult::kSaved
             : ExportResult::kWriteFailed;
}

ExportResult InterchangeCommands::ExportMacro(std::optional<int> selected_macro) {
  if (!selected_macro) return ExportResult::kNothingSelected;
  const std::optional<std::string> path = m_dialogs.ChooseSaveFile(kExportMacroFilter);
  if (!path) return ExportResult::kCancelled;
  return interchange::WriteMacroFile(m_store, *selected_macro, *path) ? ExportResult::kSaved
                                                                      : ExportResult::kWriteFailed;
}

// With no path chosen, this returns null and sets `result`. The error_code overload makes a failed
// existence check count as a missing file instead of throwing.
std::optional<std::string> InterchangeCommands::ChooseExistingFile(const FileDialogFilter& filter,
                                                                   ImportResult& result) {
  std::optional<std::string> path = m_dialogs.ChooseOpenFile(filter);
  if (!path) {
    result = ImportResult::kCancelled;
    return std::nullopt;
  }
  std::error_code ignored;
  if (!std::filesystem::exists(*path, ignored)) {
    result = ImportResult::kMissingFile;
    return std::nullopt;
  }
  return path;
}

// A profile chosen through the dialog that has keys outside `known_keys` is refused.
ProfileImportOutcome InterchangeCommands::ImportProfile(const std::set<int>& known_keys) {
  ProfileImportOutcome outcome;
  outcome.result = ImportResult::kImported;
  // outcome.result starts as kImported and is overwritten only when no path comes back.
  const std::optional<std::string> path = ChooseExistingFile(kImportProfileFilter, outcome.result);
  if (!path) return outcome;
  return ImportProfileFile(*path, known_keys, interchange::UnknownKeys::kRefuse);
}

// Checks run in this order: unreadable, unusable name, unknown keys (only when `unknown` is
// kRefuse), and then a profile id of 0 or less from the store, which gives kRefused. Each earlier
// failure returns with the later fields left unset.
ProfileImportOutcome InterchangeCommands::ImportProfileFile(const std::string& path,
                                                            const std::set<int>& known_keys,
                                                            interchange::UnknownKeys unknown) {
  ProfileImportOutcome outcome;
  outcome.result = ImportResult::kImported;
  outcome.path = path;
  interchange::ProfileImport imported =
      interchange::ReadProfileFile(m_store, path, CurrentLanguage(), known_keys, unknown);
  outcome.problem = imported.problem;
  if (!imported.readable) {
    outcome.result = ImportResult::kUnreadable;
    return outcome;
  }
  if (imported.name_problem != NameProblem::kNone) {
    outcome.result = ImportResult::kUnusableName;
    outcome.name_problem = imported.name_problem;
    return outcome;
  }
  outcome.unknown_keys = std::move(imported.unknown_keys);
  // Unknown and fitting keys are reported even when the import then stops on them.
  outcome.fitting_keys = imported.fitting_keys;
  if (!outcome.unknown_keys.empty() && unknown == interchange::UnknownKeys::kRefuse) {
    outcome.result = ImportResult::kUnknownKeys;
    return outcome;
  }
  // Macro ids are listed before the profile test, so they appear in a kRefused outcome too.
  for (const interchange::ImportedMacro& macro : imported.macros)
    outcome.macros.push_back(macro.macro_id);
  if (imported.profile <= 0) {
    outcome.result = ImportResult::kRefused;
    return outcome;
  }
  // The left-out and unusable keys, the id and the name are set only when the store returned a
  // profile id above 0.
  outcome.left_out_keys = std::move(imported.left_out_keys);
  outcome.unusable_keys = std::move(imported.unusable_keys);
  outcome.profile = imported.profile;
  outcome.name = std::move(imported.name);
  return outcome;
}

// The path is recorded once the file exists, so every outcome past the dialog names it. The macro
// id is set only when the store returned one above 0.
MacroImportOutcome InterchangeCommands::ImportMacro() {
  MacroImportOutcome outcome;
  outcome.result = ImportResult::kImported;
  const std::optional<std::string> path = ChooseExistingFile(kImportMacroFilter, outcome.result);
  if (!path) return outcome;
  outcome.path = *path;
  const interchange::MacroImport imported =
      interchange::ReadMacroFile(m_store, *path, CurrentLanguage());
  if (!imported.readable) {
    outcome.result = ImportResult::kUnreadable;
  } else if (imported.name_problem != NameProblem::kNone) {
    outcome.result = ImportResult::kUnusableName;
    outcome.name_problem = imported.name_problem;
  } else if (imported.macro_id <= 0) {
    outcome.result = ImportResult::kRefused;
  } else {
    outcome.macro_id = imported.macro_id;
  }
  return outcome;
}
