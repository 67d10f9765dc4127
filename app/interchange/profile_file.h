// Exported profile files: a profile's key assignments of layer 0 and every
// macro those keys use, written from and read into the profile store.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "keys/name_rules.h"
#include "store/profile_store.h"

namespace interchange {

// Writes the profile file of `profile`, shown in the list as `name`, to
// `path` (replacing it atomically). False when the file could not be written.
[[nodiscard]] bool WriteProfileFile(ProfileStore& store, int profile, const std::string& name,
                                    const std::string& path);

struct ImportedMacro {
  int macro_id = 0;
  std::string name;
};

// Why a file is no profile file.
enum class ProfileFileProblem {
  kNone,
  kCannotRead,   // missing, unreadable or too large
  kDamaged,      // a profile file that is not well-formed XML: cut off or damaged
  kNotAProfile,  // another kind of file: its root is not "profile", or it is no XML
};

// What an import does with assignments for keys the keyboard does not have.
enum class UnknownKeys {
  kRefuse,   // nothing is imported
  kLeaveOut  // the profile is imported without them
};

struct ProfileImport {
  // The file loaded, parsed and has the root "profile"; otherwise nothing
  // was imported and `problem` says why.
  bool readable = false;
  ProfileFileProblem problem = ProfileFileProblem::kNone;
  // What is wrong with the name the file's name gives the profile (the
  // rules of a rename); when anything is, nothing was imported.
  NameProblem name_problem = NameProblem::kNone;
  // Key codes of the file's assignments that the keyboard does not have, in
  // file order without repeats: refused, nothing was imported; left out, the
  // profile came without them.
  std::vector<int> unknown_keys;
  // How many of the file's assignments the keyboard can take: what an import
  // that leaves out the unknown keys would store.
  int fitting_keys = 0;
  // Key codes of assignments the program cannot carry out (a kind it does not
  // know, a value that kind does not take, another Fn layer), left out, in
  // file order without repeats.
  std::vector<int> unusable_keys;
  // Key codes of macro keys whose macro the file does not hold, in file
  // order without repeats: the profile was imported without them, since
  // they would play whichever macro has that id here, or nothing.
  std::vector<int> left_out_keys;
  // The macros added, each with an id above 0, in file order.
  std::vector<ImportedMacro> macros;
  // The new profile; 0 when the store refused any part of the import, which
  // then added nothing at all.
  int profile = 0;
  // The name the file's name gives, and the name stored: the same, or with a
  // number when another profile already shows that name (see FreeName).
  std::string file_name;
  std::string name;
  // Key rows the store took.
  int assignments = 0;
  // Some stored rows open a program, so the profile must be confirmed
  // before the first one starts.
  bool opens_programs = false;
};

// Imports the file at `path` as a new profile named after the file (see
// NameFromFileName), in two passes: first the macros, then the key rows.
// A name that breaks the rules of a rename (CheckName) imports nothing; a
// name another profile shows gets the first free number (FreeName).
// `language` (the program language) reads an undeclared 8-bit file.
// `known_keys` are the key codes of the keyboard the profile is for; a file
// with an assignment for any other key imports nothing, or the profile
// without those keys, as `unknown` says. Empty: every key is taken.
// Assignments the program cannot carry out are left out (unusable_keys);
// macro settings and records are brought within the limits of typed ones, and
// a macro whose name a rename would refuse gets the first free default name.
// Only the macros the imported keys use are taken. A macro is reused only
// when the store holds one with the file's name and id; any other is added
// as new, and the key rows that point at its file id are rewritten to the
// new id. A macro the file lists several times (it is written once per key
// that uses it) is added once. A macro key whose macro the file does not
// hold is left out (see left_out_keys). The import is one transaction: the
// store gains all of it or nothing.
ProfileImport ReadProfileFile(ProfileStore& store, const std::string& path, int language,
                              const std::set<int>& known_keys = {},
                              UnknownKeys unknown = UnknownKeys::kRefuse);

}  // namespace interchange
