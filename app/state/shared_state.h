// SharedState: the state the main window shares with the device link, the worker and its jobs and
// the pages: what keyboard is there and how it is connected, which profile, layer and tab are
// current, and what the lighting page has chosen. One thread-safe object, so no interface repeats
// its getters; it sits below every subsystem, which may all read it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "state/notice_kind.h"

// Parameter mask bits of the light modes that stream frames from the worker.
inline constexpr int kMusicLightMask = 0x200;
inline constexpr int kScreenLightMask = 0x400;

class SharedState {
 public:
  // The profile whose lighting rows are read and written; never changes.
  static constexpr int kLightingProfile = 1;
  static constexpr std::uint8_t kAllPages = 0x7F;

  struct Notice {
    NoticeKind kind = NoticeKind::kArrival;
    // The device type an arrival named, the connection mode a removal named.
    int value = 0;
    bool operator==(const Notice&) const = default;
  };

  SharedState() = default;
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  // The connected or default model's device type: a layout load sets it (201 at start-up).
  int DeviceType() const;
  void SetDeviceType(int device_type);
  // 0, 1 or 2 as the device link last reported it.
  int ConnectionMode() const;
  void SetConnectionMode(int mode);
  // A HID device of a configured model was found / a configured mode was matched.
  bool IsAttached() const;
  void SetAttached(bool attached);
  bool IsConnected() const;
  void SetConnected(bool connected);
  // Both of the above: device jobs run only then.
  bool HasKeyboard() const;
  // The pages the model supports (the page flags of keys/keyboard_layout.h).
  std::uint8_t CapabilityFlags() const;
  void SetCapabilityFlags(std::uint8_t flags);
  // The last arrival or removal notice that named a configured mode; none before the first.
  std::optional<Notice> LastNotice() const;
  void SetLastNotice(Notice notice);

  int CurrentProfile() const;
  void SetCurrentProfile(int profile);
  int CurrentLayer() const;
  void SetCurrentLayer(int layer);
  int LightingProfile() const { return kLightingProfile; }
  int CurrentTab() const;
  void SetCurrentTab(int index);
  bool IsWindowVisible() const;
  void SetWindowVisible(bool visible);

  // The lighting's custom slot (0-2), and how many times a light mode was chosen: the light mode
  // job sends a newly chosen mode's number before its parameters. The lighting session writes
  // them.
  int CustomSlot() const;
  void SetCustomSlot(int slot);
  int LightModeChoices() const;
  void NoteLightModeChosen();
  // The parameter mask (`config_func`) of the current light mode.
  int LightModeMask() const;
  void SetLightModeMask(int mask);

  // The worker streams music or screen frames: a keyboard is attached, the window is visible on
  // the lighting tab, the device type is below 200 and the light mode is music or screen lighting.
  bool WantsStreamFrames() const;
  // Called, on the thread that changed a value, each time WantsStreamFrames changes; the worker
  // wakes through it. One watcher at a time; null removes it, and once that returns no call of
  // the old one is running.
  void SetStreamWatcher(std::function<void()> watcher);

  // The family 2 music level is captured: a keyboard of command family 2 is there, the lighting
  // tab is current and the light mode is music lighting.
  bool WantsMusicLevel() const;
  // Called, on the thread that changed a value, each time WantsMusicLevel changes; calls are
  // never concurrent, so a watcher that reads WantsMusicLevel ends with the latest value. One
  // watcher at a time, as the stream watcher.
  void SetMusicLevelWatcher(std::function<void()> watcher);

 private:
  template <typename T>
  void Store(T& field, T value);
  bool WantsStreamFramesLocked() const;
  bool WantsMusicLevelLocked() const;

  // Guards every value below.
  mutable std::mutex m_values_lock;
  int m_device_type = 0;
  int m_connection_mode = 0;
  bool m_attached = false;
  bool m_connected = false;
  std::uint8_t m_capability_flags = kAllPages;
  std::optional<Notice> m_last_notice;
  int m_current_profile = 1;
  int m_current_layer = 0;
  int m_current_tab = 0;
  bool m_window_visible = false;
  int m_custom_slot = 0;
  int m_light_mode_choices = 0;
  int m_light_mode_mask = 0;

  // Guards the watchers and is held while one runs.
  std::mutex m_watcher_lock;
  std::function<void()> m_stream_watcher;
  std::function<void()> m_music_level_watcher;
};
