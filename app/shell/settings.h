// The program's two per-user settings, "LCID" and "exit_mode", each a
// decimal string, with the results the rest of the program relies on when
// the store is missing or unreadable. Pages keep a few choices of their own
// beside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_file.h"
#include "state/settings_store.h"

class Settings final : public SettingsStore {
 public:
  explicit Settings(SettingsBackend& backend) : m_backend(backend) {}

  // "LCID" as a number; 0 when it is missing or empty, and also when the
  // store did not exist (it is created). Nothing when the store can neither
  // be read nor created (ReadProblem says why).
  std::optional<int> ReadLanguageSetting();
  // False when the value could not be stored.
  [[nodiscard]] bool WriteLanguageSetting(int language);

  // The value as a decimal number; 0 on every failure (a missing store is
  // created).
  int ReadSettingInt(std::string_view name);
  // Stores the text; false when it was not stored. Every other line of the
  // store (sections and keys of others, comments) is kept as it is. Nothing
  // is written when the store exists but cannot be read, so that a passing
  // fault never wipes the other settings.
  [[nodiscard]] bool WriteSettingString(std::string_view name, std::string_view text) override;
  // The text as stored; nothing when it is missing or the store cannot be read.
  std::optional<std::string> ReadSettingString(std::string_view name) override;

  // Why the store could not be read (or made) the last time; empty when it
  // could.
  std::string ReadProblem() const { return m_backend.ReadProblem(); }

 private:
  enum class Opened { kOpened, kCreated, kFailed };
  Opened Open(std::string& contents);

  SettingsBackend& m_backend;
};
