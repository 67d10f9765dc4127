// Picking the HID back end.
#include "shell/hid_backend_factory.h"

#include "platform/hidapi_backend.h"

HidBackendChoice CreateHidBackend(bool simulate) {
  HidBackendChoice choice;
  if (simulate) {
    auto simulator = std::make_unique<KeyboardSimulator>();
    // The raw pointer is taken before the move; it stays valid as long as choice.backend owns the
    // simulator.
    choice.simulator = simulator.get();
    choice.backend = std::move(simulator);
  } else {
    choice.backend = CreateHidapiBackend();
  }
  return choice;
}
