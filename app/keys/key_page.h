// The key page: the profile list with its buttons, the keyboard picture and
// the function picker. It stores every change at once, shows the assigned
// keys of the current profile, hands the profile's assignments to the key
// filter, and runs the software actions (open a program or link, type a
// text, switch the profile) of keys the filter reports.
#pragma once

#include <memory>
#include <string>

#include "interchange/interchange_view.h"
#include "interchange/program_start_consent.h"
#include "keys/app_focus_follower.h"
#include "keys/key_page_jobs.h"
#include "keys/software_key_actions.h"
#include "page/page.h"

class FileDialogs;
class FocusWatcher;
class KeyAssignPanel;
class KeyFilter;
class KeyboardPicture;
class PageDialogs;
class PageRequests;
class ProfileListPanel;
class ProfileStore;
class ProgramLauncher;
class SharedState;
class ShellOpen;
class WorkerJobSink;

// What the key page works with; each must outlive it.
struct KeyPageServices {
  ProfileStore& store;
  SharedState& state;         // current profile and layer
  KeyFilter& key_filter;      // where the current profile's assignments take effect
  WorkerJobSink& jobs;        // the key map download after a profile is deleted
  FileDialogs& files;         // profile export and import
  ShellOpen& shell_open;      // links and documents of software key actions
  ProgramLauncher& programs;  // programs of software key actions
  TextTyping& typing;         // texts of software key actions
};

class KeyPage final : public Page,
                      public KeyPageJobs,
                      private SoftwareKeyActionHost,
                      private MacroListView,
                      private ProgramStartQuestion {
 public:
  // Window messages of the key page: the key menu's and the profile menu's
  // commands (lParam), and a software key action (lParam = t_key_otherdata id).
  static constexpr UINT kKeyMenuMessage = 1825;
  static constexpr UINT kProfileMenuMessage = 1826;
  static constexpr UINT kSoftwareKeyActionMessage = 1092;
  // Posted to itself when the window is enabled again: a profile switch kept
  // while a dialog was open is applied once the dialog's handler has returned.
  // (1827 is the macro page's menu.)
  static constexpr UINT kFollowFocusMessage = 1828;
  // Texts of the question before a key starts a program.
  static constexpr int kProgramQuestionText = 647;
  static constexpr int kProgramQuestionCaption = 210;

  KeyPage(const KeyPageServices& services, PageRequests& requests, PageDialogs& dialogs);
  ~KeyPage() override;

  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void Reload() override;
  void Relabel() override;
  // The picture the layout load fills with the model's keys.
  KeyboardPicture* Picture() override;

  // KeyPageJobs: the profile list again from the store.
  void ReloadProfileList() override;

  // One of the key page's window messages; true when it was one.
  bool OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Makes a listed profile current as choosing it in the list does: stored,
  // shown and applied to the key filter. False when the list has no such profile.
  bool ChooseProfile(int profile);
  // The assignments changed elsewhere (a macro was deleted, the keys were
  // reset): the marks again and the key filter's table.
  void KeyAssignmentsChanged();

  // The focus watcher's report: the application whose window has the focus
  // (empty for none known). A linked profile is shown while it has it.
  void OnAppFocus(const std::string& app_id);
  // The watcher the link dialog lists the open windows from; null without
  // one (no X display). It must outlive the page or be taken back first.
  void SetFocusWatcher(FocusWatcher* watcher);

 private:
  // SoftwareKeyActionHost.
  bool MayStartProgram(const std::string& program) override;
  bool SwitchToProfile(int profile) override;
  bool SwitchToNextProfile() override;
  void TellActionFailed(int text) override;
  // ProgramStartQuestion.
  bool AllowProgramStart(const std::string& program) override;
  // MacroListView: the macros a profile import adds go to the macro page.
  void AddMacroToList(int macro_id, const std::string& name) override;

  KeyPageServices m_services;
  PageRequests& m_requests;
  PageDialogs& m_dialogs;
  std::unique_ptr<KeyAssignPanel> m_keys;
  std::unique_ptr<ProfileListPanel> m_profiles;
  SoftwareKeyActions m_actions;
  AppFocusFollower m_follower;
};
