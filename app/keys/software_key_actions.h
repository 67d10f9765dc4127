// The software actions of keys of kinds 8 to 11: open a program or document,
// open a web link, type a text, switch the profile. The key filter hands a
// pressed key's t_key_otherdata id to the UI thread, which runs the
// action here; a profile switch goes through the profile session. Such keys only come with imported
// profiles, from files of unknown origin, so a program starts only after the user's yes.
#pragma once

#include <set>
#include <string>

#include "keys/program_start_consent.h"

class ProfileSession;
class ProfileStore;
class ProgramLauncher;
class ShellOpen;

// Types a text into the focused program (the worker types it through the
// virtual keyboard on the desktop's layout, or pastes it through the clipboard
// and gives the clipboard its earlier content back).
class TextTyping {
 public:
  virtual void TypeText(const std::string& text) = 0;

 protected:
  ~TextTyping() = default;
};

// What an action asks of the window: the question before a key starts a program, and why an
// action cannot run.
class SoftwareKeyActionHost : public ProgramStartQuestion {
 public:
  // A key's action cannot run; `text` is the language text that says why.
  virtual void TellActionFailed(int text) = 0;

 protected:
  ~SoftwareKeyActionHost() = default;
};

// A link as it is opened: a link without a scheme gets "www." in front
// unless it holds "www." already, and then "http://".
std::string LinkToOpen(const std::string& link);
// A program or document path as a file URI ("file:///a%20b.txt"); text that
// already has a scheme stays as it is.
std::string FileUri(const std::string& path);

class SoftwareKeyActions {
 public:
  // Language texts of what the user is told.
  static constexpr int kMissingActionText = 648;
  static constexpr int kMissingProfileText = 649;

  SoftwareKeyActions(ProfileStore& store, ProfileSession& profiles, ShellOpen& shell_open,
                     ProgramLauncher& programs, TextTyping& typing, SoftwareKeyActionHost& host)
      : m_store(store),
        m_profiles(profiles),
        m_shell_open(shell_open),
        m_programs(programs),
        m_typing(typing),
        m_host(host) {}

  // Runs the action of the t_key_otherdata row `other_data_id`. A row that
  // is missing, or a profile that is gone, does nothing and is told once.
  void Run(int other_data_id);

 private:
  void OpenProgram(const std::string& path);
  void TellOnce(int other_data_id, int text);

  ProfileStore& m_store;
  ProfileSession& m_profiles;
  ShellOpen& m_shell_open;
  ProgramLauncher& m_programs;
  TextTyping& m_typing;
  SoftwareKeyActionHost& m_host;
  // The actions whose failure the user was told about.
  std::set<int> m_told;
};
