// The render rig.
#include "shell/render_rig.h"

#include <condition_variable>
#include <mutex>

#include "device/hid_device_manager.h"
#include "device/light_protocol.h"
#include "interchange/interchange_commands.h"
#include "keys/app_focus_follower.h"
#include "keys/keyboard_layout.h"
#include "keys/keyboard_layout_loader.h"
#include "keys/profile_session.h"
#include "language/current_language.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "platform/key_names.h"
#include "shell/configuration.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/ui_thread.h"
#include "shell/offline_window.h"
#include "shell/paths.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "vkeyboard/key_filter.h"
#include "vkeyboard/vhidev.h"

namespace {

// The device link finds no keyboard.
class NoKeyboards final : public HidBackend {
 public:
  // The link reports no backend, finds no device for any vendor and product pair, and opens
  // nothing, so every scan the program makes comes back empty.
  bool Available() const override { return false; }
  std::vector<HidDeviceInfo> Enumerate(std::uint16_t, std::uint16_t) override { return {}; }
  std::unique_ptr<HidHandle> Open(const std::string&) override { return nullptr; }
};

// A keyboard with no keys: the filter's table goes nowhere, and the monitor waits for nothing
// until it is stopped. It counts as one node read, so a recording shown in a picture runs.
class NoKeyboard final : public KeyEventSource {
 public:
  void SetKeyboards(const std::vector<UsbId>&) override {}
  void SetKeyboardInterface(const std::string&) override {}
  NodeAccess CheckAccess() override { return NodeAccess::kNoKeyboard; }
  void SetKeyTable(const std::vector<int>&) override {}
  void SetCaptureAll(bool) override {}
  int Start() override { return 1; }
  void Stop() override {}
  // Blocks until Interrupt is called, never fills the key list, and always answers kInterrupted.
  // Clearing the flag before returning makes the next Wait block again instead of returning at
  // once.
  WaitResult Wait(std::vector<FilteredKey>&) override {
    std::unique_lock lock(m_interrupt_lock);
    // The predicate covers spurious wakeups and also an Interrupt that came before this Wait: the
    // flag is already true, so the wait returns without sleeping.
    m_interrupted.wait(lock, [this] { return m_interrupt; });
    m_interrupt = false;
    return WaitResult::kInterrupted;
  }
  // The flag is set under the same lock the waiter checks it under, so a notification cannot fall
  // between the waiter's check and its sleep.
  void Interrupt() override {
    std::lock_guard lock(m_interrupt_lock);
    m_interrupt = true;
    m_interrupted.notify_all();
  }

 private:
  // Guards m_interrupt.
  std::mutex m_interrupt_lock;
  std::condition_variable m_interrupted;
  bool m_interrupt = false;
};

}  // namespace

// Members are built in the order they are declared below, not the order of the initializer list,
// so each one may only take members declared above it. For example, protocol gets manager, and
// macro_page gets *key_names. They are destroyed in reverse, so the sessions go before the store
// they read.
struct RenderRig::Parts {
  // The vhidev factory hands out an empty pointer, so no virtual device is made; the filter is
  // given the keyless source instead of a real one.
  explicit Parts(std::string dir)
      : data_dir(std::move(dir)),
        manager(std::make_unique<NoKeyboards>()),
        protocol(manager),
        engines(state, layout, protocol, ui, {}),
        vhidev([] { return std::unique_ptr<VirtualHidDevice>(); }),
        filter(std::make_unique<NoKeyboard>(), vhidev),
        profiles({store, state, filter, offline}),
        lighting({store, state, layout, protocol, offline, engines, no_settings}),
        macros(store, profiles),
        follower(profiles),
        interchange(store, offline),
        key_names(MakeLayoutKeyNames()),
        key_page{profiles, macros, follower, store, interchange},
        macro_page{macros, filter, interchange, *key_names, ui},
        light_page{lighting, engines} {
    // The shared state starts on the startup device type until LoadModel loads a model.
    state.SetDeviceType(kStartupDeviceType);
  }
  // Runs before any member is destroyed: the filter is stopped and cleared while the sessions
  // still exist, and the database is closed before the store object goes.
  ~Parts() {
    filter.StopAndClear();
    store.Close();
  }

  std::string data_dir;
  UiThread ui;
  SharedState state;
  ProfileStore store;
  KeyboardLayout layout;
  HidDeviceManager manager;
  LightProtocol protocol;
  LightingEngines engines;
  VHidev vhidev;
  KeyFilter filter;
  OfflineWindowServices offline;
  NoSettingsStore no_settings;
  ProfileSession profiles;
  LightingSession lighting;
  MacroLibrary macros;
  AppFocusFollower follower;
  InterchangeCommands interchange;
  std::unique_ptr<KeyNames> key_names;
  KeyPageServices key_page;
  MacroPageServices macro_page;
  LightPageServices light_page;
};

RenderRig::RenderRig(std::string data_dir)
    : m_parts(std::make_unique<Parts>(std::move(data_dir))) {}

RenderRig::~RenderRig() = default;

SharedState& RenderRig::State() {
  return m_parts->state;
}
ProfileStore& RenderRig::Store() {
  return m_parts->store;
}
LightingEngines& RenderRig::Engines() {
  return m_parts->engines;
}
UiThread& RenderRig::Ui() {
  return m_parts->ui;
}
ProfileSession& RenderRig::Profiles() {
  return m_parts->profiles;
}
LightingSession& RenderRig::Lighting() {
  return m_parts->lighting;
}
MacroLibrary& RenderRig::Macros() {
  return m_parts->macros;
}
const KeyboardLayout& RenderRig::Layout() const {
  return m_parts->layout;
}
const KeyPageServices& RenderRig::KeyPage() const {
  return m_parts->key_page;
}
const MacroPageServices& RenderRig::MacroPage() const {
  return m_parts->macro_page;
}
const LightPageServices& RenderRig::LightPage() const {
  return m_parts->light_page;
}

// The loader draws the model's pictures into the window through WindowPictures and fills
// m_parts->layout. Only after that do the macros, profiles and lighting reload, so they read the
// database and layout of the model just loaded. The music layer is loaded last, after the lighting
// reload.
void RenderRig::LoadModel(KeyboardDlg& dlg, const Configuration& config, int device_type) {
  WindowPictures pictures(dlg);
  KeyboardLayoutLoader loader(m_parts->store, pictures, m_parts->state, GetModuleDirectory(),
                              m_parts->data_dir, CurrentLanguage());
  loader.LoadLayout(device_type, config.models, m_parts->layout);
  m_parts->macros.Reload();
  m_parts->profiles.Reload();
  m_parts->lighting.Reload();
  m_parts->lighting.LoadMusicLayer();
}

// Only the first failure is kept. For example, Check(false, "profile") followed by Check(false,
// "macro") leaves Problem() as "profile was not stored". `stored` is returned unchanged, so a call
// can wrap a seed step inline.
bool RenderRig::Check(bool stored, const char* what) {
  if (!stored && m_problem.empty()) m_problem = std::string(what) + " was not stored";
  return stored;
}
