// Exported macro files: one macro's playback settings and records.
#pragma once

#include <string>

#include "store/profile_store.h"

namespace interchange {

// Writes the file of macro `macro_id` to `path` (replacing it atomically).
// False when the macro does not exist or the file could not be written.
[[nodiscard]] bool WriteMacroFile(ProfileStore& store, int macro_id, const std::string& path);

struct MacroImport {
  // The file loaded, parsed and has the root "macro"; otherwise nothing was
  // imported.
  bool readable = false;
  // The new macro, named after the file; 0 when the store refused it or any
  // of its records, which then added nothing at all.
  int macro_id = 0;
  std::string name;
  int records = 0;
};

// Always adds a new macro, named after the file (see NameFromFileName).
// `language` (the program language) reads an undeclared 8-bit file.
MacroImport ReadMacroFile(ProfileStore& store, const std::string& path, int language);

}  // namespace interchange
