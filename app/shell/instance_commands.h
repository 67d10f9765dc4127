// What the running instance does for a later start's request: the same session calls the key
// page and the lighting page make for a click, so the store, the keyboard and the window never
// disagree, and a change the store refused is refused here too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "keys/keyboard_model.h"
#include "platform/instance_channel.h"

class ExitSequence;
class KeyboardDlg;
class LightingSession;
class ProfileSession;
class SharedState;

class InstanceCommands {
 public:
  // `models`: config.xml's keyboards, whose names the status gives.
  InstanceCommands(ProfileSession& profiles, LightingSession& lighting, SharedState& state,
                   KeyboardDlg& window, ExitSequence& exit_sequence,
                   const std::vector<KeyboardModel>& models)
      : m_profiles(profiles),
        m_lighting(lighting),
        m_state(state),
        m_window(window),
        m_exit_sequence(exit_sequence),
        m_models(models) {}

  // A --simulate run unplugs its simulated keyboards (false) or plugs them in again (true)
  // through `plug`; without it those requests are refused.
  void SetSimulatedPlug(std::function<void(bool plugged)> plug) { m_plug = std::move(plug); }

  // On the main loop's thread: carries out one request line and answers it.
  InstanceAnswer Answer(const std::string& line);

 private:
  InstanceAnswer SwitchProfile(const std::string& name);
  InstanceAnswer ListProfiles();
  InstanceAnswer ChooseLightMode(int mode);
  InstanceAnswer SetBrightness(int brightness);
  InstanceAnswer Status();
  InstanceAnswer PlugSimulated(bool plugged);

  ProfileSession& m_profiles;
  LightingSession& m_lighting;
  SharedState& m_state;
  KeyboardDlg& m_window;
  ExitSequence& m_exit_sequence;
  const std::vector<KeyboardModel>& m_models;
  std::function<void(bool)> m_plug;
};
