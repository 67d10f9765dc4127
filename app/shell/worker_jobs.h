// The job table of the program as it stands: device scan and set-up through the device link, the
// key map download, the light mode, the custom colours, the reset, the page reloads and the update
// jobs. It joins the device link, the store, the key filter, the update jobs and the pages, so it
// lives here, where everything may be reached; the jobs read the shared state and reach the
// pages through their small job interfaces.
#pragma once

#include "device/device_connection.h"
#include "device/hid_device_manager.h"
#include "device/light_protocol.h"
#include "keys/key_page_jobs.h"
#include "keys/keyboard_layout.h"
#include "lighting/light_page_jobs.h"
#include "macros/job_table.h"
#include "macros/macro_page_jobs.h"
#include "shell/model_switch.h"
#include "state/shared_state.h"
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
  KeyPageJobs& key_page;
  MacroPageJobs& macro_page;
  LightPageJobs& light_page;
  // Null while the program has no update jobs; codes 12 to 15 then do nothing.
  UpdateJobs* updates = nullptr;
  // Job 4 loads the model chosen on the home page through it; null: job 4 does nothing.
  ModelSwitch* model_switch = nullptr;
};

// The entries keep a reference to `services`, which must outlive the table.
JobTable BuildWorkerJobs(const JobServices& services);

// Job 5 (and the reload after a reset): by the capability flags, 0x02 the macro list, 0x01 the
// profile list and the key filter table, 0x04 the light list and the music layer.
void ReloadPages(const JobServices& services);
