// The program's entry in the desktop's login autostart folder (the XDG autostart rules): a
// desktop entry that runs the program. Its existence is the setting.
#pragma once

#include <string>

class Autostart {
 public:
  // `entry_path` is "<config>/autostart/<name>.desktop"; `name` and `program_path` go into it.
  Autostart(std::string entry_path, std::string name, std::string program_path);

  bool IsEnabled() const;
  // Writes or deletes the entry; false when that failed, and then IsEnabled still tells the
  // truth.
  [[nodiscard]] bool Enable();
  [[nodiscard]] bool Disable();

  const std::string& EntryPath() const { return m_entry_path; }

  // The entry's text: an application that runs `program_path` (quoted as desktop entries
  // require) and starts with the session.
  static std::string EntryText(const std::string& name, const std::string& program_path);

 private:
  std::string m_entry_path;
  std::string m_name;
  std::string m_program_path;
};
