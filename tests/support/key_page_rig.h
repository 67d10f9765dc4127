// What the key page works with in tests: a real profile store in a temporary folder, the real
// key filter on a scripted key source and a recording virtual keyboard, and recording stand-ins
// for the file dialogs, the page dialogs, program starts and typed texts.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "keys/key_page.h"
#include "page/page_dialogs.h"
#include "platform/program_launcher.h"
#include "store/profile_store.h"
#include "support/recording_file_dialogs.h"
#include "support/temp_dir.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vkeyboard_fakes.h"

// Message boxes as (text, caption, type), texts made at run time as (text, caption); every
// question gets `answer`.
struct RecordingPageDialogs final : PageDialogs {
  int ShowMessageBox(int text, int caption, int type) override {
    boxes.push_back({text, caption, type});
    return answer;
  }
  int ShowMessageText(const std::string& text, const std::string& caption, int) override {
    texts.push_back({text, caption});
    return answer;
  }
  void OpenWaitDialog() override { ++wait_dialogs; }

  std::vector<std::tuple<int, int, int>> boxes;
  std::vector<std::pair<std::string, std::string>> texts;
  int wait_dialogs = 0;
  int answer = kMessageBoxResultOk;
};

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
  RecordingPageDialogs dialogs;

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
