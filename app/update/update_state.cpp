// Locked access to the update strings.
#include "update/update_state.h"

// All three strings change under one lock, so a reader on the other thread never sees the new
// version paired with an old link.
void UpdateState::SetProgramInfo(const std::string& current_version, const std::string& update_link,
                                 const std::string& download_page) {
  const std::lock_guard lock(m_strings_lock);
  m_current_version = current_version;
  m_update_link = update_link;
  m_download_page = download_page;
}

void UpdateState::SetFirmwareLink(const std::string& link) {
  const std::lock_guard lock(m_strings_lock);
  m_firmware_link = link;
}

// Each getter copies its string while it holds the lock and returns that copy, so the caller keeps
// a stable value after a writer replaces the member.
std::string UpdateState::CurrentVersion() const {
  const std::lock_guard lock(m_strings_lock);
  return m_current_version;
}

// Any target other than kProgram reads the firmware link; the latest versions below make the same
// choice.
std::string UpdateState::Link(UpdateTarget target) const {
  const std::lock_guard lock(m_strings_lock);
  return target == UpdateTarget::kProgram ? m_update_link : m_firmware_link;
}

std::string UpdateState::DownloadPage() const {
  const std::lock_guard lock(m_strings_lock);
  return m_download_page;
}

std::string UpdateState::LatestVersion(UpdateTarget target) const {
  const std::lock_guard lock(m_strings_lock);
  return target == UpdateTarget::kProgram ? m_latest_program : m_latest_firmware;
}

void UpdateState::SetLatestVersion(UpdateTarget target, const std::string& version) {
  // The conditional picks which member is assigned, so one locked statement serves both kinds.
  const std::lock_guard lock(m_strings_lock);
  (target == UpdateTarget::kProgram ? m_latest_program : m_latest_firmware) = version;
}

int UpdateState::InstalledFirmware() const {
  const std::lock_guard lock(m_strings_lock);
  return m_installed_firmware;
}

void UpdateState::SetInstalledFirmware(int version) {
  const std::lock_guard lock(m_strings_lock);
  m_installed_firmware = version;
}
