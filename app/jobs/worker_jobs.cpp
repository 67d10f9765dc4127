// The program's job table.
#include "jobs/worker_jobs.h"

#include <memory>

#include "device/command_family.h"
#include "device/key_protocol.h"
#include "device/store_key_source.h"
#include "lighting/light_row_rules.h"

namespace {

// The key filter takes the nodes of the keyboard commands go to, not those of another keyboard
// of the same model.
void FollowActiveKeyboard(const JobServices& s) {
  std::string path;
  std::vector<HidDeviceRecord> records;
  const int active = s.manager.GetActiveDevice();
  if (active >= 0 && s.manager.GetDevices(records)) {
    for (const HidDeviceRecord& record : records) {
      if (record.index == active) path = record.path;
    }
  }
  s.key_filter.SetKeyboardInterface(path);
}

void ScanAndSetUp(const JobServices& s) {
  s.connection.RefreshDevices();
  s.connection.ApplyConnection();
  FollowActiveKeyboard(s);
}

// Another model was chosen on the home page: its layout and database are loaded, and commands
// go to a keyboard of that model from now on.
void SwitchModel(const JobServices& s) {
  if (!s.model_switch) return;
  s.model_switch->LoadChosenModel();
  s.connection.ApplyConnection();
  FollowActiveKeyboard(s);
}

void FirstSetUp(const JobServices& s) {
  ScanAndSetUp(s);
  s.ui.RunAndWait([&s] { s.lighting.StartMusic(); });
}

void SendKeyMap(const JobServices& s) {
  StoreKeyCommandSource source(s.store, s.layout, s.state.CurrentProfile(), s.state.CurrentLayer());
  KeyProtocol(s.manager, source).DownloadKeys(s.state.DeviceType());
}

// Worker thread only: the light mode choice whose number the keyboard got last. A family 1
// keyboard takes a newly chosen mode's number first and then only its parameters.
class LightModeSends {
 public:
  // `choose`: the mode's number even when the keyboard had it (after a re-plug or a resume).
  void Send(const JobServices& s, bool choose) {
    const int profile = s.state.LightingProfile();
    LightRow row;
    if (!s.store.GetLight(profile, s.store.GetActiveLightMode(profile), row)) return;
    const int choice = s.state.LightModeChoices();
    const bool parameters_only = !choose && choice == m_sent_choice;
    s.light.SendLightMode(s.state.DeviceType(), s.state.ConnectionMode(), row, s.state.CustomSlot(),
                          parameters_only);
    m_sent_choice = choice;
  }

 private:
  int m_sent_choice = 0;
};

// The set of the chosen slot: family 1 keyboards keep three, the others one.
void SendCustomColours(const JobServices& s) {
  const bool slots = CommandFamilyOf(s.state.DeviceType()) == CommandFamily::kFamily1;
  std::vector<KeyLightRow> colours;
  s.store.GetKeyLights(ProfileStore::kCustomLightSet + (slots ? s.state.CustomSlot() : 0), colours);
  const KeyboardLayout& layout = s.layout;
  s.light.UploadCustomColours(colours, [&layout](int key) { return layout.LedPositionOf(key); });
}

// A keyboard that was unplugged or slept has forgotten what the program sent it: the stored
// mode goes out again, with its colours when it is the custom one, and the filter takes the
// current profile's table on the keyboard's (possibly new) nodes.
void RestoreState(const JobServices& s, LightModeSends& sends) {
  const std::uint8_t flags = s.state.CapabilityFlags();
  if (flags & kPageFlagLighting) {
    const int profile = s.state.LightingProfile();
    LightRow row;
    if (s.store.GetLight(profile, s.store.GetActiveLightMode(profile), row)) {
      if (lighting::SendsMode(row.config_func)) sends.Send(s, true);
      if (row.config_func & lighting::kMaskCustom) SendCustomColours(s);
    }
  }
  if (flags & kPageFlagKeys) {
    FollowActiveKeyboard(s);
    s.profiles.ApplyToKeyFilter();
  }
}

void ResetKeyboard(const JobServices& s) {
  s.light.Reset(s.state.DeviceType(), s.state.ConnectionMode());
  ReloadSessions(s);
}

WorkerJob UpdateJob(const JobServices& s, JobCode code) {
  return {.run =
              [&s, code] {
                if (s.updates) s.updates->Run(code);
              },
          .needs_keyboard = code != JobCode::kProgramCheck,
          .disables_window = code != JobCode::kFirmwareCheck};
}

}  // namespace

void ReloadSessions(const JobServices& s) {
  const std::uint8_t flags = s.state.CapabilityFlags();
  s.ui.RunAndWait([&s, flags] {
    if (flags & kPageFlagMacros) s.macros.Reload();
    if (flags & kPageFlagKeys) s.profiles.Reload();
    if (flags & kPageFlagLighting) {
      s.lighting.Reload();
      s.lighting.LoadMusicLayer();
    }
  });
}

JobTable BuildWorkerJobs(const JobServices& services) {
  const JobServices* s = &services;
  auto sends = std::make_shared<LightModeSends>();
  JobTable table;
  table.Set(JobCode::kFirstSetup,
            {.run = [s] { FirstSetUp(*s); }, .needs_keyboard = false, .once_per_run = true});
  for (JobCode code : {JobCode::kDeviceArrival, JobCode::kDeviceRemoval}) {
    table.Set(code, {.run = [s] { ScanAndSetUp(*s); }, .needs_keyboard = false});
  }
  table.Set(JobCode::kSwitchModel, {.run = [s] { SwitchModel(*s); }});
  table.Set(JobCode::kReloadSessions, {.run = [s] { ReloadSessions(*s); }});
  const auto device_job = [](std::function<void()> run) {
    return WorkerJob{.run = std::move(run), .closes_wait_dialog = true};
  };
  table.Set(JobCode::kSendKeyMap, device_job([s] { SendKeyMap(*s); }));
  table.Set(JobCode::kSendLightMode, device_job([s, sends] { sends->Send(*s, false); }));
  table.Set(JobCode::kSendCustomColours, device_job([s] { SendCustomColours(*s); }));
  table.Set(JobCode::kRestoreState,
            {.run = [s, sends] { RestoreState(*s, *sends); }, .disables_window = false});
  table.Set(JobCode::kResetKeyboard, device_job([s] { ResetKeyboard(*s); }));
  for (JobCode code : {JobCode::kProgramCheck, JobCode::kFirmwareCheck, JobCode::kProgramDownload,
                       JobCode::kFirmwareDownload}) {
    table.Set(code, UpdateJob(services, code));
  }
  return table;
}
