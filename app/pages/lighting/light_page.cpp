// The lighting page: its mode list, picture and settings area, drawn from the lighting session,
// and the handlers that turn clicks into session calls.
#include "pages/lighting/light_page.h"

#include <string>
#include <vector>

#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "QorUI/static_controls.h"
#include "QorUI/text.h"
#include "language/program_texts.h"
#include "lighting/light_row_rules.h"
#include "lighting/lighting_engines.h"
#include "page/keyboard_ctrl_picture.h"
#include "page/page_controls.h"
#include "page/page_dialogs.h"

using namespace page_build;

namespace {

// Alpha handed to Surface for both the mode area and the settings area.
constexpr int kSurfaceAlpha = 110;
constexpr ARGB kListHover = 0x30FFFFFF;
constexpr ARGB kListSelection = 0xFF285055;
constexpr ARGB kNoticeColour = 0xFFE5484D;  // the skin's danger colour
constexpr ARGB kNoteColour = 0xFF8FA3AB;    // the skin's muted text
// Height kept free at the foot of the list for the note: when the note shows, the list ends at h -
// 90.
constexpr int kModeNoteHeight = 90;

constexpr int kTextNoSound = 549;

// What the screen panel says of the capture's status; 0: nothing to say.
int ScreenStatusText(ScreenCaptureStatus status) {
  // While the screen is being captured nothing is said, so the notice hides. A status outside the
  // switch also gives 0.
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
  return 0;
}

std::string ModeName(const std::string& name) {
  // The row's name is parsed as a decimal number and looked up as a text id, so mode names follow
  // the current language.
  return Text(text::ParseDecimal(name));
}

}  // namespace

LightPage::LightPage(const LightPageServices& services, PageDialogs& dialogs)
    : m_services(services), m_dialogs(dialogs) {
  // The page listens to the session until its destructor removes it.
  m_services.lighting.AddListener(*this);
}

LightPage::~LightPage() {
  m_services.lighting.RemoveListener(*this);
  // Undoes the Attach(this) made in Build.
  m_services.engines.Picture().Attach(nullptr);
}

void LightPage::Build(MTabLayout& layout) {
  m_mode_area = Surface(layout, kLightModeArea, kSurfaceAlpha);
  m_mode_list = Create<DListBox>(layout, "DListBox", kLightModeList);
  if (m_mode_list) {
    m_mode_list->SetTextColor(kWhite);
    m_mode_list->SetHoverColor(kListHover);
    m_mode_list->SetSelectColor(kListSelection);
  }
  m_mode_note = Create<MText>(layout, "MText", kLightScreenModeNote, kTextScreenModeWithheld,
                              kHidden);
  if (m_mode_note) {
    m_mode_note->SetTextColor(kNoteColour);
    m_mode_note->EnableMultiLine(1);
  }
  // The picture view wraps this control. Picture() returns that view, or null when the control was
  // not created.
  m_picture = Create<KeyboardCtrl>(layout, "KeyboardCtrl", kLightPicture);
  if (m_picture) {
    m_picture->SetKeyboardCtrlMode(kModeLightPreview);
    m_picture_view = std::make_unique<KeyboardCtrlPicture>(*m_picture);
  }
  m_settings_area = Surface(layout, kLightSettingsArea, kSurfaceAlpha);
  m_modes.Build(layout);
  m_colours.Build(layout);
  m_custom.Build(layout);
  m_music.Build(layout);
  m_music_level.Build(layout);
  m_sound_notice = Create<MText>(layout, "MText", kLightSoundNotice, 0, kHidden);
  if (m_sound_notice) {
    m_sound_notice->SetTextColor(kNoticeColour);
    m_sound_notice->EnableMultiLine(1);
  }
  m_screen_notice = Create<MText>(layout, "MText", kLightScreenNotice, 0, kHidden);
  if (m_screen_notice) {
    m_screen_notice->SetTextColor(kNoticeColour);
    m_screen_notice->EnableMultiLine(1);
  }
  // Attached only after every panel exists. OnLightingChanged then runs with the four flags, so
  // the page starts out showing the session's modes, current mode and music settings as if they
  // had just changed.
  m_services.engines.Picture().Attach(this);
  Relabel();
  OnLightingChanged(LightingSession::kModes | LightingSession::kMode |
                    LightingSession::kMusicLayer | LightingSession::kMusicLevel);
}

void LightPage::Layout(const CRect& client) {
  // Kept so that a later change of modes can lay the page out again.
  m_client = client;
  const int w = client.Width();
  const int h = client.Height();
  Place(m_mode_area, CRect(80, 50, 320, h - 1));
  // The note takes the foot of the list's area.
  const bool note = m_services.lighting.WithholdsScreenMode();
  Place(m_mode_list, CRect(80, 50, 320, note ? h - kModeNoteHeight : h - 1));
  Place(m_mode_note, CRect(90, h - kModeNoteHeight + 5, 310, h - 10));
  ShowModeNote();
  Place(m_settings_area, CRect(330, h - 280, w - 10, h - 1));
  m_modes.Layout(client);
  m_colours.Layout(client);
  m_custom.Layout(client);
  m_music.Layout(client);
  m_music_level.Layout(client);
  // Below the family 1 panel, or beside the family 2 one, whose left column is full.
  if (m_services.lighting.Family() == CommandFamily::kFamily2) {
    Place(m_sound_notice, CRect(740, h - 150, w - 30, h - 100));
  } else {
    Place(m_sound_notice, CRect(355, h - 70, w - 30, h - 20));
  }
  // The screen notice always takes the lower place, while the sound notice moves with the family.
  Place(m_screen_notice, CRect(355, h - 70, w - 30, h - 20));
}

void LightPage::Relabel() {
  m_modes.Relabel();
  m_colours.Relabel();
  m_custom.Relabel();
  m_music.Relabel();
  m_music_level.Relabel();
  if (m_sound_notice) m_sound_notice->SetTitle(Text(kTextNoSound).c_str());
  if (m_mode_note) m_mode_note->SetTitle(Text(kTextScreenModeWithheld).c_str());
  // ShowModes rebuilds the list so the mode names follow the new language.
  ShowScreenNotice();
  ShowModes();
}

KeyboardPicture* LightPage::Picture() {
  return m_picture_view.get();
}

// --- What the session holds ------------------------------------------------------------------

void LightPage::OnLightingChanged(unsigned changes) {
  if (changes & LightingSession::kModes) {
    m_modes.SetSliderMaxima(m_services.lighting.BrightnessMax(), m_services.lighting.SpeedMax());
    // m_client stays empty until the first Layout, so the call made from Build skips this step.
    // Later mode changes lay the page out again, because the note and the list height depend on
    // WithholdsScreenMode.
    if (!m_client.IsRectEmpty()) Layout(m_client);
    ShowModes();
  }
  // A mode change takes precedence, because ShowMode already redraws the custom painting. Slot and
  // key-light changes redraw it on their own only when the mode itself did not change.
  if (changes & LightingSession::kMode) {
    ShowMode();
  } else if (changes & (LightingSession::kSlot | LightingSession::kKeyLights)) {
    const LightRow& row = m_services.lighting.Row();
    if (m_services.lighting.Mask() & lighting::kMaskCustom) ShowCustom(row);
  }
  if (changes & LightingSession::kMusicLayer) m_music.Load(m_services.lighting.MusicLayer());
  if (changes & LightingSession::kMusicLevel) m_music_level.Load(m_services.lighting.MusicLevel());
}

void LightPage::ShowModeNote() {
  Show(m_mode_note, m_services.lighting.WithholdsScreenMode());
}

// Clears and refills the list. Each item's data is the row's mode number, and the selection is
// found by that data from CurrentMode.
void LightPage::ShowModes() {
  if (!m_mode_list) return;
  m_mode_list->DeleteAllItems();
  for (const LightRow& row : m_services.lighting.Modes())
    m_mode_list->AddString(ModeName(row.name).c_str(), row.mode);
  m_mode_list->SetCurData(m_services.lighting.CurrentMode());
}

// The order matters: the picture first goes into preview mode, then ShowCustom or
// ShowMusicAndScreen may switch it to the custom-colour or music mode, so the last step decides
// what the picture shows.
void LightPage::ShowMode() {
  if (!m_mode_list || !m_picture) return;
  LightingSession& lighting = m_services.lighting;
  if (m_mode_list->GetCurData() != lighting.CurrentMode())
    m_mode_list->SetCurData(lighting.CurrentMode());
  // For mode 0 only the list selection is synced, and the panels keep what they showed before.
  if (lighting.CurrentMode() == 0) return;
  const LightRow& row = lighting.Row();
  const int mask = lighting.Mask();
  m_picture->SetKeyboardCtrlMode(kModeLightPreview);
  m_services.engines.Picture().Repainted();
  m_modes.Show(mask, row, lighting.Family());
  if (mask & lighting::kMaskSpeed) m_picture->SetLightSpeed(row.speed);
  ShowPreview();
  ShowColours(row);
  if (mask & lighting::kMaskCustom) {
    ShowCustom(row);
  } else {
    m_custom.Show(false, false, lighting.Slot());
  }
  ShowMusicAndScreen();
}

// The keys in the colours the keyboard shows for the mode.
void LightPage::ShowPreview() {
  // Without a preview the picture is left as it is. A single colour fills the whole keyboard and
  // skips the per-key colours.
  const std::optional<lighting::LightPreview> preview = m_services.lighting.Preview();
  if (!preview) return;
  if (preview->colour) {
    m_picture->SetLightModeColor(0, *preview->colour);
    return;
  }
  for (const KeyColour& key : preview->keys)
    m_picture->SetKeyColor(static_cast<DWORD>(key.key_code), key.rgb);
  m_picture->UpdateControl(0);
}

void LightPage::ShowColours(const LightRow& row) {
  const LightingSession& lighting = m_services.lighting;
  const int mask = lighting.Mask();
  const bool custom = mask & lighting::kMaskCustom;
  const bool swatch = mask & lighting::kMaskSwatch;
  const bool editor = mask & lighting::kMaskColourEditor;
  // The custom mode chooses its brush with the editor and shows it on the swatch.
  m_colours.Show(editor || custom, swatch || custom, lighting.OffersColourful());
  if (swatch) {
    m_colours.SetSwatch(static_cast<COLORREF>(row.color_value));
    m_colours.SetColourful(lighting.IsColourful());
  }
  // While OnColourPicked is storing a colour, the editor keeps what the user is picking instead of
  // being reloaded from the row. A colourful row passes one_colour false, so no preset is ringed.
  if (editor && !m_picking)
    m_colours.LoadEditor(lighting::EditorColour(row, lighting.Family()), !lighting.IsColourful());
}

void LightPage::ShowCustom(const LightRow& row) {
  LightingSession& lighting = m_services.lighting;
  // Puts the picture in custom-colour mode, in which clicks paint keys.
  m_picture->SetKeyboardCtrlMode(kModeCustomColor);
  // The slot box shows only for family 1 keyboards.
  m_custom.Show(true, lighting.Family() == CommandFamily::kFamily1, lighting.Slot());
  ShowKeyLights();
  // The brush is the stored colour, always one; the custom mode has no "colourful".
  const COLORREF brush = static_cast<COLORREF>(row.color_value);
  m_colours.SetSwatch(brush);
  // The same m_picking rule as in ShowColours.
  if (!m_picking) m_colours.LoadEditor(brush, true);
  m_picture->SetCustomColor(brush);
}

// The picture shows exactly the stored set: keys it does not name are unlit.
void LightPage::ShowKeyLights() {
  // Resets every key to 0 before setting the stored ones, so keys missing from the set end up
  // unlit.
  m_picture->ResetAllItemsColor(0);
  for (const KeyLightRow& key : m_services.lighting.KeyLights()) {
    m_picture->SetKeyColor(static_cast<DWORD>(key.key_code), static_cast<COLORREF>(key.key_rgb));
  }
  m_picture->UpdateControl(1);
}

void LightPage::ShowMusicAndScreen() {
  LightingSession& lighting = m_services.lighting;
  // Family 1 keyboards use the music layer panel; other keyboards use the music level panel.
  const bool family1 = lighting.Family() == CommandFamily::kFamily1;
  const bool music = lighting.Mask() & kMusicLightMask;
  const bool screen = lighting.Mask() & kScreenLightMask;
  m_music.Show(music && family1);
  m_music_level.Show(music && !family1);
  // Unlit until the stream colours the keys: nothing reaches the keyboard before either.
  if (music || screen) {
    m_picture->SetKeyboardCtrlMode(kModeMusic);
    m_picture->ResetAllItemsColor(0);
  }
  // ShowsStream reads this flag.
  m_takes_stream = music || screen;
  ShowSoundNotice();
  ShowScreenNotice();
}

void LightPage::ShowSoundNotice() {
  Show(m_sound_notice, (m_services.lighting.Mask() & kMusicLightMask) && !m_sound_available);
}

// Screen lighting streams to family 1 keyboards only; the others show no notice for it.
void LightPage::ShowScreenNotice() {
  if (!m_screen_notice) return;
  const LightingSession& lighting = m_services.lighting;
  const int text = ScreenStatusText(m_screen_status);
  // The title is replaced only when there is a text to say; with text 0 the notice hides, so the
  // old title is never seen.
  if (text) m_screen_notice->SetTitle(Text(text).c_str());
  Show(m_screen_notice, (lighting.Mask() & kScreenLightMask) &&
                            lighting.Family() == CommandFamily::kFamily1 && text != 0);
}

// --- Streamed colours --------------------------------------------------------------------------

bool LightPage::ShowsStream() const {
  // All three must hold, so once the picture leaves kModeMusic it stops taking streamed frames
  // even while the flag is set.
  return m_picture && m_takes_stream && m_picture->GetKeyboardCtrlMode() == kModeMusic;
}

void LightPage::FillKeys(COLORREF colour) {
  if (m_picture) m_picture->ResetAllItemsColor(colour);
}

void LightPage::ShowKeyColours(const std::vector<KeyColour>& keys) {
  if (!m_picture) return;
  // Gathers every key change into one frame and hands it to the picture in a single call.
  std::vector<KeyboardCtrl::KeyColorChange> frame;
  frame.reserve(keys.size());
  for (const KeyColour& k : keys) frame.push_back({static_cast<DWORD>(k.key_code), k.rgb});
  m_picture->ShowKeyColors(frame);
}

void LightPage::ShowSoundAvailable(bool available) {
  // Stored so that later calls of ShowSoundNotice, such as on a mode change, use the latest
  // availability.
  m_sound_available = available;
  ShowSoundNotice();
}

void LightPage::ShowScreenStatus(ScreenCaptureStatus status) {
  m_screen_status = status;
  ShowScreenNotice();
}

// --- Handlers ------------------------------------------------------------------------------

bool LightPage::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  LightingSession& lighting = m_services.lighting;
  // Routing order: the mode list first, then the picture, then TakePick for any code (edits report
  // with a change code), and after that only clicks. Notifications the page does not handle return
  // false.
  if (id == kLightModeList) {
    if (code != kNotifyClicked) return false;
    OnModeChosen();
    return true;
  }
  if (id == kLightPicture) {
    // Picture clicks outside the custom mode are not consumed.
    if (code != kNotifyClicked || !(lighting.Mask() & lighting::kMaskCustom)) return false;
    SaveKeyLights();
    return true;
  }
  if (const std::optional<COLORREF> colour = m_colours.TakePick(id, code, lParam)) {
    OnColourPicked(*colour);
    return true;
  }
  if (code != kNotifyClicked) return false;
  if (id == kLightColourful) {
    bool queued = false;
    // queued is filled, but false is passed, so changing the colourful box never opens the wait
    // dialog.
    Outcome(lighting.SetColourful(m_colours.IsColourful(), &queued), false);
    return true;
  }
  if (id == kLightSlotBox) {
    // PickedSlot turns a missing or negative selection into slot 0.
    lighting.SelectSlot(m_custom.PickedSlot());
    return true;
  }
  // Changed returns a layer only when the id changed the current one.
  if (const std::optional<MusicLayerRow> layer = m_music.Changed(id, lighting.MusicLayer())) {
    Outcome(lighting.EditMusicLayer(*layer), false);
    return true;
  }
  if (const std::optional<MusicLevelValues> level =
          m_music_level.Changed(id, lighting.MusicLevel())) {
    Outcome(lighting.SetMusicLevel(*level), false);
    return true;
  }
  // Clicks on music controls that change nothing are still consumed.
  if (m_music.Owns(id) || m_music_level.Owns(id)) return true;
  if (!LightModePanel::Owns(id)) return false;
  OnModeParameter(id);
  return true;
}

void LightPage::Outcome(LightingSession::Result result, bool queued) {
  // A result that was not stored shows a message naming the database path. A done result that was
  // queued opens the wait dialog; any other result passes silently.
  if (result == LightingSession::Result::kNotStored) {
    m_dialogs.ShowMessageText(TextWith(kTextLightingNotSaved, m_services.lighting.DatabasePath()),
                              Text(kTextNotSavedCaption), kMessageBoxOk);
    return;
  }
  if (result == LightingSession::Result::kDone && queued) m_dialogs.OpenWaitDialog();
}

void LightPage::OnModeChosen() {
  if (!m_mode_list) return;
  bool queued = false;
  // The item's data is the mode number that ShowModes gave it.
  const LightingSession::Result result =
      m_services.lighting.ChooseMode(static_cast<int>(m_mode_list->GetCurData()), &queued);
  // A mode that could not be shown leaves the page as it was.
  if (result != LightingSession::Result::kDone) ShowModes();
  Outcome(result, queued);
}

// Brightness, speed, direction, colour group and area: one field each.
void LightPage::OnModeParameter(UINT id) {
  LightingSession& lighting = m_services.lighting;
  // Builds one change to the row, which Edit applies and sends.
  std::function<void(LightRow&)> change;
  bool wait = true;
  if (id == kLightBrightness) {
    // The slider is read when Edit runs the change, not when the lambda is built.
    change = [this](LightRow& r) { r.brightness = m_modes.Brightness(); };
  } else if (id == kLightSpeed) {
    change = [this](LightRow& r) { r.speed = m_modes.Speed(); };
  } else if (const auto radio = LightModePanel::RadioOf(id)) {
    // A non-empty RadioOf means the id is one of the four radios, and PairOf covers all four, so
    // the dereference holds.
    const lighting::DirectionPair pair = *LightModePanel::PairOf(id);
    const CommandFamily family = lighting.Family();
    change = [family, pair, radio](LightRow& r) {
      r.direction = lighting::DirectionValue(family, pair, *radio);
    };
  } else if (const auto index = LightModePanel::ColourIndexOf(id)) {
    change = [index](LightRow& r) { r.colorindex = *index; };
  } else if (const auto area = LightModePanel::AreaClickOf(id)) {
    change = [area](LightRow& r) { lighting::SetAreaChoice(r, area->area, area->choice); };
    // Area clicks never open the wait dialog.
    wait = false;
  } else {
    return;
  }
  bool queued = false;
  const LightingSession::Result result =
      lighting.Edit(change, LightingSession::Send::kYes, &queued);
  Outcome(result, queued && wait);
}

void LightPage::OnColourPicked(COLORREF colour) {
  // m_picking stays set around SetColour, so any ShowColours or ShowCustom it triggers leaves the
  // editor alone. It is cleared before ShowMode, so that redraw does reload the editor from the
  // stored colour.
  m_picking = true;
  bool queued = false;
  const LightingSession::Result result = m_services.lighting.SetColour(colour, &queued);
  m_picking = false;
  // A colour that was not stored leaves the editor showing the stored one.
  if (result != LightingSession::Result::kDone) ShowMode();
  Outcome(result, false);
}

// Every release on the picture stores the whole set of the chosen slot and uploads it. A set
// that cannot be stored is not uploaded, and the picture goes back to what is stored.
void LightPage::SaveKeyLights() {
  if (!m_picture) return;
  std::vector<KeyColour> keys;
  for (const KEY_INFO* key : m_picture->GetKeyItems())
    keys.push_back({static_cast<int>(key->key_value), static_cast<COLORREF>(key->color)});
  const LightingSession::Result result = m_services.lighting.SaveKeyLights(keys);
  if (result == LightingSession::Result::kNotStored) {
    m_dialogs.ShowMessageText(TextWith(kTextKeyColoursNotSaved, m_services.lighting.DatabasePath()),
                              Text(kTextNotSavedCaption), kMessageBoxOk);
    return;
  }
  // Any result other than kNotStored opens the wait dialog.
  m_dialogs.OpenWaitDialog();
}
