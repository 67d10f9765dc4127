// What the key page works with when the window is only looked at
// (`--render-pages`): a real profile store (the layout load opens its
// database, so the pictures show real profiles and assignments), and a key
// filter, virtual keyboard, file dialogs and software actions that reach
// nothing outside the process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keys/key_page.h"
#include "keys/keyboard_model.h"
#include "platform/file_dialogs.h"
#include "platform/key_event_source.h"
#include "platform/program_launcher.h"
#include "platform/shell_open.h"
#include "state/job_code.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vhidev.h"

class KeyboardDlg;
class SharedState;

class OfflineKeyServices final : private FileDialogs,
                             private ProgramLauncher,
                             private ShellOpen,
                             private TextTyping,
                             private WorkerJobSink {
 public:
  explicit OfflineKeyServices(SharedState& state);
  ~OfflineKeyServices();

  KeyPageServices& Services() { return m_services; }

  // The start-up model's layout in the window's key picture and a new
  // profile database in `data_dir` (with its "db" folder), with the three
  // default profiles in the list, as a first start shows them.
  void LoadModel(KeyboardDlg& dlg, const std::vector<KeyboardModel>& models,
                 const std::string& data_dir);

 private:
  std::optional<std::string> ChooseSaveFile(const FileDialogFilter&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const FileDialogFilter&) override { return {}; }
  bool Start(const std::string&, const std::string&) override { return false; }
  bool OpenUri(const std::string&) override { return false; }
  void TypeText(const std::string&) override {}
  void EnqueueJob(JobCode) override {}

  SharedState& m_state;
  ProfileStore m_store;
  VHidev m_vhidev;
  KeyFilter m_filter;
  KeyPageServices m_services;
};
