// The autostart entry on disk.
#include "platform/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_io.h"

namespace {

// A desktop entry's Exec argument: double-quoted with ", `, $ and \ escaped, and % doubled,
// since the value is parsed for field codes first.
std::string QuotedExecArgument(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// Names must stay on their line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

Autostart::Autostart(std::string entry_path, std::string name, std::string program_path)
    : m_entry_path(std::move(entry_path)),
      m_name(std::move(name)),
      m_program_path(std::move(program_path)) {}

bool Autostart::IsEnabled() const {
  struct stat st {};
  return ::stat(m_entry_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Autostart::EntryText(const std::string& name, const std::string& program_path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         OneLine(name) +
         "\n"
         "Exec=" +
         OneLine(QuotedExecArgument(program_path)) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool Autostart::Enable() {
  const std::string folder = std::filesystem::path(m_entry_path).parent_path().string();
  return EnsureDirectory(folder) &&
         WriteFileAtomically(m_entry_path, EntryText(m_name, m_program_path));
}

bool Autostart::Disable() {
  return ::unlink(m_entry_path.c_str()) == 0 || errno == ENOENT;
}
