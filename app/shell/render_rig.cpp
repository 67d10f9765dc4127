// The render rig.
#include "shell/render_rig.h"

#include "device/hid_device_manager.h"
#include "device/light_protocol.h"
#include "keys/keyboard_layout.h"
#include "keys/keyboard_layout_loader.h"
#include "keys/layout_view.h"
#include "language/current_language.h"
#include "lighting/light_page.h"
#include "lighting/lighting_engines.h"
#include "shell/configuration.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/paths.h"
#include "state/shared_state.h"
#include "store/profile_store.h"

namespace {

// The device link finds no keyboard.
class NoKeyboards final : public HidBackend {
 public:
  bool Available() const override { return false; }
  std::vector<HidDeviceInfo> Enumerate(std::uint16_t, std::uint16_t) override { return {}; }
  std::unique_ptr<HidHandle> Open(const std::string&) override { return nullptr; }
};

}  // namespace

struct RenderRig::Parts final : LayoutView {
  explicit Parts(std::string dir)
      : data_dir(std::move(dir)),
        manager(std::make_unique<NoKeyboards>()),
        protocol(manager),
        engines(state, layout, protocol, {}),
        light{store, layout, protocol, engines} {
    state.SetDeviceType(kStartupDeviceType);
  }
  ~Parts() override { store.Close(); }

  // LayoutView: only the lighting page has its picture yet.
  void SetTabItemVisible(TabItem, bool) override {}
  void SetLightSliderMaxima(int brightness_max, int speed_max) override {
    if (dlg) dlg->Lighting().SetSliderMaxima(brightness_max, speed_max);
  }
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage page) override {
    return dlg && page == PicturePage::kLightPage ? dlg->Lighting().Picture() : nullptr;
  }

  std::string data_dir;
  SharedState state;
  ProfileStore store;
  KeyboardLayout layout;
  HidDeviceManager manager;
  LightProtocol protocol;
  LightingEngines engines;
  LightPageParts light;
  KeyboardDlg* dlg = nullptr;  // while a model loads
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
const KeyboardLayout& RenderRig::Layout() const {
  return m_parts->layout;
}
LightPageParts& RenderRig::LightParts() {
  return m_parts->light;
}

void RenderRig::LoadModel(KeyboardDlg& dlg, const Configuration& config, int device_type) {
  m_parts->dlg = &dlg;
  KeyboardLayoutLoader loader(m_parts->store, *m_parts, m_parts->state, GetModuleDirectory(),
                              m_parts->data_dir, CurrentLanguage());
  loader.LoadLayout(device_type, config.models, m_parts->layout);
  m_parts->dlg = nullptr;
}
