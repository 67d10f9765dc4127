// Stand-ins for what the pages ask of the window and the desktop: message boxes that record what
// they showed and answer as told, and key names that do not depend on a display.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "page/page_dialogs.h"
#include "platform/key_names.h"

struct RecordingPageDialogs final : PageDialogs {
  int ShowMessageBox(int text, int caption, int) override {
    boxes.emplace_back(text, caption);
    return answer;
  }
  int ShowMessageText(const std::string& text, const std::string& caption, int) override {
    texts.emplace_back(text, caption);
    return answer;
  }
  void OpenWaitDialog() override { ++wait_dialogs; }

  // (text, caption) of each message box, in order.
  std::vector<std::pair<int, int>> boxes;
  std::vector<std::pair<std::string, std::string>> texts;
  int wait_dialogs = 0;
  int answer = kMessageBoxResultOk;
};

// "key <code>" for every key.
struct NumberedKeyNames final : KeyNames {
  std::string LayoutKeyName(int code) const override { return "key " + std::to_string(code); }
};
