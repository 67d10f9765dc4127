// The commands around the file readers and writers. Only what the store
// really took reaches the lists: a macro or profile the store refused gets
// no entry.
#include "interchange/interchange_commands.h"

#include <filesystem>

#include "interchange/macro_file.h"
#include "interchange/profile_file.h"

ExportResult InterchangeCommands::ExportProfile(const std::optional<SelectedProfile>& selected,
                                                std::string* chosen_path) {
  if (!selected) {
    m_views.notices.ShowNotice(kNoProfileText, kNoProfileCaption);
    return ExportResult::kNothingSelected;
  }
  const std::optional<std::string> path = m_views.dialogs.ChooseSaveFile(kExportProfileFilter);
  if (!path) return ExportResult::kCancelled;
  if (chosen_path) *chosen_path = *path;
  return interchange::WriteProfileFile(m_store, selected->profile, selected->text, *path)
             ? ExportResult::kSaved
             : ExportResult::kWriteFailed;
}

ExportResult InterchangeCommands::ExportMacro(std::optional<int> selected_macro) {
  if (!selected_macro) {
    m_views.notices.ShowNotice(kNoMacroText, kNoMacroCaption);
    return ExportResult::kNothingSelected;
  }
  const std::optional<std::string> path = m_views.dialogs.ChooseSaveFile(kExportMacroFilter);
  if (!path) return ExportResult::kCancelled;
  return interchange::WriteMacroFile(m_store, *selected_macro, *path) ? ExportResult::kSaved
                                                                      : ExportResult::kWriteFailed;
}

std::optional<std::string> InterchangeCommands::ChooseExistingFile(const FileDialogFilter& filter,
                                                                   ImportResult& result) {
  std::optional<std::string> path = m_views.dialogs.ChooseOpenFile(filter);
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

ProfileImportOutcome InterchangeCommands::ImportProfile(const std::set<int>& known_keys) {
  ProfileImportOutcome outcome;
  outcome.result = ImportResult::kImported;
  const std::optional<std::string> path = ChooseExistingFile(kImportProfileFilter, outcome.result);
  if (!path) return outcome;
  outcome.path = *path;
  interchange::ProfileImport imported =
      interchange::ReadProfileFile(m_store, *path, m_language, known_keys);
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
  if (!imported.unknown_keys.empty()) {
    outcome.result = ImportResult::kUnknownKeys;
    outcome.unknown_keys = std::move(imported.unknown_keys);
    return outcome;
  }
  for (const interchange::ImportedMacro& macro : imported.macros) {
    m_views.macros.AddMacroToList(macro.macro_id, macro.name);
  }
  if (imported.profile <= 0) {
    outcome.result = ImportResult::kRefused;
    return outcome;
  }
  outcome.left_out_keys = std::move(imported.left_out_keys);
  m_views.profiles.AddProfileToList(imported.profile, imported.name);
  m_store.SetActiveProfile(imported.profile);
  m_views.profiles.ShowProfile(imported.profile);
  return outcome;
}

ImportResult InterchangeCommands::ImportMacro() {
  ImportResult result = ImportResult::kImported;
  const std::optional<std::string> path = ChooseExistingFile(kImportMacroFilter, result);
  if (!path) return result;
  const interchange::MacroImport imported = interchange::ReadMacroFile(m_store, *path, m_language);
  if (!imported.readable) return ImportResult::kUnreadable;
  if (imported.macro_id <= 0) return ImportResult::kRefused;
  m_views.macros.AddMacroToList(imported.macro_id, imported.name);
  return ImportResult::kImported;
}
