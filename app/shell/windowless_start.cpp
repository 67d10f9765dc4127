// The device and model steps of the window-less start.
#include "shell/windowless_start.h"

#include <optional>

#include "keys/keyboard_layout_loader.h"
#include "language/current_language.h"
#include "store/profile_store.h"

// The loader is built first because LoadConfiguration calls back into it through load_layout. The
// layout result lands in `loaded`, which stays default-constructed if no callback comes, and that
// is what both reports below receive.
void LoadModels(const std::string& program_dir, const std::string& data_dir, ProfileStore& store,
                const StartupModel& model, HidDeviceManager& manager, DeviceListSink& devices,
                ConsoleStatus& status) {
  KeyboardLayoutLoader loader(store, status, model.state, program_dir, data_dir, CurrentLanguage());
  LayoutLoadResult loaded;
  const auto load_layout = [&](int device_type) {
    loaded = loader.LoadLayout(device_type, model.config.models, model.layout);
  };
  // A configuration that cannot be read is only reported; the layout and database reports still
  // follow.
  if (!LoadConfiguration(program_dir, model.config, manager, devices, load_layout)) {
    status.Say("The configuration " + ConfigurationFilePath(program_dir) + " could not be read (" +
               model.config.read_problem + "): no keyboard can be recognised");
  }
  status.ReportLayout(model.layout, loaded);
  status.ReportDatabase(loaded, store.DatabasePath(), store.SetAsideFile());
}

void ScanDevices(DeviceConnection& connection, HidDeviceManager& manager, ConsoleStatus& status) {
  connection.RefreshDevices();
  connection.ApplyConnection();
  std::optional<std::uint16_t> firmware;
  std::uint16_t version = 0;
  // The firmware read is tried only when the connection mode is not negative, because && stops at
  // a failed first test. Otherwise the report gets no firmware.
  if (manager.GetConnectionMode() >= 0 && manager.ReadFirmwareVersion(version)) firmware = version;
  status.ReportDevices(connection.GetModesPresent(), firmware);
}
