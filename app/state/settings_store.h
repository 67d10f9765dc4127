// The per-user settings file as the program's parts read and write their own values there
// (choices the user expects back after a restart that have no place in the profile database).
// The program's Settings implements it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class SettingsStore {
 public:
  // The stored text; nothing when the value is missing or the file cannot be read.
  virtual std::optional<std::string> ReadSettingString(std::string_view name) = 0;
  // Stores the text; false when it was not stored (a store that exists but cannot be read is
  // left alone).
  [[nodiscard]] virtual bool WriteSettingString(std::string_view name, std::string_view text) = 0;

 protected:
  ~SettingsStore() = default;
};
