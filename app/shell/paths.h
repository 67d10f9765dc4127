// Where the program finds its installed data set and keeps the user's
// files: the program folder, the data folder, the settings file and the
// single-instance lock and socket. Folder paths end with one '/'.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

// GetModuleDirectory, the program folder, comes with platform/environment.h.

// $XDG_DATA_HOME (default ~/.local/share) + "/<device name> Files/".
std::string GetDataDirectory();
std::string GetDataDirectory(const Environment& env);

// $XDG_CONFIG_HOME (default ~/.config) + "/<device name>/settings.ini".
std::string GetSettingsFilePath(const Environment& env);
// Beside it: the desktop's leave to share the screen (a restore token), which
// the screen sampling thread alone writes.
std::string GetScreenShareFilePath(const Environment& env);

// $XDG_CONFIG_HOME (default ~/.config) + "/autostart/<device name>.desktop": the
// desktop's login autostart entry of the program.
std::string GetAutostartEntryPath(const Environment& env);

// The folder of the single-instance lock and socket, or why there is none.
struct RuntimeDirectory {
  std::string path;     // ends with '/'; empty when no folder can serve
  std::string problem;  // for the user, when `path` is empty
};

// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may
// enter and the socket `socket_name` fits in it (a socket path has at most
// kMaxSocketPathBytes); otherwise "<device name>/" in $XDG_CACHE_HOME
// (default ~/.cache), made with mode 0700 inside the user's own home, where
// no other user can make it first. That folder too must be this user's and
// closed to others; whether the socket fits there is the caller's to check.
RuntimeDirectory GetRuntimeDirectory(const Environment& env, std::string_view socket_name = {});
