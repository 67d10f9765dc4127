// The four software actions. An executable file is started directly (no
// shell); anything else is handed to the desktop's handler for its type.
#include "keys/software_key_actions.h"

#include <cctype>
#include <filesystem>

#include "QorUI/text.h"
#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/profile_session.h"
#include "platform/program_launcher.h"
#include "platform/shell_open.h"
#include "store/profile_store.h"

namespace {

// "scheme:" at the start (RFC 3986 letters), followed by "//" or, for
// schemes such as mailto:, by anything: a dotted name before a colon is a
// host with a port.
bool HasScheme(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(text[0])))
    return false;
  bool dotted = false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    dotted = dotted || c == '.';
  }
  return text.compare(colon + 1, 2, "//") == 0 || !dotted;
}

bool IsExecutableFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
         perms::none;
}

}  // namespace

std::string LinkToOpen(const std::string& link) {
  if (HasScheme(link)) return link;
  return "http://" + (link.find("www.") == std::string::npos ? "www." + link : link);
}

std::string FileUri(const std::string& path) {
  if (HasScheme(path) || path.empty() || path[0] != '/') return path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
  return uri;
}

void SoftwareKeyActions::Run(int other_data_id) {
  std::string desc;
  std::string param;
  int type = 0;
  m_store.GetKeyOtherData(other_data_id, desc, param, type);
  switch (AssignmentKindFromValue(type).value_or(AssignmentKind::kFactory)) {
    case AssignmentKind::kFactory:
      // The store leaves the outputs as they were: there is no such row.
      TellOnce(other_data_id, kMissingActionText);
      break;
    case AssignmentKind::kOpenProgram:
      if (m_profiles.MayStartProgram(param, m_host)) OpenProgram(param);
      break;
    case AssignmentKind::kOpenLink:
      if (!desc.empty()) m_shell_open.OpenUri(LinkToOpen(desc));
      break;
    case AssignmentKind::kTypeText:
      if (!desc.empty()) m_typing.TypeText(desc);
      break;
    case AssignmentKind::kSwitchProfile:
      if (const int target = text::ParseDecimal(param);
          (target == kNextProfile ? m_profiles.ChooseNext() : m_profiles.Choose(target)) !=
          ProfileSession::Result::kDone) {
        TellOnce(other_data_id, kMissingProfileText);
      }
      break;
    default:
      break;
  }
}

void SoftwareKeyActions::OpenProgram(const std::string& path) {
  if (IsExecutableFile(path)) {
    m_programs.Start(path, std::filesystem::path(path).parent_path().string());
  } else {
    m_shell_open.OpenUri(FileUri(path));
  }
}

void SoftwareKeyActions::TellOnce(int other_data_id, int text) {
  if (m_told.insert(other_data_id).second) m_host.TellActionFailed(text);
}
