// The lighting page: the list of the model's light modes, the keyboard picture
// that mirrors the chosen mode, and the panels of the mode's parameters,
// colours, per-key painting and music lighting. Every change is stored in the
// light row of the current mode first and then sent by the worker; music and
// screen lighting stream from the lighting engines while their mode is shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "device/command_family.h"
#include "lighting/colour_editor_panel.h"
#include "lighting/custom_light_panel.h"
#include "lighting/light_mode_panel.h"
#include "lighting/light_page_jobs.h"
#include "lighting/music_level_panel.h"
#include "lighting/music_panel.h"
#include "page/page.h"
#include "platform/screen_capture.h"

class CArea;
class DListBox;
class KeyboardCtrl;
class KeyboardCtrlPicture;
class KeyboardPicture;
class LightingEngines;
class LightProtocol;
class MText;
class PageDialogs;
class PageSettings;
class ProfileStore;
class SharedState;
class WorkerJobSink;
struct KeyboardLayout;

// What the program hands the page besides what the window has; everything must outlive it.
struct LightPageParts {
  ProfileStore& store;
  // The loaded model's light modes, key matrix and light settings.
  const KeyboardLayout& layout;
  // The custom slot select, which the window thread sends itself.
  LightProtocol& protocol;
  LightingEngines& engines;
};

// What the page works with; everything must outlive it.
struct LightPageServices {
  ProfileStore& store;
  SharedState& state;
  WorkerJobSink& jobs;
  PageDialogs& dialogs;
  PageSettings& settings;
  // The loaded model's light modes, key matrix and light settings.
  const KeyboardLayout& layout;
  // The custom slot select, which the window thread sends itself.
  LightProtocol& protocol;
  LightingEngines& engines;
};

class LightPage final : public Page, public LightPageJobs {
 public:
  explicit LightPage(const LightPageServices& services);
  ~LightPage() override;
  LightPage(const LightPage&) = delete;
  LightPage& operator=(const LightPage&) = delete;

  // Page.
  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  // The light list of the connected model.
  void Reload() override;
  void Relabel() override;

  // LightPageJobs, on the window thread.
  void StartMusic() override;
  void ReloadLightList() override;
  void LoadMusicLayer() override;

  // What a later start asks of the page (a script), carried out as the click
  // would be, without the wait dialog: stored first, then sent by the worker.
  enum class Outcome { kDone, kNotOffered, kNoBrightness, kOutOfRange, kFailed };
  // Selects a mode the connected keyboard's list offers.
  Outcome ChooseMode(int mode);
  // Sets the shown mode's brightness (1 to BrightnessMax()).
  Outcome SetBrightness(int brightness);
  int BrightnessMax() const;

  // The page's keyboard picture, which the layout load fills; null before Build.
  KeyboardPicture* Picture();
  void SetSliderMaxima(int brightness_max, int speed_max);

 private:
  enum class Wait { kNone, kDialog };

  // Refresh light list, Show mode and Select mode.
  void CreateMissingRows();
  bool ShowMode();
  void ShowColours(const LightRow& row);
  void ShowCustom(const LightRow& row);
  void ShowMusicAndScreen();
  void ShowSixAreas(const LightRow& row);
  void SelectMode(Wait wait);

  // The handlers' common path: read the current mode's row, change it, write it back.
  std::optional<LightRow> EditRow(const std::function<void(LightRow&)>& change);
  // Job 7, unless one that has not started yet will read the stored row anyway.
  void QueueSend(Wait wait);

  bool OnModeParameter(UINT id);
  void OnColourful(bool clicked);
  void OnColourPicked(COLORREF colour);
  void SetColour(COLORREF colour);
  void OnSlotChosen();
  void SaveAndUpload();
  void ShowKeyLights(int light_set);
  bool OnMusicLayer(UINT id);
  void OnSoundAvailable(bool available);
  void ShowSoundNotice();
  void OnScreenStatus(ScreenCaptureStatus status);
  void ShowScreenNotice();

  CommandFamily Family() const;
  int Profile() const;
  int CustomSet() const;

  LightPageServices m_services;
  LightModePanel m_modes;
  ColourEditorPanel m_colours;
  CustomLightPanel m_custom;
  MusicPanel m_music;
  MusicLevelPanel m_music_level;

  // Owned by the window's control tree.
  CArea* m_mode_area = nullptr;
  DListBox* m_mode_list = nullptr;
  KeyboardCtrl* m_picture = nullptr;
  CArea* m_settings_area = nullptr;
  MText* m_sound_notice = nullptr;
  MText* m_screen_notice = nullptr;
  std::unique_ptr<KeyboardCtrlPicture> m_picture_view;

  int m_current_mode = 0;
  int m_mask = 0;
  bool m_sound_available = true;
  ScreenCaptureStatus m_screen_status = ScreenCaptureStatus::kCapturing;
  CRect m_client;
};
