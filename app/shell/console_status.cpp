// The window-less front end's lines.
#include "shell/console_status.h"

#include <cstdio>

namespace {

// Tab strip items of the pages a layout can offer, as the user knows them.
struct TabName {
  // The page this entry stands for in the tab strip.
  TabItem item;
  // The page's name as ReportLayout prints it.
  const char* name;
};
// The order of the entries sets the order in which ReportLayout lists the visible pages; a page
// missing from this table is never listed, even when visible.
constexpr TabName kTabNames[] = {
    {TabItem::kKeys, "keys"}, {TabItem::kMacros, "macros"}, {TabItem::kLighting, "lighting"}};

// Why a profile database cannot be used, as the end of a sentence.
std::string DatabaseProblemText(DatabaseProblem problem, const std::string& path) {
  // Keeps the path up to and including its last '/', so "/home/u/db.sqlite" gives "/home/u/"; a
  // path without '/' makes rfind return npos, which plus one wraps to 0 and gives an empty folder.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  // Each listed problem has its own wording; kNone, kUnknown and kUnusableName fall through to the
  // generic reason, and ReportDatabase words kUnusableName itself before it would reach here.
  switch (problem) {
    case DatabaseProblem::kNotWritable:
      return "the file is read-only";
    case DatabaseProblem::kOwnedByAnotherUser:
      return "the file belongs to another user";
    case DatabaseProblem::kFolderNotWritable:
      return "its folder " + folder + " may not be written";
    case DatabaseProblem::kFolderInPlace:
      return "a folder of that name stands in its place";
    case DatabaseProblem::kNoFolder:
      return "its folder " + folder + " cannot be made: a file stands in the way";
    case DatabaseProblem::kDiskFull:
      return "the disk is full";
    case DatabaseProblem::kLocked:
      return "another program keeps it locked";
    case DatabaseProblem::kNone:
    case DatabaseProblem::kUnusableName:
    case DatabaseProblem::kUnknown:
      break;
  }
  return "the reason is not known";
}

// The high byte as hex, a dot, and the low byte as two hex digits: 0x0105 gives "1.05" and 0x1A0C
// gives "1A.0C"; the longest result, "FF.FF", fits the buffer.
std::string FirmwareText(std::uint16_t version) {
  char text[16];
  std::snprintf(text, sizeof text, "%X.%02X", version >> 8, version & 0xFFu);
  return text;
}

}  // namespace

// Only references are kept, so the stream, configuration and shared state must outlive this
// object; config and state are read on each report, not here.
ConsoleStatus::ConsoleStatus(std::ostream& out, const Configuration& config,
                             const SharedState& state)
    : m_out(out), m_config(config), m_state(state) {}

void ConsoleStatus::Say(const std::string& line) {
  m_out << line << std::endl;
}

// Every call prints one line with the model name and device type; the other arguments are not
// used.
void ConsoleStatus::AddDevice(const std::string& name, int, int, int device_type, bool) {
  Say("Configured keyboard model: " + name + " (device type " + std::to_string(device_type) + ")");
}

// A set, so showing an item twice or hiding one that was never shown changes nothing.
void ConsoleStatus::SetTabItemVisible(TabItem item, bool visible) {
  if (visible) {
    m_visible_tabs.insert(item);
  } else {
    m_visible_tabs.erase(item);
  }
}

// Only stored; ReportLayout prints them as the ranges 0 to each maximum.
void ConsoleStatus::SetLightSliderMaxima(int brightness_max, int speed_max) {
  m_brightness_max = brightness_max;
  m_speed_max = speed_max;
}

void ConsoleStatus::ReportLayout(const KeyboardLayout& layout, const LayoutLoadResult& result) {
  // Looked up from the shared state's device type; an unconfigured type gets the generic name from
  // ModelName.
  const std::string model = ModelName(m_state.DeviceType());
  // Nothing is printed about the file or the pages in this case, and ReportDatabase stays silent
  // for the same result.
  if (!result.model_configured) {
    Say("No keyboard model of device type " + std::to_string(m_state.DeviceType()) +
        " is configured: there is no layout to load and no profile database to open");
    return;
  }
  if (result.file != LayoutFileStatus::kRead) {
    // Only a missing file hints at an install that is not complete.
    const bool missing = result.file_problem == "no such file";
    Say("The layout file " + result.file_path + " of " + model + " could not be read (" +
        result.file_problem + "): its keys and light modes are missing" +
        (missing ? " (is the layouts folder beside the program complete?)" : ""));
    return;
  }
  // Joins the visible pages with ", " in table order: with keys and lighting visible it reads
  // "keys, lighting".
  std::string pages;
  for (const TabName& tab : kTabNames) {
    if (!m_visible_tabs.count(tab.item)) continue;
    pages += (pages.empty() ? "" : ", ") + std::string(tab.name);
  }
  // Counts come from the layout itself, the slider ranges from SetLightSliderMaxima, and "none"
  // stands in for an empty page list.
  Say("Layout of " + model + ": " + std::to_string(layout.keys.size()) + " keys, " +
      std::to_string(layout.light_modes.size()) + " light modes (brightness 0-" +
      std::to_string(m_brightness_max) + ", speed 0-" + std::to_string(m_speed_max) +
      "), pages: " + (pages.empty() ? "none" : pages));
}

void ConsoleStatus::ReportDatabase(const LayoutLoadResult& result, const std::string& path,
                                   const std::string& set_aside) {
  // Matches ReportLayout, which already said why nothing was loaded.
  if (!result.model_configured) return;
  // Printed before the database line, so a replaced file gives two lines: the set-aside copy, then
  // the new database's path.
  if (!set_aside.empty()) {
    Say("The profile database " + path + " could not be read; it was kept as " + set_aside +
        " and a new one was made in its place");
  }
  if (result.database_open) {
    Say("Profile database: " + path);
  } else if (result.database_problem == DatabaseProblem::kUnusableName) {
    Say("The keyboard model's name in the configuration cannot name a file, so no profile "
        "database was opened: settings cannot be kept");
  } else {
    Say("The profile database " + path + " cannot be used (" +
        DatabaseProblemText(result.database_problem, path) + "): settings cannot be kept");
  }
}

void ConsoleStatus::EnqueueJob(JobCode code) {
  // Only arrival and removal ask for a refresh here; every other job code is dropped.
  if (code != JobCode::kDeviceArrival && code != JobCode::kDeviceRemoval) return;
  m_refresh_requested = true;
  // The latest notice replaces any pending one, so a burst of notices leaves only its last; an
  // arrival's value is a device type to name, a removal's a connection mode.
  if (const std::optional<SharedState::Notice> notice = m_state.LastNotice()) {
    m_pending_notice =
        notice->kind == NoticeKind::kArrival
            ? "Plugged in: a " + ModelName(notice->value)
            : "Unplugged: the keyboard in connection mode " + std::to_string(notice->value);
  }
}

// Read and clear: a second call without a new notice returns false.
bool ConsoleStatus::TakeRefreshRequest() {
  const bool requested = m_refresh_requested;
  m_refresh_requested = false;
  return requested;
}

void ConsoleStatus::ReportDevices(const std::vector<bool>& modes_present,
                                  std::optional<std::uint16_t> firmware_version) {
  std::vector<std::string> lines = DeviceLines(modes_present, firmware_version);
  // The first report always counts as a change; afterwards only a different set of lines does.
  const bool changed = !m_devices_reported || lines != m_last_devices;
  // The pending notice is printed just before the new lines and cleared in every case, so a notice
  // whose refresh changed nothing is never printed.
  if (changed && !m_pending_notice.empty()) Say(m_pending_notice);
  m_pending_notice.clear();
  if (!changed) return;
  for (const std::string& line : lines) Say(line);
  m_last_devices = std::move(lines);
  m_devices_reported = true;
}

std::vector<std::string> ConsoleStatus::DeviceLines(
    const std::vector<bool>& modes_present, std::optional<std::uint16_t> firmware_version) const {
  std::vector<std::string> lines;
  // Stops at the shorter of the two lists; entry i of modes_present refers to the configured mode
  // at index i.
  for (std::size_t i = 0; i < modes_present.size() && i < m_config.modes.size(); ++i) {
    if (!modes_present[i]) continue;
    const KeyboardMode& mode = m_config.modes[i];
    lines.push_back("Keyboard found: " + ModelName(mode.device_type) + " over " + mode.description +
                    " (connection mode " + std::to_string(mode.connection_mode) + ")");
  }
  const int device_type = m_state.DeviceType();
  const int connection_mode = m_state.ConnectionMode();
  const std::string model = ModelName(device_type);
  const KeyboardMode* mode = ModeOf(device_type, connection_mode);
  // "Connected" needs the shared state's attachment, the last ShowConnected/ShowNotConnected call,
  // and a configured mode matching the current type and connection mode; any one missing gives the
  // not-connected line.
  if (!m_state.IsAttached() || !m_shown_connected || mode == nullptr) {
    lines.push_back("Not connected: no " + model +
                    " found (one that is plugged in but not found needs the udev access rules "
                    "of the package or of driver/install.sh)");
    return lines;
  }
  std::string line = "Connected: " + model + " over " + mode->description + " (connection mode " +
                     std::to_string(connection_mode) + "), firmware ";
  // An absent version prints a phrase instead of the number.
  line += firmware_version ? FirmwareText(*firmware_version) : "version not answered";
  lines.push_back(line);
  return lines;
}

std::string ConsoleStatus::ModelName(int device_type) const {
  // The first model with the type wins; with none, the fallback text includes the number.
  for (const KeyboardModel& model : m_config.models) {
    if (model.device_type == device_type) return model.name;
  }
  return "keyboard of device type " + std::to_string(device_type);
}

const KeyboardMode* ConsoleStatus::ModeOf(int device_type, int connection_mode) const {
  for (const KeyboardMode& mode : m_config.modes) {
    // The pointer is into the configuration's list and stays valid only while that list is not
    // changed.
    if (mode.device_type == device_type && mode.connection_mode == connection_mode) return &mode;
  }
  return nullptr;
}
