// The lighting page: the list of the model's light modes, the keyboard picture that mirrors the
// chosen mode, and the panels of the mode's parameters, colours, per-key painting and music
// lighting. It is a view over the lighting session: it shows the session's modes and rows, turns
// every click into a session call, and shows the streamed colours of music and screen lighting.
#pragma once

#include <memory>

#include "lighting/lighting_session.h"
#include "lighting/stream_picture.h"
#include "page/page.h"
#include "pages/lighting/colour_editor_panel.h"
#include "pages/lighting/custom_light_panel.h"
#include "pages/lighting/light_mode_panel.h"
#include "pages/lighting/music_level_panel.h"
#include "pages/lighting/music_panel.h"

class CArea;
class DListBox;
class KeyboardCtrl;
class KeyboardCtrlPicture;
class KeyboardPicture;
class LightingEngines;
class MText;
class PageDialogs;

// What the page works with; everything must outlive it.
struct LightPageServices {
  LightingSession& lighting;
  // The streamed colours the picture shows.
  LightingEngines& engines;
};

class LightPage final : public Page, private LightingSession::Listener, private KeyColourView {
 public:
  LightPage(const LightPageServices& services, PageDialogs& dialogs);
  ~LightPage() override;
  LightPage(const LightPage&) = delete;
  LightPage& operator=(const LightPage&) = delete;

  // Page.
  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void Relabel() override;
  // The page's keyboard picture, which the layout load fills; null before Build.
  KeyboardPicture* Picture() override;

 private:
  // LightingSession::Listener.
  void OnLightingChanged(unsigned changes) override;
  // KeyColourView.
  bool ShowsStream() const override;
  void FillKeys(COLORREF colour) override;
  void ShowKeyColours(const std::vector<KeyColour>& keys) override;
  void ShowSoundAvailable(bool available) override;
  void ShowScreenStatus(ScreenCaptureStatus status) override;

  // What the session holds, on the controls.
  void ShowModes();
  void ShowMode();
  void ShowColours(const LightRow& row);
  void ShowCustom(const LightRow& row);
  void ShowPreview();
  void ShowMusicAndScreen();
  void ShowModeNote();
  void ShowKeyLights();
  void ShowSoundNotice();
  void ShowScreenNotice();

  void OnModeChosen();
  void OnModeParameter(UINT id);
  void OnColourPicked(COLORREF colour);
  void SaveKeyLights();
  // The session's answer: a queued send opens the wait dialog, a refusal is told.
  void Outcome(LightingSession::Result result, bool queued);

  LightPageServices m_services;
  PageDialogs& m_dialogs;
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
  MText* m_mode_note = nullptr;
  std::unique_ptr<KeyboardCtrlPicture> m_picture_view;

  bool m_takes_stream = false;
  bool m_sound_available = true;
  ScreenCaptureStatus m_screen_status = ScreenCaptureStatus::kCapturing;
  // While the colour editor's own pick is stored: the editor already shows it, and a field
  // being typed into keeps its text.
  bool m_picking = false;
  CRect m_client;
};
