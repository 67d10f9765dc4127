// What the key page works with in tests: a real profile store in a temporary folder, the real
// key filter on a scripted key source and a recording virtual keyboard, and recording stand-ins
// for the file dialogs, program starts and typed texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "keys/key_page.h"
#include "platform/program_launcher.h"
#include "store/profile_store.h"
#include "support/recording_file_dialogs.h"
#include "support/temp_dir.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vkeyboard_fakes.h"

struct RecordingLauncher final : ProgramLauncher {
  bool Start(const std::string& program, const std::string& folder) override {
    started.push_back({program, folder});
    return true;
  }
  std::vector<std::pair<std::string, std::string>> started;
};

struct RecordingTyping final : TextTyping {
  void TypeText(const std::string& text) override { typed.push_back(text); }
  std::vector<std::string> typed;
};

struct KeyPageRig {
  TempDir dir;
  ProfileStore store;
  VirtualKeyboardRig keyboard;
  ScriptedKeySource* source = new ScriptedKeySource;  // owned by the filter
  KeyFilter filter{std::unique_ptr<KeyEventSource>(source), keyboard.vhidev};
  RecordingFileDialogs files;
  RecordingLauncher programs;
  RecordingTyping typing;

  // The data folder of the profile databases, with its "db" folder.
  std::string DataDir() const { return dir.path() + "/"; }
  // The keys of the filter's last table, as the source was given them.
  std::string LastTable() const {
    for (auto it = source->calls.rbegin(); it != source->calls.rend(); ++it) {
      if (it->rfind("table", 0) == 0) return *it;
    }
    return "";
  }
};
