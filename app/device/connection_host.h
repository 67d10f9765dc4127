// What only the main window can do when a device refresh changes the connection: its
// device-status list, its tab strip and its connected or not-connected state. The state itself
// (attached, connected, connection mode, capability flags) goes to SharedState.
#pragma once

class ConnectionHost {
 public:
  virtual ~ConnectionHost() = default;

  // The device-status control: no device shown / the keyboard of this type present.
  virtual void ResetDeviceStatus() = 0;
  virtual void SetDevicePresent(int device_type) = 0;

  // Items 1 to 4 of the main tab strip become visible.
  virtual void ShowDeviceTabs() = 0;
  // The settings page's restore button (249).
  virtual void ShowRestoreButton() = 0;
  virtual void ShowNotConnected() = 0;
  // Shows the keyboard with the key page's tab item selected.
  virtual void ShowConnected() = 0;
};
