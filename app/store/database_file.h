// The profile database as a file: where it lives, and moving or deleting it together with the
// write-ahead log and shared-memory index SQLite keeps beside it.
#pragma once

#include <string>

// Why a database file cannot serve as the profile database, as far as the file system says.
enum class DatabaseProblem {
  kNone,
  kUnusableName,        // the database name cannot be part of a file name (empty, or holding '/')
  kNotWritable,         // the file, or the log beside it, is read-only
  kOwnedByAnotherUser,  // the file, or the log beside it, belongs to another user
  kFolderNotWritable,   // its folder does not let this user make the file or its log
  kFolderInPlace,       // a folder stands where the file belongs
  kNoFolder,            // its folder cannot be made: something that is no folder is in the way
  kDiskFull,            // no space is left to write it
  kLocked,              // another program keeps it locked
  kUnknown,             // none of these explains the failure
};

namespace database_file {

// "<base>/db/<name>_data_v1.db"; the base folder may or may not end with a slash.
std::string PathFor(const std::string& base_folder, const std::string& database_name);

// A name that makes a file of its own in "db": not empty, and holding no '/' or NUL.
bool IsUsableName(const std::string& database_name);

bool Exists(const std::string& path);

// Creates the folder that will hold the file; true when it exists afterwards.
bool EnsureFolder(const std::string& path);

// Moves the file and its log to "<path>.unreadable-<YYYYMMDD-HHMMSS>" (a number is added when that
// name is taken) so that nothing of it is lost; the new path, empty when the move failed.
std::string SetAside(const std::string& path);

// Deletes the file, its log and its index; true when none of them remains.
bool Remove(const std::string& path);

// The file system of the file (or of its nearest existing folder) has no space left for this user.
bool DiskFull(const std::string& path);

// Why the database at `path` could not be opened, created or written. `sqlite_rc` is the SQLite
// code of the failed step when there is one (0 otherwise); file system facts come first, since they
// say what the user can change. kUnknown when nothing explains it.
DatabaseProblem Diagnose(const std::string& path, int sqlite_rc);

}  // namespace database_file
