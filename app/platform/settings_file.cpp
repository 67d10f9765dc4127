// The settings file on disk.
#include "platform/settings_file.h"

#include <filesystem>

#include "platform/file_io.h"

namespace {

bool EnsureParent(const std::string& path) {
  return EnsureDirectory(std::filesystem::path(path).parent_path().string());
}

}  // namespace

SettingsReadStatus SettingsFile::Read(std::string& contents) {
  // This is cleared so ReadProblem describes only this read; a missing file leaves it empty.
  m_problem.clear();
  switch (ReadWholeFile(m_path, kMaxBytes, contents)) {
    case FileReadStatus::kOk:
      return SettingsReadStatus::kRead;
    case FileReadStatus::kMissing:
      return SettingsReadStatus::kMissing;
    case FileReadStatus::kTooLarge:
      // The size is shown in KiB: 65536 >> 10 = 64.
      m_problem = m_path + " is larger than the " + std::to_string(kMaxBytes >> 10) +
                  " KiB a settings file may have";
      break;
    case FileReadStatus::kFailed: {
      std::error_code ec;
      // The error_code overload keeps is_directory from throwing; if the check itself fails, the
      // message says the file cannot be read.
      m_problem = m_path + (std::filesystem::is_directory(m_path, ec)
                                ? " is a folder"
                                : " cannot be read (check its permissions)");
      break;
    }
  }
  return SettingsReadStatus::kFailed;
}

bool SettingsFile::Create() {
  if (EnsureParent(m_path) && WriteFileAtomically(m_path, "")) return true;
  m_problem = m_path + " cannot be made (check its folder's permissions)";
  return false;
}

bool SettingsFile::Write(std::string_view contents) {
  // A protected file is refused without setting m_problem.
  if (IsWriteProtected(m_path)) return false;
  return EnsureParent(m_path) && WriteFileAtomically(m_path, contents);
}
