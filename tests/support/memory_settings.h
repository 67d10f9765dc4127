// A settings store kept in memory, for windows and pages built by tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/settings_file.h"

class MemorySettings final : public SettingsBackend {
 public:
  SettingsReadStatus Read(std::string& text) override {
    if (!exists) return SettingsReadStatus::kMissing;
    text = contents;
    return SettingsReadStatus::kRead;
  }
  bool Create() override { return exists = true; }
  bool Write(std::string_view text) override {
    contents = text;
    return exists = true;
  }

  bool exists = false;
  std::string contents;
};
