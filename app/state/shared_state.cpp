// The shared state's values under one lock, and the watcher of the stream condition.
#include "state/shared_state.h"

#include "state/tab_item.h"

// Both conditions are taken before and after the write under the values lock, so the change and
// its comparison are one step. The watchers then run with the values lock released, so they can
// call the getters that lock it again, and under the watcher lock, so calls never overlap.
// Example: attached, visible, tab 3, type 150, mask 0x200. Setting the tab to 0 turns
// WantsStreamFrames from true to false and calls the stream watcher. The level condition needs a
// type from 201 to 299, so it stays false and its watcher is not called.
template <typename T>
void SharedState::Store(T& field, T value) {
  bool stream_changed = false;
  bool level_changed = false;
  {
    std::lock_guard lock(m_values_lock);
    const bool stream_wanted = WantsStreamFramesLocked();
    const bool level_was_wanted = WantsMusicLevelLocked();
    field = value;
    stream_changed = WantsStreamFramesLocked() != stream_wanted;
    level_changed = WantsMusicLevelLocked() != level_was_wanted;
  }
  // Most stores change neither condition and take no watcher lock at all.
  if (!stream_changed && !level_changed) return;
  std::lock_guard lock(m_watcher_lock);
  if (stream_changed && m_stream_watcher) m_stream_watcher();
  if (level_changed && m_music_level_watcher) m_music_level_watcher();
}

int SharedState::DeviceType() const {
  std::lock_guard lock(m_values_lock);
  return m_device_type;
}

void SharedState::SetDeviceType(int device_type) {
  Store(m_device_type, device_type);
}

int SharedState::ConnectionMode() const {
  std::lock_guard lock(m_values_lock);
  return m_connection_mode;
}

void SharedState::SetConnectionMode(int mode) {
  Store(m_connection_mode, mode);
}

bool SharedState::IsAttached() const {
  std::lock_guard lock(m_values_lock);
  return m_attached;
}

void SharedState::SetAttached(bool attached) {
  Store(m_attached, attached);
}

bool SharedState::IsConnected() const {
  std::lock_guard lock(m_values_lock);
  return m_connected;
}

void SharedState::SetConnected(bool connected) {
  Store(m_connected, connected);
}

// Both flags are read under one lock, so they come from the same moment.
bool SharedState::HasKeyboard() const {
  std::lock_guard lock(m_values_lock);
  return m_attached && m_connected;
}

std::uint8_t SharedState::CapabilityFlags() const {
  std::lock_guard lock(m_values_lock);
  return m_capability_flags;
}

void SharedState::SetCapabilityFlags(std::uint8_t flags) {
  Store(m_capability_flags, flags);
}

std::optional<SharedState::Notice> SharedState::LastNotice() const {
  std::lock_guard lock(m_values_lock);
  return m_last_notice;
}

void SharedState::SetLastNotice(Notice notice) {
  // Once a notice is stored, LastNotice never returns to empty.
  Store(m_last_notice, std::optional<Notice>(notice));
}

int SharedState::CurrentProfile() const {
  std::lock_guard lock(m_values_lock);
  return m_current_profile;
}

void SharedState::SetCurrentProfile(int profile) {
  Store(m_current_profile, profile);
}

int SharedState::CurrentLayer() const {
  std::lock_guard lock(m_values_lock);
  return m_current_layer;
}

void SharedState::SetCurrentLayer(int layer) {
  Store(m_current_layer, layer);
}

int SharedState::CurrentTab() const {
  std::lock_guard lock(m_values_lock);
  return m_current_tab;
}

void SharedState::SetCurrentTab(int index) {
  Store(m_current_tab, index);
}

bool SharedState::IsWindowVisible() const {
  std::lock_guard lock(m_values_lock);
  return m_window_visible;
}

void SharedState::SetWindowVisible(bool visible) {
  Store(m_window_visible, visible);
}

int SharedState::CustomSlot() const {
  std::lock_guard lock(m_values_lock);
  return m_custom_slot;
}

void SharedState::SetCustomSlot(int slot) {
  Store(m_custom_slot, slot);
}

int SharedState::LightModeChoices() const {
  std::lock_guard lock(m_values_lock);
  return m_light_mode_choices;
}

// This does not go through Store: the count takes no part in either condition, so no watcher can
// be due.
void SharedState::NoteLightModeChosen() {
  std::lock_guard lock(m_values_lock);
  ++m_light_mode_choices;
}

int SharedState::LightModeMask() const {
  std::lock_guard lock(m_values_lock);
  return m_light_mode_mask;
}

void SharedState::SetLightModeMask(int mask) {
  Store(m_light_mode_mask, mask);
}

bool SharedState::WantsStreamFrames() const {
  std::lock_guard lock(m_values_lock);
  return WantsStreamFramesLocked();
}

bool SharedState::WantsStreamFramesLocked() const {
  // Type 200 and above never streams. Mask 0x600, music and screen together, streams just as
  // either bit alone does.
  return m_attached && m_window_visible && m_current_tab == kLightingTabIndex &&
         m_device_type < 200 && (m_light_mode_mask & (kMusicLightMask | kScreenLightMask)) != 0;
}

bool SharedState::WantsMusicLevel() const {
  std::lock_guard lock(m_values_lock);
  return WantsMusicLevelLocked();
}

bool SharedState::WantsMusicLevelLocked() const {
  // Only types 201 to 299 qualify, so no type meets both conditions. The start-up type 201 on the
  // lighting tab with mask 0x200 wants the level but no frames.
  return m_attached && m_current_tab == kLightingTabIndex && m_device_type > 200 &&
         m_device_type < 300 && (m_light_mode_mask & kMusicLightMask) != 0;
}

void SharedState::SetMusicLevelWatcher(std::function<void()> watcher) {
  // Taking the watcher lock waits for a running watcher to finish, which is why no call of the old
  // one runs after this returns.
  std::lock_guard lock(m_watcher_lock);
  m_music_level_watcher = std::move(watcher);
}

void SharedState::SetStreamWatcher(std::function<void()> watcher) {
  std::lock_guard lock(m_watcher_lock);
  m_stream_watcher = std::move(watcher);
}
