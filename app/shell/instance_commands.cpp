// Carries out later starts' requests on the window's pages.
#include "shell/instance_commands.h"

#include <iostream>
#include <vector>

#include "keys/key_page.h"
#include "lighting/light_page.h"
#include "lighting/light_row_rules.h"
#include "shell/exit_sequence.h"
#include "shell/instance_protocol.h"
#include "shell/main_window/keyboard_dlg.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "store/store_rows.h"

namespace {

InstanceAnswer Refuse(const std::string& message) {
  return {ErrorAnswer(kExitRefused, message), {}};
}

const char* kNoKeyboard = "no keyboard is connected";

}  // namespace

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
  return Refuse("unknown request");
}

InstanceAnswer InstanceCommands::SwitchProfile(const std::string& name) {
  std::vector<ProfileRow> profiles;
  m_store.GetProfiles(profiles);
  for (const ProfileRow& row : profiles) {
    if (row.name != name) continue;
    if (!m_window.Keys().ChooseProfile(row.profile))
      return Refuse("the key page does not list the profile \"" + name +
                    "\" yet (the program is still starting); try again");
    return {OkAnswer({}), {}};
  }
  return Refuse("there is no profile named \"" + name + "\"");
}

InstanceAnswer InstanceCommands::ListProfiles() {
  std::vector<ProfileRow> profiles;
  m_store.GetProfiles(profiles);
  std::string json = "[";
  for (const ProfileRow& row : profiles) {
    if (json.size() > 1) json += ",";
    json += JsonString(row.name);
  }
  return {OkAnswer(json + "]"), {}};
}

InstanceAnswer InstanceCommands::ChooseLightMode(int mode) {
  if (!m_state.IsConnected()) return Refuse(kNoKeyboard);
  switch (m_window.Lighting().ChooseMode(mode)) {
    case LightPage::Outcome::kDone:
      return {OkAnswer({}), {}};
    case LightPage::Outcome::kNotOffered:
      return Refuse("the connected keyboard offers no light mode " + std::to_string(mode));
    default:
      return Refuse("light mode " + std::to_string(mode) + " could not be read from the store");
  }
}

InstanceAnswer InstanceCommands::SetBrightness(int brightness) {
  if (!m_state.IsConnected()) return Refuse(kNoKeyboard);
  LightPage& lighting = m_window.Lighting();
  switch (lighting.SetBrightness(brightness)) {
    case LightPage::Outcome::kDone:
      return {OkAnswer({}), {}};
    case LightPage::Outcome::kOutOfRange:
      return Refuse("the brightness must be from 1 to " + std::to_string(lighting.BrightnessMax()) +
                    ", not " + std::to_string(brightness));
    case LightPage::Outcome::kNoBrightness:
      return Refuse("the current light mode has no brightness");
    default:
      return Refuse("the light mode's brightness could not be stored");
  }
}

InstanceAnswer InstanceCommands::PlugSimulated(bool plugged) {
  if (!m_plug) return Refuse("only a --simulate run has simulated keyboards to unplug or plug in");
  m_plug(plugged);
  return {OkAnswer({}), {}};
}

InstanceAnswer InstanceCommands::Status() {
  const bool connected = m_state.IsConnected();
  const int profile = m_state.CurrentProfile();
  std::string name;
  const bool named = m_store.GetProfileName(profile, name);
  std::string json = "{\"connected\":" + std::string(connected ? "true" : "false");
  // The model by the name the window shows, and by its number for scripts that need it.
  const int type = m_state.DeviceType();
  std::string model = "null";
  for (const KeyboardModel& m : m_models) {
    if (connected && m.device_type == type) model = JsonString(m.name);
  }
  json += ",\"keyboard\":" + model;
  json += ",\"keyboard_type\":" + (connected ? std::to_string(type) : "null");
  json += ",\"profile\":" + (named ? JsonString(name) : "null");
  // The lighting is kept apart from the key profiles.
  const int light_profile = m_state.LightingProfile();
  const int mode = m_store.GetActiveLightMode(light_profile);
  LightRow row;
  const bool lit = connected && m_store.GetLight(light_profile, mode, row);
  json += ",\"light_mode\":" + (lit ? std::to_string(mode) : "null");
  const bool bright = lit && (row.config_func & lighting::kMaskBrightness);
  json += ",\"brightness\":" + (bright ? std::to_string(row.brightness) : "null");
  return {OkAnswer(json + "}"), {}};
}
