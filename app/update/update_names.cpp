// The update names, built exactly as the server and the archives use them.
#include "update/update_names.h"

namespace {

// Both the archive and the executable use this stem, so the two differ only in extension: program
// version 1.2 gives "Keyboard-Software-1.2.zip" and "Keyboard-Software-1.2.exe".
const char* Stem(UpdateTarget target) {
  return target == UpdateTarget::kProgram ? "Keyboard-Software-" : "FirmwareUpdateTool-";
}

}  // namespace

std::string ArchiveName(UpdateTarget target, const std::string& version) {
  return Stem(target) + version + ".zip";
}

std::string ExecutableName(UpdateTarget target, const std::string& version) {
  return Stem(target) + version + ".exe";
}

std::string VersionQueryLink(const std::string& link) {
  return link + "version";
}

std::string DownloadLink(const std::string& link, const std::string& archive_name) {
  // The separator is added even when the link already ends with one: link "L/" and archive "A.zip"
  // give "L///A.zip".
  return link + "//" + archive_name;
}

std::string SignatureLink(const std::string& link) {
  return link + ".sig";
}

std::string LocalUpdateFolder(const std::string& data_directory) {
  std::string folder = data_directory;
  // An empty data directory gives "/temp/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "temp/";
}

std::string LocalUpdateFile(const std::string& data_directory, const std::string& file_name) {
  return LocalUpdateFolder(data_directory) + file_name;
}
