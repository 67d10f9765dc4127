// Exported macro files: one macro's playback settings and records.
#pragma once

#include <string>

#include "keys/name_rules.h"
#include "store/profile_store.h"

namespace interchange {

// Writes the file of macro `macro_id` to `path` (replacing it atomically).
// False when the macro does not exist or the file could not be written.
[[nodiscard]] bool WriteMacroFile(ProfileStore& store, int macro_id, const std::string& path);

struct MacroImport {
  // The file loaded, parsed and has the root "macro"; otherwise nothing was
  // imported.
  bool readable = false;
  // What is wrong with the name the file's name gives the macro (the rules of
  // a rename); when anything is, nothing was imported.
  NameProblem name_problem = NameProblem::kNone;
  // The new macro, named after the file; 0 when the store refused it or any
  // of its records, which then added nothing at all.
  int macro_id = 0;
  std::string name;
  int records = 0;
};

// Always adds a new macro, named after the file (see NameFromFileName); a
// name that breaks the rules of a rename (CheckName) imports nothing.
// `language` (the program language) reads an undeclared 8-bit file.
MacroImport ReadMacroFile(ProfileStore& store, const std::string& path, int language);

}  // namespace interchange
