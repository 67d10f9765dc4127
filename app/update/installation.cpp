// The marker test. Anything at the marker's path counts: only the package puts
// it there, and a wrong guess towards "package manager" costs a download at
// most, never a program replaced behind the package manager's back.
#include "update/installation.h"

#include <sys/stat.h>

ProgramInstall InstallOf(const std::string& program_dir) {
  std::string marker = program_dir;
  if (marker.empty() || marker.back() != '/') marker += '/';
  marker += kPackageMarkerName;
  struct stat st {};
  return ::lstat(marker.c_str(), &st) == 0 ? ProgramInstall::kPackageManager
                                           : ProgramInstall::kSelfUpdating;
}
