// The lighting session's changes: each is stored first, then the session reads back what the
// store holds, tells its listeners and queues the send.
#include "lighting/lighting_session.h"

#include <algorithm>

#include "device/light_protocol.h"
#include "keys/keyboard_layout.h"
#include "language/language_text.h"
#include "lighting/light_row_rules.h"
#include "lighting/lighting_engines.h"
#include "state/job_code.h"
#include "state/settings_store.h"
#include "state/shared_state.h"
#include "state/tab_item.h"
#include "store/profile_store.h"

namespace {

// The one music layer is kept under profile 1, whichever profile is current, as every database
// made so far holds it.
constexpr int kMusicLayerProfile = 1;
constexpr int kTextMusicLayer = 101;
}  // namespace

LightingSession::LightingSession(const Services& services) : m_services(services) {
  LoadMusicLevel();
}

void LightingSession::LoadMusicLevel() {
  m_level = ReadMusicLevel(m_services.settings);
  ApplyMusicLevel();
  Tell(kMusicLevel);
}

void LightingSession::ApplyMusicLevel() {
  MusicLevelChoice& choice = m_services.engines.LevelChoice();
  choice.effect = m_level.effect;
  choice.sensitivity = m_level.sensitivity;
  choice.colour = m_level.colour;
  choice.period = m_level.period;
}

LightingSession::Result LightingSession::SetMusicLevel(const MusicLevelValues& values) {
  if (!IsValidMusicLevel(values)) return Result::kOutOfRange;
  if (!WriteMusicLevel(m_services.settings, m_level, values)) {
    Tell(kMusicLevel);
    return Result::kNotStored;
  }
  m_level = values;
  ApplyMusicLevel();
  Tell(kMusicLevel);
  return Result::kDone;
}

int LightingSession::Profile() const {
  return m_services.state.LightingProfile();
}

CommandFamily LightingSession::Family() const {
  return CommandFamilyOf(m_services.state.DeviceType());
}

int LightingSession::BrightnessMax() const {
  return m_services.layout.light.brightness_max;
}

int LightingSession::SpeedMax() const {
  return m_services.layout.light.speed_max;
}

int LightingSession::Slot() const {
  return m_services.state.CustomSlot();
}

// Family 1 keyboards keep a set for each of their slots; the others one.
int LightingSession::CustomSet() const {
  const int slot = Family() == CommandFamily::kFamily1 ? Slot() : 0;
  return ProfileStore::kCustomLightSet + slot;
}

std::optional<lighting::LightPreview> LightingSession::Preview() const {
  if (m_mode == 0) return std::nullopt;
  return lighting::PreviewOf(m_services.layout, m_row, Family());
}

bool LightingSession::IsColourful() const {
  return lighting::IsColourful(m_row, Family());
}

bool LightingSession::OffersColourful() const {
  return m_mode != 0 && lighting::OffersColourful(Mask(), Family());
}

bool LightingSession::WithholdsScreenMode() const {
  if (Family() == CommandFamily::kFamily1) return false;
  return std::any_of(
      m_services.layout.light_modes.begin(), m_services.layout.light_modes.end(),
      [](const LightModeTemplate& mode) { return lighting::IsScreenMode(mode.attribute); });
}

std::string LightingSession::DatabasePath() const {
  return m_services.store.DatabasePath();
}

bool LightingSession::Offers(int mode) const {
  return std::any_of(m_modes.begin(), m_modes.end(),
                     [mode](const LightRow& row) { return row.mode == mode; });
}

std::vector<KeyLightRow> LightingSession::KeyLights() const {
  std::vector<KeyLightRow> keys;
  m_services.store.GetKeyLights(CustomSet(), keys);
  return keys;
}

void LightingSession::Tell(unsigned changes) {
  m_listeners.Each([changes](Listener& l) { l.OnLightingChanged(changes); });
}

// One transaction: a first start that is cut short leaves no row rather than some, and the next
// start adds what is missing.
bool LightingSession::CreateMissingRows() {
  ProfileStore& store = m_services.store;
  std::vector<LightRow> rows;
  store.GetLights(Profile(), rows);
  const bool active = store.GetActiveLightMode(Profile()) != 0;
  std::vector<LightRow> missing;
  for (const LightModeTemplate& mode : m_services.layout.light_modes) {
    const bool stored = std::any_of(rows.begin(), rows.end(),
                                    [&mode](const LightRow& r) { return r.mode == mode.mode; });
    if (!stored) missing.push_back(lighting::NewLightRow(mode, m_services.layout.light, Profile()));
  }
  if (missing.empty() && active) return true;
  ProfileStore::Batch batch(store);
  if (!batch.Started()) return false;
  for (const LightRow& row : missing) {
    if (store.AddLight(row) <= 0) return false;
  }
  if (!active && !store.SetActiveLight(Profile(), m_services.layout.light.default_mode))
    return false;
  return batch.Commit();
}

LightingSession::Result LightingSession::Reload(SlotAfterReload slot) {
  // Only family 1 keyboards have slots; a model change starts from the first.
  if (Family() != CommandFamily::kFamily1 || slot == SlotAfterReload::kFirst)
    m_services.state.SetCustomSlot(0);
  const bool created = CreateMissingRows();
  ProfileStore& store = m_services.store;
  std::vector<LightRow> rows;
  store.GetLights(Profile(), rows);
  m_modes.clear();
  const int connection_mode = m_services.state.ConnectionMode();
  for (const LightRow& row : rows) {
    if (lighting::IsListed(row, Family(), connection_mode)) m_modes.push_back(row);
  }
  LightRow row;
  const int active = store.GetActiveLightMode(Profile());
  if (Offers(active) && store.GetLight(Profile(), active, row)) {
    Show(row);
  } else {
    m_mode = 0;
    m_row = LightRow();
    m_services.state.SetLightModeMask(0);
    FollowMask();
  }
  Tell(kModes | kMode | kSlot | kKeyLights);
  return created ? Result::kDone : Result::kNotStored;
}

void LightingSession::Show(const LightRow& row) {
  m_mode = row.mode;
  m_row = row;
  for (LightRow& listed : m_modes) {
    if (listed.mode == row.mode) listed = row;
  }
  m_services.state.SetLightModeMask(row.config_func);
  FollowMask();
}

void LightingSession::FollowMask() {
  LightingEngines& engines = m_services.engines;
  const bool family1 = Family() == CommandFamily::kFamily1;
  const int mask = m_mode != 0 ? Mask() : 0;
  // Family 1 keyboards take the streamed colours, family 2 ones only the level (its capture
  // follows the shared state).
  engines.Music().SetMusicActive((mask & kMusicLightMask) && family1);
  const bool screen = (mask & kScreenLightMask) && family1;
  if (screen && !engines.Screen().IsActive()) engines.Picture().ForgetScreenStatus();
  engines.Screen().SetActive(screen);
}

void LightingSession::StartMusic() {
  m_services.engines.Music().StartMusic();
  m_services.engines.Music().SetMusicActive(false);
}

LightingSession::Result LightingSession::LoadMusicLayer() {
  LightingEngines& engines = m_services.engines;
  ProfileStore& store = m_services.store;
  engines.Screen().Start(m_services.layout);
  Result result = Result::kDone;
  if (store.CountMusicLayers(kMusicLayerProfile) == 0) {
    ProfileStore::Batch batch(store);
    const int id =
        batch.Started()
            ? store.AddMusicLayer(kMusicLayerProfile, Text(kTextMusicLayer) + " 1",
                                  Visualizer::DefaultForeMode(m_services.layout.light.rgb_keyboard))
            : 0;
    if (id <= 0 || !store.SelectMusicLayer(kMusicLayerProfile, id) || !batch.Commit())
      result = Result::kNotStored;
  }
  MusicLayerRow layer;
  if (store.GetMusicLayer(store.GetSelectedMusicLayer(kMusicLayerProfile), layer)) {
    m_layer = layer;
    engines.Music().ApplyMusicLayer(layer);
  }
  const bool shown = m_services.state.CurrentTab() == kLightingTabIndex;
  engines.Music().SetMusicActive(shown && (Mask() & kMusicLightMask) &&
                                 Family() == CommandFamily::kFamily1);
  Tell(kMusicLayer);
  return result;
}

void LightingSession::QueueSend(bool* queued) {
  WorkerJobSink& jobs = m_services.jobs;
  // A send that has not started yet reads the stored row anyway.
  if (!jobs.IsJobWaiting(JobCode::kSendLightMode)) {
    jobs.EnqueueJob(JobCode::kSendLightMode);
    if (queued) *queued = true;
  }
}

LightingSession::Result LightingSession::ChooseMode(int mode, bool* queued) {
  if (queued) *queued = false;
  if (!Offers(mode)) {
    // A mode the keyboard offers whose row could not be made is the store's failure.
    const int connection_mode = m_services.state.ConnectionMode();
    for (const LightModeTemplate& offered : m_services.layout.light_modes) {
      if (offered.mode == mode &&
          lighting::IsListed(lighting::NewLightRow(offered, m_services.layout.light, Profile()),
                             Family(), connection_mode))
        return Result::kNotStored;
    }
    return Result::kNotOffered;
  }
  ProfileStore& store = m_services.store;
  LightRow row;
  if (!store.GetLight(Profile(), mode, row) || !store.SetActiveLight(Profile(), mode)) {
    Tell(kMode);
    return Result::kNotStored;
  }
  Show(row);
  Tell(kMode | kKeyLights);
  if (lighting::SendsMode(row.config_func)) {
    // The keyboard first gets the mode's number, then its parameters.
    m_services.state.NoteLightModeChosen();
    m_services.jobs.EnqueueJob(JobCode::kSendLightMode);
    if (queued) *queued = true;
  }
  return Result::kDone;
}

LightingSession::Result LightingSession::Edit(const std::function<void(LightRow&)>& change,
                                              Send send, bool* queued) {
  if (queued) *queued = false;
  if (m_mode == 0) return Result::kNoMode;
  ProfileStore& store = m_services.store;
  LightRow row;
  if (!store.GetLight(Profile(), m_mode, row)) return Result::kNoMode;
  change(row);
  if (!store.UpdateLight(Profile(), m_mode, row)) {
    // The views show the stored row again.
    Tell(kMode);
    return Result::kNotStored;
  }
  Show(row);
  Tell(kMode);
  if (send == Send::kYes) QueueSend(queued);
  return Result::kDone;
}

LightingSession::Result LightingSession::SetBrightness(int brightness) {
  if (m_mode == 0 || !(Mask() & lighting::kMaskBrightness)) return Result::kNoBrightness;
  if (brightness < 1 || brightness > BrightnessMax()) return Result::kOutOfRange;
  return Edit([brightness](LightRow& r) { r.brightness = brightness; });
}

// The custom mode's colour is only the painting brush (that mode shows no "colourful" box): it is
// kept and not sent. Any other mode's colour is its colour, which ends "colourful", sent at once.
LightingSession::Result LightingSession::SetColour(COLORREF colour, bool* queued) {
  if (Mask() & lighting::kMaskCustom) {
    return Edit([colour](LightRow& r) { r.color_value = static_cast<int>(colour); }, Send::kNo,
                queued);
  }
  return Edit(
      [colour](LightRow& r) {
        r.color_value = static_cast<int>(colour);
        r.colorful = 0;
      },
      Send::kYes, queued);
}

LightingSession::Result LightingSession::SetColourful(bool colourful, bool* queued) {
  if (queued) *queued = false;
  if (!OffersColourful()) return Result::kNotOffered;
  return Edit(
      [colourful](LightRow& r) {
        r.colorful = colourful ? 1 : 0;
        // Clearing it by hand starts from red.
        if (!colourful) r.color_value = static_cast<int>(lighting::kRed);
      },
      Send::kYes, queued);
}

LightingSession::Result LightingSession::SelectSlot(int slot) {
  if (Family() != CommandFamily::kFamily1 || slot < 0 || slot > 2) return Result::kNotOffered;
  m_services.state.SetCustomSlot(slot);
  // The keyboard shows the slot the page shows.
  if (m_mode != 0 && (Mask() & lighting::kMaskCustom))
    m_services.protocol.SendCustomSlotSelect(m_row, slot);
  Tell(kSlot | kKeyLights);
  return Result::kDone;
}

LightingSession::Result LightingSession::SaveKeyLights(const std::vector<KeyColour>& keys) {
  const int light_set = CustomSet();
  std::vector<KeyLightRow> rows;
  rows.reserve(keys.size());
  for (const KeyColour& key : keys)
    rows.push_back({0, Profile(), light_set, key.key_code, static_cast<int>(key.rgb)});
  const bool stored = m_services.store.ReplaceKeyLights(light_set, rows);
  // A set that cannot be stored is not uploaded, and the views show what is stored.
  Tell(kKeyLights);
  if (!stored) return Result::kNotStored;
  m_services.jobs.EnqueueJob(JobCode::kSendCustomColours);
  return Result::kDone;
}

LightingSession::Result LightingSession::EditMusicLayer(const MusicLayerRow& layer) {
  // Only a layer that was read is written back whole.
  if (m_layer.layer_id == 0) return Result::kNoMode;
  if (!m_services.store.UpdateMusicLayer(m_layer.layer_id, layer)) {
    Tell(kMusicLayer);
    return Result::kNotStored;
  }
  m_layer = layer;
  Visualizer& music = m_services.engines.Music();
  music.SetForeMode(layer.foremode);
  music.SetGain(layer.fore_amplitude);
  music.SetBackMode(layer.backmode);
  music.SetBackBrightness(layer.backb_right);
  Tell(kMusicLayer);
  return Result::kDone;
}
