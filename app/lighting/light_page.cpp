// The lighting page: its mode list, picture and settings area, the showing of
// a mode, and the handlers that store each change and queue its send.
#include "lighting/light_page.h"

#include <string>

#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/static_controls.h"
#include "QorUI/text.h"
#include "device/light_protocol.h"
#include "keys/keyboard_ctrl_picture.h"
#include "keys/keyboard_layout.h"
#include "lighting/light_panel.h"
#include "lighting/light_row_rules.h"
#include "lighting/lighting_engines.h"
#include "lighting/six_areas.h"
#include "page/page_dialogs.h"
#include "page/page_settings.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "state/tab_item.h"
#include "store/profile_store.h"

using namespace light_panel;

namespace {

// Both translucent surfaces, the mode area and the settings area, use this alpha.
constexpr int kSurfaceAlpha = 110;
// List and notice colours are ARGB, with alpha in the top byte.
constexpr ARGB kListHover = 0x30FFFFFF;
constexpr ARGB kListSelection = 0xFF285055;
constexpr ARGB kNoticeColour = 0xFFE5484D;  // the skin's danger colour

// Text ids looked up through Text(): the name prefix of a profile's first music layer, and the
// sound notice's title.
constexpr int kTextMusicLayer = 101;
constexpr int kTextNoSound = 549;

// What the screen panel says of the capture's status; 0: nothing to say.
int ScreenStatusText(ScreenCaptureStatus status) {
  // Capturing maps to 0, so a running capture hides the notice. Every other status maps to a text
  // id shown on the screen notice.
  switch (status) {
    case ScreenCaptureStatus::kCapturing:
      return 0;
    case ScreenCaptureStatus::kAsking:
      return 560;
    case ScreenCaptureStatus::kRefused:
      return 561;
    case ScreenCaptureStatus::kEnded:
      return 562;
    case ScreenCaptureStatus::kX11Only:
      return 563;
    case ScreenCaptureStatus::kUnavailable:
      return 564;
  }
  // Reached only for a value outside the listed statuses, which then shows no notice.
  return 0;
}

// A row's name holds a text id in decimal, so mode names follow the current language each time
// Relabel runs.
std::string ModeName(const std::string& name) {
  return Text(text::ParseDecimal(name));
}

}  // namespace

LightPage::LightPage(const LightPageServices& services)
    : m_services(services), m_music_level(services.settings, services.engines.LevelChoice()) {}

LightPage::~LightPage() {
  // Build attached the picture and a callback that captures `this`. Clearing both means the
  // engines keep nothing that points into this page.
  m_services.engines.Picture().Attach(nullptr, {});
}

// Any Create may yield null, so each use of a control checks it. The picture view exists only when
// the picture control does, which is why Picture() can return null.
void LightPage::Build(MTabLayout& layout) {
  m_mode_area = Surface(layout, kLightModeArea, kSurfaceAlpha);
  light_panel::Show(m_mode_area, true);
  m_mode_list = Create<DListBox>(layout, "DListBox", kLightModeList);
  if (m_mode_list) {
    m_mode_list->SetTextColor(kTextColour);
    m_mode_list->SetHoverColor(kListHover);
    m_mode_list->SetSelectColor(kListSelection);
    m_mode_list->SetVisible(1);
  }
  m_picture = Create<KeyboardCtrl>(layout, "KeyboardCtrl", kLightPicture);
  if (m_picture) {
    m_picture->SetKeyboardCtrlMode(kModeLightPreview);
    m_picture->SetVisible(1);
    m_picture_view = std::make_unique<KeyboardCtrlPicture>(*m_picture);
  }
  m_settings_area = Surface(layout, kLightSettingsArea, kSurfaceAlpha);
  light_panel::Show(m_settings_area, true);
  m_modes.Build(layout);
  m_colours.Build(layout);
  m_custom.Build(layout);
  m_music.Build(layout);
  m_music_level.Build(layout);
  m_sound_notice = Create<MText>(layout, "MText", kLightSoundNotice);
  if (m_sound_notice) {
    m_sound_notice->SetTextColor(kNoticeColour);
    m_sound_notice->EnableMultiLine(1);
  }
  m_screen_notice = Create<MText>(layout, "MText", kLightScreenNotice);
  if (m_screen_notice) {
    m_screen_notice->SetTextColor(kNoticeColour);
    m_screen_notice->EnableMultiLine(1);
  }
  m_services.engines.Picture().Attach(m_picture,
                                      [this](bool available) { OnSoundAvailable(available); });
  m_services.engines.Picture().OnScreenStatus(
      [this](ScreenCaptureStatus status) { OnScreenStatus(status); });
  // Slider maxima come from the keyboard layout before Relabel fills every text.
  const LightSettings& light = m_services.layout.light;
  SetSliderMaxima(light.brightness_max, light.speed_max);
  Relabel();
}

void LightPage::Layout(const CRect& client) {
  // Kept so ReloadLightList can redo the layout after a model change, since the sound notice's
  // place depends on the family.
  m_client = client;
  const int w = client.Width();
  const int h = client.Height();
  // Rectangles are fixed offsets with their bottoms tied to the client height: at h = 600 the
  // settings area spans from y 320 to 599.
  Place(m_mode_area, CRect(80, 50, 320, h - 1));
  Place(m_mode_list, CRect(80, 50, 320, h - 1));
  Place(m_settings_area, CRect(330, h - 280, w - 10, h - 1));
  m_modes.Layout(client);
  m_colours.Layout(client);
  m_custom.Layout(client);
  m_music.Layout(client);
  m_music_level.Layout(client);
  // Below the family 1 panel, or beside the family 2 one, whose left column is full.
  if (Family() == CommandFamily::kFamily2) {
    Place(m_sound_notice, CRect(740, h - 150, w - 30, h - 100));
  } else {
    Place(m_sound_notice, CRect(355, h - 70, w - 30, h - 20));
  }
  // The screen notice shares the place of the family 1 sound notice.
  Place(m_screen_notice, CRect(355, h - 70, w - 30, h - 20));
}

void LightPage::Relabel() {
  if (m_mode_list) {
    // Each item's data is a mode number, whose row is read again; an item whose row cannot be read
    // keeps its old text.
    for (int i = 0; i < m_mode_list->GetItemCount(); ++i) {
      LightRow row;
      if (m_services.store.GetLight(Profile(), static_cast<int>(m_mode_list->GetItemData(i)), row))
        m_mode_list->ModifyItemString(i, ModeName(row.name).c_str());
    }
  }
  m_modes.Relabel();
  m_colours.Relabel();
  m_custom.Relabel();
  m_music.Relabel();
  m_music_level.Relabel();
  if (m_sound_notice) m_sound_notice->SetTitle(Text(kTextNoSound).c_str());
  ShowScreenNotice();
}

void LightPage::Reload() {
  ReloadLightList();
}

KeyboardPicture* LightPage::Picture() {
  // Null when the picture control could not be created.
  return m_picture_view.get();
}

void LightPage::SetSliderMaxima(int brightness_max, int speed_max) {
  m_modes.SetSliderMaxima(brightness_max, speed_max);
}

int LightPage::Profile() const {
  // Every store call on this page is keyed by this profile.
  return m_services.state.LightingProfile();
}

CommandFamily LightPage::Family() const {
  return CommandFamilyOf(m_services.state.DeviceType());
}

// Family 1 keyboards keep a set for each of their slots; the others one.
int LightPage::CustomSet() const {
  // For example, a family 1 keyboard on slot 2 uses kCustomLightSet + 2, while a family 2 keyboard
  // always uses kCustomLightSet.
  const int slot = Family() == CommandFamily::kFamily1 ? m_services.state.CustomSlot() : 0;
  return ProfileStore::kCustomLightSet + slot;
}

// --- Jobs -----------------------------------------------------------------------------------

void LightPage::StartMusic() {
  // The engine is started but left inactive; LoadMusicLayer and ShowMusicAndScreen decide when it
  // runs.
  m_services.engines.Music().StartMusic();
  m_services.engines.Music().SetMusicActive(false);
}

void LightPage::ReloadLightList() {
  const LightSettings& light = m_services.layout.light;
  // The order matters: maxima, slot, layout, then rows, and only then the list and the shown mode,
  // which read that state.
  SetSliderMaxima(light.brightness_max, light.speed_max);
  // Only family 1 keyboards have slots; a model change starts from the first.
  if (Family() != CommandFamily::kFamily1) m_custom.SelectSlot(0);
  // The shared state always follows the slot box, including the reset to slot 0.
  m_services.state.SetCustomSlot(m_custom.SelectedSlot());
  // Layout runs here only after a first Layout has supplied a client rectangle.
  if (!m_client.IsRectEmpty()) Layout(m_client);

  // Rows are created even when the list control is missing.
  CreateMissingRows();
  if (!m_mode_list) return;
  m_mode_list->DeleteAllItems();
  std::vector<LightRow> rows;
  m_services.store.GetLights(Profile(), rows);
  const int connection_mode = m_services.state.ConnectionMode();
  for (const LightRow& row : rows) {
    // Modes not offered for the current connection mode are left out. Each item carries row.mode,
    // which later lookups use.
    if (lighting::IsListed(row, connection_mode))
      m_mode_list->AddString(ModeName(row.name).c_str(), row.mode);
  }
  m_mode_list->SetCurData(m_services.store.GetActiveLightMode(Profile()));
  ShowMode();
}

void LightPage::CreateMissingRows() {
  ProfileStore& store = m_services.store;
  // Templates are added only to a profile with no rows at all; a profile with some rows gets
  // nothing new.
  if (store.CountLights(Profile()) > 0) return;
  for (const LightModeTemplate& mode : m_services.layout.light_modes) {
    store.AddLight(lighting::NewLightRow(mode, m_services.layout.light, Profile()));
  }
  // A fresh profile starts on the layout's default mode.
  store.SetActiveLight(Profile(), m_services.layout.light.default_mode);
}

void LightPage::LoadMusicLayer() {
  LightingEngines& engines = m_services.engines;
  ProfileStore& store = m_services.store;
  // The screen engine is started from the layout before the music layer is loaded.
  engines.Screen().Start(m_services.layout);
  // Each profile keeps at least one music layer; the first is created with the default fore mode
  // for this keyboard and selected.
  if (store.CountMusicLayers(Profile()) == 0) {
    const int id =
        store.AddMusicLayer(Profile(), Text(kTextMusicLayer) + " 1",
                            Visualizer::DefaultForeMode(m_services.layout.light.rgb_keyboard));
    store.SelectMusicLayer(Profile(), id);
  }
  MusicLayerRow layer;
  // An unreadable layer leaves both the panel and the engine as they were.
  if (store.GetMusicLayer(store.GetSelectedMusicLayer(Profile()), layer)) {
    m_music.Load(layer);
    engines.Music().ApplyMusicLayer(layer);
  }
  const bool shown = m_services.state.CurrentTab() == kLightingTabIndex;
  // Music runs only while the lighting tab is current, the mode has the music mask and the
  // keyboard is family 1.
  engines.Music().SetMusicActive(shown && (m_mask & kMusicLightMask) &&
                                 Family() == CommandFamily::kFamily1);
}

// --- Showing a mode -------------------------------------------------------------------------

// A row that cannot be read leaves the page as it was.
bool LightPage::ShowMode() {
  if (!m_mode_list || !m_picture) return false;
  const int mode = static_cast<int>(m_mode_list->GetCurData());
  LightRow row;
  if (!m_services.store.GetLight(Profile(), mode, row)) return false;
  // Page state, shared state and the active mode change only after the row has been read.
  m_current_mode = mode;
  m_mask = row.config_func;
  m_services.state.SetLightModeMask(m_mask);
  m_services.store.SetActiveLight(Profile(), mode);
  // Reset to preview first. Later steps may switch it to custom or music mode, and the last switch
  // wins.
  m_picture->SetKeyboardCtrlMode(kModeLightPreview);
  m_services.engines.Picture().Repainted();

  m_modes.Show(m_mask, row, Family());
  if (m_mask & lighting::kMaskSpeed) m_picture->SetLightSpeed(row.speed);
  ShowColours(row);
  if (m_mask & lighting::kMaskCustom) {
    ShowCustom(row);
  } else {
    // Non-custom modes hide the slot box and the apply button.
    m_custom.Show(false, false);
  }
  ShowMusicAndScreen();
  if (m_mask & lighting::kMaskSixAreas) ShowSixAreas(row);
  return true;
}

void LightPage::ShowColours(const LightRow& row) {
  const bool custom = m_mask & lighting::kMaskCustom;
  const bool swatch = m_mask & lighting::kMaskSwatch;
  const bool editor = m_mask & lighting::kMaskColourEditor;
  // The custom mode chooses its brush with the editor and shows it on the swatch.
  m_colours.Show(editor || custom, swatch || custom, swatch && !custom);
  if (swatch) {
    m_colours.SetSwatch(static_cast<COLORREF>(row.color_value));
    m_colours.SetColourful(row.colorful == 1);
    m_picture->SetLightModeColor(row.colorful == 1, static_cast<COLORREF>(row.color_value));
  }
  if (editor) m_colours.LoadEditor(lighting::EditorColour(row));
}

void LightPage::ShowCustom(const LightRow& row) {
  // The slot box appears only for family 1. The brush comes from EditorColour(row), while the
  // swatch shows the stored color_value.
  m_picture->SetKeyboardCtrlMode(kModeCustomColor);
  m_custom.Show(true, Family() == CommandFamily::kFamily1);
  ShowKeyLights(CustomSet());
  const COLORREF brush = lighting::EditorColour(row);
  m_colours.SetSwatch(static_cast<COLORREF>(row.color_value));
  m_colours.LoadEditor(brush);
  m_picture->SetCustomColor(brush);
}

// The picture shows exactly the stored set: keys it does not name are unlit.
void LightPage::ShowKeyLights(int light_set) {
  std::vector<KeyLightRow> keys;
  m_services.store.GetKeyLights(light_set, keys);
  // Clearing every key first is what leaves keys missing from the set unlit.
  m_picture->ResetAllItemsColor(0);
  for (const KeyLightRow& key : keys) {
    m_picture->SetKeyColor(static_cast<DWORD>(key.key_code), static_cast<COLORREF>(key.key_rgb));
  }
  // One repaint after all keys are set.
  m_picture->UpdateControl(1);
}

void LightPage::ShowMusicAndScreen() {
  LightingEngines& engines = m_services.engines;
  const bool family1 = Family() == CommandFamily::kFamily1;
  const bool music = m_mask & kMusicLightMask;
  const bool screen = m_mask & kScreenLightMask;
  m_music.Show(music && family1);
  m_music_level.Show(music && !family1);
  // Either stream needs the picture in music mode; TakeColours lets it take streamed colours only
  // then.
  if (music || screen) m_picture->SetKeyboardCtrlMode(kModeMusic);
  engines.Picture().TakeColours(music || screen);
  // Family 1 keyboards take the streamed colours, family 2 ones only the level (its capture
  // follows the shared state).
  engines.Music().SetMusicActive(music && family1);
  if (screen && family1 && !engines.Screen().IsActive()) {
    // A new capture is made, which asks the desktop again.
    m_screen_status = ScreenCaptureStatus::kCapturing;
    engines.Picture().ForgetScreenStatus();
  }
  engines.Screen().SetActive(screen && family1);
  ShowSoundNotice();
  ShowScreenNotice();
}

// Each key in the colour of its area's chosen button, as the music view shows
// colours: the picture takes no brush in this mode.
void LightPage::ShowSixAreas(const LightRow& row) {
  // Switched only when needed, so repeated parameter changes do not reset the mode each time.
  if (m_picture->GetKeyboardCtrlMode() != kModeMusic) m_picture->SetKeyboardCtrlMode(kModeMusic);
  for (const KeyColour& key : lighting::SixAreaKeyColours(m_services.layout, row))
    m_picture->ShowKeyColor(static_cast<DWORD>(key.key_code), key.rgb);
}

void LightPage::SelectMode(Wait wait) {
  // An unreadable row sends nothing. Modes for which SendsMode is false are only shown.
  if (!ShowMode()) return;
  if (!lighting::SendsMode(m_mask)) return;
  // Parameters are marked unsent before the send job is queued.
  m_services.state.SetLightParametersSent(false);
  m_services.jobs.EnqueueJob(JobCode::kSendLightMode);
  if (wait == Wait::kDialog) m_services.dialogs.OpenWaitDialog();
}

LightPage::Outcome LightPage::ChooseMode(int mode) {
  // kNotOffered covers modes filtered out of the list. Success is judged by m_current_mode, which
  // ShowMode changes only after reading the row.
  if (!m_mode_list || m_mode_list->FindItemData(mode) < 0) return Outcome::kNotOffered;
  m_mode_list->SetCurData(mode);
  SelectMode(Wait::kNone);
  return m_current_mode == mode ? Outcome::kDone : Outcome::kFailed;
}

LightPage::Outcome LightPage::SetBrightness(int brightness) {
  if (!m_mode_list || !(m_mask & lighting::kMaskBrightness)) return Outcome::kNoBrightness;
  // The valid range is 1..BrightnessMax: with a maximum of 4, both 0 and 5 give kOutOfRange.
  if (brightness < 1 || brightness > BrightnessMax()) return Outcome::kOutOfRange;
  const std::optional<LightRow> row = EditRow([brightness](LightRow& r) { r.brightness = brightness; });
  if (!row) return Outcome::kFailed;
  // Shown again so the panel reflects the stored value; the send opens no wait dialog.
  m_modes.Show(m_mask, *row, Family());
  QueueSend(Wait::kNone);
  return Outcome::kDone;
}

int LightPage::BrightnessMax() const {
  return m_services.layout.light.brightness_max;
}

// --- Handlers -------------------------------------------------------------------------------

bool LightPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  // The list and the picture are matched first, then colour picks, which see every notification
  // code. Only clicks get past that point. A true return means the notification was handled.
  if (id == kLightModeList) {
    if (code != kNotifyClicked) return false;
    SelectMode(Wait::kDialog);
    return true;
  }
  if (id == kLightPicture) {
    // Clicks on the picture matter only in the custom mode, where they end a paint stroke.
    if (code != kNotifyClicked || !(m_mask & lighting::kMaskCustom)) return false;
    SaveAndUpload();
    return true;
  }
  if (const std::optional<COLORREF> colour = m_colours.TakePick(id, code, lParam)) {
    OnColourPicked(*colour);
    return true;
  }
  if (code != kNotifyClicked) return false;
  if (id == kLightColourful) {
    OnColourful(true);
    return true;
  }
  if (id == kLightSlotBox) {
    OnSlotChosen();
    return true;
  }
  // Music panel, then the level control, then mode parameters; the last decides the return.
  if (OnMusicLayer(id) || m_music_level.OnNotify(id)) return true;
  return OnModeParameter(id);
}

std::optional<LightRow> LightPage::EditRow(const std::function<void(LightRow&)>& change) {
  // Read, change, write for the current mode's row. The changed row is returned only when both the
  // read and the write succeed.
  LightRow row;
  if (!m_services.store.GetLight(Profile(), m_current_mode, row)) return std::nullopt;
  change(row);
  if (!m_services.store.UpdateLight(Profile(), m_current_mode, row)) return std::nullopt;
  return row;
}

void LightPage::QueueSend(Wait wait) {
  // While a send is already waiting, no second one is queued and no wait dialog opens.
  if (m_services.jobs.IsJobWaiting(JobCode::kSendLightMode)) return;
  m_services.jobs.EnqueueJob(JobCode::kSendLightMode);
  if (wait == Wait::kDialog) m_services.dialogs.OpenWaitDialog();
}

// Brightness, speed, direction, colour group and area: one field each.
bool LightPage::OnModeParameter(UINT id) {
  // Each branch picks the one field its control sets. Area clicks skip the wait dialog.
  std::function<void(LightRow&)> change;
  Wait wait = Wait::kDialog;
  if (id == kLightBrightness) {
    change = [this](LightRow& r) { r.brightness = m_modes.Brightness(); };
  } else if (id == kLightSpeed) {
    change = [this](LightRow& r) { r.speed = m_modes.Speed(); };
  } else if (const auto radio = LightModePanel::RadioOf(id)) {
    const lighting::DirectionPair pair = *LightModePanel::PairOf(id);
    change = [this, pair, radio](LightRow& r) {
      r.direction = lighting::DirectionValue(Family(), pair, *radio);
    };
  } else if (const auto index = LightModePanel::ColourIndexOf(id)) {
    change = [index](LightRow& r) { r.colorindex = *index; };
  } else if (const auto area = LightModePanel::AreaClickOf(id)) {
    change = [area](LightRow& r) { lighting::SetAreaChoice(r, area->area, area->choice); };
    wait = Wait::kNone;
  } else {
    return false;
  }
  const std::optional<LightRow> row = EditRow(change);
  // A failed edit still counts as handled, and nothing is sent.
  if (!row) return true;
  if (id == kLightSpeed && m_picture) m_picture->SetLightSpeed(row->speed);
  // In the six-area mode, any parameter change repaints the areas from the stored row.
  if (m_picture && (m_mask & lighting::kMaskSixAreas)) ShowSixAreas(*row);
  QueueSend(wait);
  return true;
}

// `clicked`: the user clicked the box; otherwise a colour pick cleared it.
void LightPage::OnColourful(bool clicked) {
  LightRow row;
  if (!m_services.store.GetLight(Profile(), m_current_mode, row)) return;
  // The stored flag copies the box. For example, clearing the box by hand loads red, SetColour
  // stores red, and color_value is set to red here too. Without that, the UpdateLight below would
  // write back the old colour.
  row.colorful = m_colours.IsColourful() ? 1 : 0;
  if (row.colorful == 0) {
    // Clearing the box by hand starts from red; a pick keeps the picked colour.
    const COLORREF colour = clicked ? lighting::kRed : static_cast<COLORREF>(row.color_value);
    m_colours.LoadEditor(colour);
    SetColour(colour);
    row.color_value = static_cast<int>(colour);
  }
  // The custom mode's picture shows the brush, not the mode colour.
  if (!(m_mask & lighting::kMaskCustom) && m_picture)
    m_picture->SetLightModeColor(row.colorful == 1, static_cast<COLORREF>(row.color_value));
  if (!m_services.store.UpdateLight(Profile(), m_current_mode, row)) return;
  // SetColour may already have queued a send, so this usually adds none.
  QueueSend(Wait::kNone);
}

void LightPage::OnColourPicked(COLORREF colour) {
  // The pick is stored first. If the colourful box was on, it is cleared and OnColourful(false)
  // re-reads the row, which already holds the picked colour, so that colour stays.
  SetColour(colour);
  if (m_colours.IsColourful()) {
    m_colours.SetColourful(false);
    OnColourful(false);
  }
}

// The custom mode's colour is the painting brush and is not sent; any other
// mode's is its colour, sent at once.
void LightPage::SetColour(COLORREF colour) {
  m_colours.SetSwatch(colour);
  const bool custom = m_mask & lighting::kMaskCustom;
  if (m_picture) {
    if (custom) {
      m_picture->SetCustomColor(colour);
    } else {
      m_picture->SetLightModeColor(0, colour);
    }
  }
  // A colour that cannot be stored is not sent.
  if (!EditRow([colour](LightRow& r) { r.color_value = static_cast<int>(colour); })) return;
  if (!custom) QueueSend(Wait::kNone);
}

// Family 1 only: the keyboard switches to the slot at once, and the picture
// shows the slot's own set.
void LightPage::OnSlotChosen() {
  if (Family() != CommandFamily::kFamily1 || !m_picture) return;
  const int slot = m_custom.SelectedSlot();
  m_services.state.SetCustomSlot(slot);
  LightRow row;
  // The slot switch goes straight through the protocol, not the job queue, and only when the
  // mode's row can be read. The picture shows the slot's set either way.
  if (m_services.store.GetLight(Profile(), m_current_mode, row))
    m_services.protocol.SendCustomSlotSelect(row, slot);
  ShowKeyLights(CustomSet());
}

// Every release on the picture stores the whole set of the chosen slot and
// uploads it. A set that cannot be stored is not uploaded, and the picture
// goes back to what is stored.
void LightPage::SaveAndUpload() {
  if (!m_picture) return;
  const int light_set = CustomSet();
  std::vector<KeyLightRow> keys;
  // Every key item of the picture is written, each with id 0, the profile, the slot's set, its key
  // value and its colour.
  for (const KEY_INFO* key : m_picture->GetKeyItems()) {
    keys.push_back(
        {0, Profile(), light_set, static_cast<int>(key->key_value), static_cast<int>(key->color)});
  }
  if (!m_services.store.ReplaceKeyLights(light_set, keys)) {
    ShowKeyLights(light_set);
    return;
  }
  // Unlike QueueSend, this upload is queued even if one is already waiting.
  m_services.jobs.EnqueueJob(JobCode::kSendCustomColours);
  m_services.dialogs.OpenWaitDialog();
}

// Family 1 music panel: the renderer takes the new value at once, the layer keeps it.
bool LightPage::OnMusicLayer(UINT id) {
  // These four controls count as handled even when the layer cannot be read or nothing changed.
  if (id != kMusicForeBox && id != kMusicGain && id != kMusicBackBox && id != kMusicBackBrightness)
    return false;
  MusicLayerRow layer;
  if (!m_services.store.GetMusicLayer(ProfileStore::kMusicLayerId, layer)) return true;
  const std::optional<MusicLayerRow> changed = m_music.Changed(id, layer);
  if (!changed) return true;
  Visualizer& music = m_services.engines.Music();
  // All four values are pushed to the renderer on each change, then the layer is stored.
  music.SetForeMode(changed->foremode);
  music.SetGain(changed->fore_amplitude);
  music.SetBackMode(changed->backmode);
  music.SetBackBrightness(changed->backb_right);
  m_services.store.UpdateMusicLayer(ProfileStore::kMusicLayerId, *changed);
  return true;
}

void LightPage::OnSoundAvailable(bool available) {
  m_sound_available = available;
  ShowSoundNotice();
}

void LightPage::ShowSoundNotice() {
  // Shown only in music modes while the sound server is not delivering sound.
  light_panel::Show(m_sound_notice, (m_mask & kMusicLightMask) && !m_sound_available);
}

void LightPage::OnScreenStatus(ScreenCaptureStatus status) {
  m_screen_status = status;
  ShowScreenNotice();
}

// Screen lighting streams to family 1 keyboards only; the others show no notice for it.
void LightPage::ShowScreenNotice() {
  if (!m_screen_notice) return;
  const int text = ScreenStatusText(m_screen_status);
  // The title is set only for a status with a text; a capturing status keeps the old title hidden.
  if (text) m_screen_notice->SetTitle(Text(text).c_str());
  light_panel::Show(m_screen_notice, (m_mask & kScreenLightMask) &&
                                         Family() == CommandFamily::kFamily1 && text != 0);
}
