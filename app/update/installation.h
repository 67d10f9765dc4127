// Who updates the program: the program itself (a build folder, a prefix the
// user installed into), or the system's package manager, whose package puts a
// marker file beside the executable. The package manager owns what it
// installed, so the program never replaces itself there; it only says that a
// newer version exists.
#pragma once

#include <string>

enum class ProgramInstall { kSelfUpdating, kPackageManager };

// The marker's name inside the program folder.
inline constexpr const char* kPackageMarkerName = "installed-by-package-manager";

// kPackageManager when the marker is in `program_dir` (the folder of the
// running executable).
ProgramInstall InstallOf(const std::string& program_dir);
