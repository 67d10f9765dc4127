// LightingSession: the one writer of the lighting's values: the light rows of the model's modes
// (created when missing), which mode is current with its parameter mask, the custom slot, the
// per-key colour sets, the music layer, the sends they queue, and whether the music and screen
// engines run. Every change is stored first; only what the store took changes the session, and
// its listeners hear of it once. The lighting page, the instance commands, the settings actions
// and the worker's jobs all change these values here. UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/command_family.h"
#include "lighting/key_colour_sink.h"
#include "lighting/light_preview.h"
#include "lighting/music_level_settings.h"
#include "state/listeners.h"
#include "store/store_rows.h"

class LightingEngines;
class LightProtocol;
class ProfileStore;
class SettingsStore;
class SharedState;
class WorkerJobSink;
struct KeyboardLayout;

class LightingSession {
 public:
  // What changed, as a set of bits.
  enum Change : unsigned {
    kModes = 1,      // the modes listed (a model was loaded or reset)
    kMode = 2,       // the current mode or a value of its row
    kSlot = 4,       // the custom slot
    kKeyLights = 8,  // the per-key colours of the shown set
    kMusicLayer = 16,
    kMusicLevel = 32,  // the family 2 music choices
  };
  class Listener {
   public:
    virtual void OnLightingChanged(unsigned changes) = 0;

   protected:
    ~Listener() = default;
  };

  enum class Result {
    kDone,
    kNotOffered,    // the connected model's list has no such mode
    kNoBrightness,  // the current mode has no brightness
    kOutOfRange,
    kNoMode,     // no mode is shown (no keyboard, or its row cannot be read)
    kNotStored,  // the store refused the change; nothing changed
  };
  // Whether a change of a mode's row goes to the keyboard: the custom mode's colour is the
  // painting brush and is not sent.
  enum class Send { kYes, kNo };

  struct Services {
    ProfileStore& store;
    SharedState& state;
    // The loaded model's light modes, key matrix and light settings.
    const KeyboardLayout& layout;
    // The custom slot select, which the UI thread sends itself.
    LightProtocol& protocol;
    WorkerJobSink& jobs;
    LightingEngines& engines;
    // Where the family 2 music choices are kept.
    SettingsStore& settings;
  };

  explicit LightingSession(const Services& services);
  LightingSession(const LightingSession&) = delete;
  LightingSession& operator=(const LightingSession&) = delete;

  void AddListener(Listener& listener) { m_listeners.Add(listener); }
  void RemoveListener(Listener& listener) { m_listeners.Remove(listener); }

  // The light rows again from the store for the loaded model: a mode of the layout without a row
  // gets one, and a profile without an active mode gets the layout's default mode, in one
  // transaction. A model without slots, and `slot` kFirst, start from the first slot. The
  // active mode is shown.
  enum class SlotAfterReload { kKeep, kFirst };
  Result Reload(SlotAfterReload slot = SlotAfterReload::kKeep);
  // The music capture's first start (the first device set-up).
  void StartMusic();
  // The music layer of the lighting profile (made when missing) into the renderer; starts the
  // screen sampling.
  Result LoadMusicLayer();
  // The family 2 music choices again from the settings file, into the level capture.
  void LoadMusicLevel();

  CommandFamily Family() const;
  // The modes the list offers on the current connection, in the store's order.
  const std::vector<LightRow>& Modes() const { return m_modes; }
  bool Offers(int mode) const;
  // The current mode (0 for none) and its stored row.
  int CurrentMode() const { return m_mode; }
  const LightRow& Row() const { return m_row; }
  // The current mode's parameter mask.
  int Mask() const { return m_row.config_func; }
  int BrightnessMax() const;
  int SpeedMax() const;
  // The custom slot, 0-2 (always 0 on keyboards without slots).
  int Slot() const;
  // The stored per-key colours of the slot's set.
  std::vector<KeyLightRow> KeyLights() const;
  const MusicLayerRow& MusicLayer() const { return m_layer; }
  const MusicLevelValues& MusicLevel() const { return m_level; }
  // What the picture shows of the current mode, when the keyboard draws it by itself.
  std::optional<lighting::LightPreview> Preview() const;
  // Whether the keyboard shows the current mode in many colours instead of its one.
  bool IsColourful() const;
  // Whether the colourful choice is offered in the current mode on this keyboard.
  bool OffersColourful() const;
  // The layout has a screen lighting mode that this keyboard cannot show, so it is not listed.
  bool WithholdsScreenMode() const;
  // The profile database, for messages that name it.
  std::string DatabasePath() const;

  // Makes a listed mode current: stored as the active mode, then sent (music and screen modes
  // stream instead). `queued` tells whether a send was queued.
  Result ChooseMode(int mode, bool* queued = nullptr);
  // A change of the current mode's row, then its send unless `send` says no.
  Result Edit(const std::function<void(LightRow&)>& change, Send send = Send::kYes,
              bool* queued = nullptr);
  Result SetBrightness(int brightness);
  // The mode's colour (the brush in the custom mode); a colour clears the colourful choice.
  Result SetColour(COLORREF colour, bool* queued = nullptr);
  // Colourful on, or off from red; kNotOffered where the keyboard has no such choice.
  Result SetColourful(bool colourful, bool* queued = nullptr);
  // Family 1: the slot, which the keyboard shows at once while the custom mode is current.
  Result SelectSlot(int slot);
  // The shown set of per-key colours, whole, then its upload.
  Result SaveKeyLights(const std::vector<KeyColour>& keys);
  Result EditMusicLayer(const MusicLayerRow& layer);
  Result SetMusicLevel(const MusicLevelValues& values);

 private:
  // Makes `row` the current mode's and tells; the engines follow its mask.
  void Show(const LightRow& row);
  // The music and screen engines run while their mode is current.
  void FollowMask();
  void ApplyMusicLevel();
  bool CreateMissingRows();
  void QueueSend(bool* queued);
  void Tell(unsigned changes);
  int CustomSet() const;
  int Profile() const;

  Services m_services;
  Listeners<Listener> m_listeners;
  std::vector<LightRow> m_modes;
  int m_mode = 0;
  LightRow m_row;
  MusicLayerRow m_layer;
  MusicLevelValues m_level;
};
