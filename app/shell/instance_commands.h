// What the running instance does for a later start's request: the same
// operations the key page and the lighting page run for a click, so the
// store, the keyboard and the window never disagree.
#pragma once

#include <string>

#include "platform/instance_channel.h"

class ExitSequence;
class KeyboardDlg;
class ProfileStore;
class SharedState;

class InstanceCommands {
 public:
  InstanceCommands(ProfileStore& store, SharedState& state, KeyboardDlg& window,
                   ExitSequence& exit_sequence)
      : m_store(store), m_state(state), m_window(window), m_exit_sequence(exit_sequence) {}

  // On the main loop's thread: carries out one request line and answers it.
  InstanceAnswer Answer(const std::string& line);

 private:
  InstanceAnswer SwitchProfile(const std::string& name);
  InstanceAnswer ListProfiles();
  InstanceAnswer ChooseLightMode(int mode);
  InstanceAnswer SetBrightness(int brightness);
  InstanceAnswer Status();

  ProfileStore& m_store;
  SharedState& m_state;
  KeyboardDlg& m_window;
  ExitSequence& m_exit_sequence;
};
