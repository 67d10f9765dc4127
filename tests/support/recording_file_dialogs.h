// File dialogs that answer every question with `path` and record which filter each offered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"

struct RecordingFileDialogs : FileDialogs {
  std::optional<std::string> ChooseSaveFile(const FileDialogFilter& filter) override {
    filters.push_back(filter.text);
    return path;
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogFilter& filter) override {
    filters.push_back(filter.text);
    return path;
  }

  // Nothing: the user cancelled.
  std::optional<std::string> path;
  std::vector<std::string> filters;
};
