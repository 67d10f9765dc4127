// The job table of the program: device scan and set-up through the device link, the key map
// download, the light mode, the custom colours, the reset, the sessions' reloads and the update
// jobs. The jobs read the shared state; what they change in the sessions runs on the UI thread,
// the sessions' own, which the jobs wait for.
#pragma once

#include "device/device_connection.h"
#include "device/hid_device_manager.h"
#include "device/light_protocol.h"
#include "jobs/job_table.h"
#include "jobs/model_switch.h"
#include "keys/keyboard_layout.h"
#include "keys/profile_session.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "state/shared_state.h"
#include "state/ui_tasks.h"
#include "store/profile_store.h"
#include "update/update_jobs.h"
#include "vkeyboard/key_filter.h"

struct JobServices {
  ProfileStore& store;
  SharedState& state;
  // The model data of the loaded layout.
  const KeyboardLayout& layout;
  DeviceConnection& connection;
  HidDeviceManager& manager;
  LightProtocol& light;
  KeyFilter& key_filter;
  // Where the sessions' changes run.
  UiTasks& ui;
  ProfileSession& profiles;
  MacroLibrary& macros;
  LightingSession& lighting;
  // Null while the program has no update jobs; codes 12 to 15 then do nothing.
  UpdateJobs* updates = nullptr;
  // Job 4 loads the model chosen on the home page through it; null: job 4 does nothing.
  ModelSwitch* model_switch = nullptr;
};

// The entries keep a reference to `services`, which must outlive the table.
JobTable BuildWorkerJobs(const JobServices& services);

// Job 5 (and the reload after a reset): by the capability flags, 0x02 the macros, 0x01 the
// profiles with the key filter table, 0x04 the light modes and the music layer.
void ReloadSessions(const JobServices& services);
