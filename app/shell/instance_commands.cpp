// Carries out later starts' requests through the sessions.
#include "shell/instance_commands.h"

#include <iostream>
#include <vector>

#include "language/list_names.h"
#include "lighting/light_row_rules.h"
#include "shell/exit_sequence.h"
#include "shell/instance_protocol.h"
#include "shell/main_window/keyboard_dlg.h"
#include "state/shared_state.h"
#include "store/store_rows.h"

namespace {

// An error answer with kExitRefused and no action to run afterwards.
InstanceAnswer Refuse(const std::string& message) {
  return {ErrorAnswer(kExitRefused, message), {}};
}

// Every loaded database has a profile: none yet means the layout and its database are still
// being loaded.
InstanceAnswer NotLoadedYet() {
  return Refuse("the profiles are not loaded yet (the program is still starting); try again");
}

const char* kNoKeyboard = "no keyboard is connected";

}  // namespace

// Activate and quit do their work through the answer's second part, a function handed back with
// the OK answer rather than run here; every other verb answers with its result.
InstanceAnswer InstanceCommands::Answer(const std::string& line) {
  const ParsedRequest parsed = ParseInstanceRequest(line);
  if (!parsed.request) return Refuse(parsed.error);
  const InstanceRequest& request = *parsed.request;
  switch (request.verb) {
    case InstanceRequest::Verb::kActivate:
      return {OkAnswer({}), [this] {
                std::cerr << "tervane: another start asked this instance to come forward\n";
                m_window.ComeForward();
              }};
    case InstanceRequest::Verb::kQuit:
      return {OkAnswer({}), [this] { m_exit_sequence.Run(); }};
    case InstanceRequest::Verb::kProfile:
      return SwitchProfile(request.name);
    case InstanceRequest::Verb::kListProfiles:
      return ListProfiles();
    case InstanceRequest::Verb::kLightMode:
      return ChooseLightMode(request.number);
    case InstanceRequest::Verb::kBrightness:
      return SetBrightness(request.number);
    case InstanceRequest::Verb::kStatus:
      return Status();
    case InstanceRequest::Verb::kSimUnplug:
      return PlugSimulated(false);
    case InstanceRequest::Verb::kSimPlug:
      return PlugSimulated(true);
  }
  // Reached only for a verb value outside the listed cases.
  return Refuse("unknown request");
}

// A profile is named as it is stored (what --list-profiles prints) or as the window shows it:
// "Profile 1" and "配置方案 1" are the same name in either language.
InstanceAnswer InstanceCommands::SwitchProfile(const std::string& name) {
  // An empty list means the layout and database are still loading, so the answer asks to retry
  // rather than report no such name.
  if (m_profiles.Profiles().empty()) return NotLoadedYet();
  std::vector<int> named;
  for (const ProfileRow& row : m_profiles.Profiles()) {
    // Each row is tested on its own and the number of every matching profile is kept, so
    // duplicates can be counted.
    if (ShownNameTaken(name, {row.name}, kProfileNamePrefix)) named.push_back(row.profile);
  }
  if (named.empty()) return Refuse("there is no profile named \"" + name + "\"");
  // Names are unique; only a database from before that may hold one twice.
  if (named.size() > 1)
    return Refuse(std::to_string(named.size()) + " profiles are named \"" + name +
                  "\"; rename all but one of them in the window");
  switch (m_profiles.Choose(named.front())) {
    case ProfileSession::Result::kDone:
      return {OkAnswer({}), {}};
    case ProfileSession::Result::kNotStored:
      return Refuse("the profile \"" + name + "\" could not be stored as the active one in " +
                    m_profiles.DatabasePath() + "; nothing changed");
    // Any other result from Choose is answered as an unknown name.
    default:
      return Refuse("there is no profile named \"" + name + "\"");
  }
}

InstanceAnswer InstanceCommands::ListProfiles() {
  // An empty list would read as a keyboard without profiles.
  if (m_profiles.Profiles().empty()) return NotLoadedYet();
  std::string json = "[";
  for (const ProfileRow& row : m_profiles.Profiles()) {
    // A length above one means a name already follows the '[', so two names give ["A","B"].
    if (json.size() > 1) json += ",";
    json += JsonString(row.name);
  }
  return {OkAnswer(json + "]"), {}};
}

InstanceAnswer InstanceCommands::ChooseLightMode(int mode) {
  // Lighting is only changed with a keyboard connected.
  if (!m_state.IsConnected()) return Refuse(kNoKeyboard);
  switch (m_lighting.ChooseMode(mode)) {
    case LightingSession::Result::kDone:
      return {OkAnswer({}), {}};
    case LightingSession::Result::kNotOffered:
      return Refuse("the connected keyboard offers no light mode " + std::to_string(mode));
    default:
      return Refuse("light mode " + std::to_string(mode) + " could not be stored in " +
                    m_lighting.DatabasePath() + "; nothing changed");
  }
}

InstanceAnswer InstanceCommands::SetBrightness(int brightness) {
  if (!m_state.IsConnected()) return Refuse(kNoKeyboard);
  switch (m_lighting.SetBrightness(brightness)) {
    case LightingSession::Result::kDone:
      return {OkAnswer({}), {}};
    // The accepted range runs from 1, not 0, up to the session's maximum.
    case LightingSession::Result::kOutOfRange:
      return Refuse("the brightness must be from 1 to " +
                    std::to_string(m_lighting.BrightnessMax()) + ", not " +
                    std::to_string(brightness));
    case LightingSession::Result::kNoBrightness:
      return Refuse("the current light mode has no brightness");
    default:
      return Refuse("the light mode's brightness could not be stored in " +
                    m_lighting.DatabasePath() + "; nothing changed");
  }
}

InstanceAnswer InstanceCommands::PlugSimulated(bool plugged) {
  // The plug function is set only for a simulated run; without it nothing is plugged or unplugged.
  if (!m_plug) return Refuse("only a --simulate run has simulated keyboards to unplug or plug in");
  m_plug(plugged);
  return {OkAnswer({}), {}};
}

InstanceAnswer InstanceCommands::Status() {
  const bool connected = m_state.IsConnected();
  const ProfileRow* profile = m_profiles.Find(m_profiles.Current());
  // The fields follow in a fixed order, each null when it does not apply, for example
  // {"connected":false,"keyboard":null,"keyboard_type":null,"profile":"Profile
  // 1","light_mode":null,"brightness":null}; the profile is given even when nothing is connected.
  std::string json = "{\"connected\":" + std::string(connected ? "true" : "false");
  // The model by the name the window shows, and by its number for scripts that need it.
  const int type = m_state.DeviceType();
  std::string model = "null";
  // The whole list is scanned, so the last model with the type wins; a connected type with no
  // configured model stays null.
  for (const KeyboardModel& m : m_models) {
    if (connected && m.device_type == type) model = JsonString(m.name);
  }
  json += ",\"keyboard\":" + model;
  json += ",\"keyboard_type\":" + (connected ? std::to_string(type) : "null");
  json += ",\"profile\":" + (profile ? JsonString(profile->name) : "null");
  // Light mode 0 is reported as no light mode.
  const bool lit = connected && m_lighting.CurrentMode() != 0;
  json += ",\"light_mode\":" + (lit ? std::to_string(m_lighting.CurrentMode()) : "null");
  // Brightness is shown only when a mode is lit and its mask includes the brightness bit.
  const bool bright = lit && (m_lighting.Mask() & lighting::kMaskBrightness);
  json += ",\"brightness\":" + (bright ? std::to_string(m_lighting.Row().brightness) : "null");
  return {OkAnswer(json + "}"), {}};
}
