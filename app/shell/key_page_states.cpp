// The key page's render states, made as a user makes them: clicks on the
// picture, a menu, assignments in the store the page shows.
#include "shell/key_page_states.h"

#include "QorUI/headless_host.h"
#include "QorUI/keyboard_ctrl.h"
#include "QorUI/list_box.h"
#include "keys/assignment_kind.h"
#include "keys/profile_session.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "pages/keys/app_link_dlg.h"
#include "pages/keys/custom_key_dlg.h"
#include "pages/keys/key_page_ids.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/render_rig.h"
#include "state/shared_state.h"
#include "store/profile_store.h"

namespace {

// These are key codes as the key picture's items carry them in key_value, and KeyCentre looks keys
// up by them.
constexpr int kKeyEsc = 0x29;
constexpr int kKeyA = 0x04;
constexpr int kKeyS = 0x16;
constexpr int kKeyD = 0x07;
constexpr int kKeyF1 = 0x3A;
constexpr int kKeyF2 = 0x3B;
constexpr int kKeyG = 0x0A;
constexpr int kKeySpace = 0x2C;
constexpr int kVolumeUp = 234;

// Finds the key in the picture by its key_value and returns the centre of its window rectangle. It
// returns a default point when the picture or the key is missing.
CPoint KeyCentre(KeyboardDlg& dlg, int code) {
  auto* picture = dynamic_cast<KeyboardCtrl*>(dlg.GetControl(kKeyPicture));
  if (!picture) return {};
  for (const KEY_INFO* key : picture->GetKeyItems()) {
    if (static_cast<int>(key->key_value) == code)
      return picture->GetKeyWindowRect(*key).CenterPoint();
  }
  return {};
}

// Writes one assignment straight into the store, and the page shows it only after the caller
// reloads the profile session, as AssignedKeysWithTip does. A save that returns no positive id is
// reported through rig.Check.
void Assign(RenderRig& rig, int profile, int key, AssignmentKind kind, int value,
            const std::string& desc) {
  KeyAssignmentRow row;
  row.profile = profile;
  row.key_code = key;
  row.macro_type = static_cast<int>(kind);
  row.macro_value = value;
  row.macro_desc = desc;
  rig.Check(rig.Store().SaveKeyAssignment(row) > 0, "a key assignment");
}

// "Macro 1" with one key press, as a recorded macro.
int AddMacro(RenderRig& rig) {
  ProfileStore& store = rig.Store();
  const int macro = store.AddMacro("Macro 1");
  // The macro id is returned even when the records were not added; rig.Check reports that case.
  rig.Check(macro > 0 && store.AddMacroRecords(
                             {{0, macro, 2, 0, 0x41, 0, "A"}, {0, macro, 3, 1, 0x41, 40, "A"}}),
            "a macro");
  return macro;
}

// Profiles up to the most the list takes, named as the list names new ones.
void AddProfiles(RenderRig& rig) {
  ProfileStore& store = rig.Store();
  std::vector<ProfileRow> rows;
  store.GetProfiles(rows);
  // Numbering continues from the current count: with three profiles the first new one is "Profile
  // 4". The loop stops at kMaxProfiles or at the first add that fails.
  for (int n = static_cast<int>(rows.size()) + 1; n <= ProfileSession::kMaxProfiles; ++n) {
    ProfileRow row;
    row.name = "Profile " + std::to_string(n);
    if (!rig.Check(store.AddProfile(row) > 0, "a profile")) break;
  }
  // Reloads so the profile session picks up the rows added to the store.
  rig.Profiles().Reload();
}

std::unique_ptr<MWindow> CustomKey(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host, int key,
                                   AssignmentKind kind) {
  // The click selects the key on the page first, then the dialog opens for that key and the
  // current profile. It returns null when the dialog cannot open; otherwise the caller keeps the
  // dialog alive.
  host.Click(dlg.GetSafeHwnd(), KeyCentre(dlg, key));
  auto custom = std::make_unique<CustomKeyDlg>(rig.Store(), dlg.Dialogs(), key,
                                               rig.Profiles().Current(), static_cast<int>(kind));
  if (!custom->Open(&dlg)) return nullptr;
  custom->ShowWindow(SW_SHOW);
  return custom;
}

// A round icon of `size` pixels in `rgb`, lighter towards its top, on a transparent ground.
AppWindow WindowWithIcon(const std::string& app_id, const std::string& title, std::uint32_t rgb,
                         int size) {
  // Builds a size × size icon in row order, where a pixel is opaque when its centre lies within r
  // - 1 of the icon's centre. For size 16, r is 8: pixel (0, 0) is 7.5 across and down, 112.5
  // against 49, so it is transparent, while pixel (8, 8) is inside. The top half ORs in 0x202020
  // to lighten it.
  AppWindow window{app_id, title, size, size, {}, {}};
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - r, dy = y + 0.5f - r;
      const bool inside = dx * dx + dy * dy <= (r - 1) * (r - 1);
      const std::uint32_t shade = y < size / 2 ? 0x202020 : 0;
      window.icon_argb.push_back(inside ? 0xFF000000u | ((rgb | shade) & 0xFFFFFF) : 0);
    }
  }
  return window;
}

}  // namespace

std::unique_ptr<MWindow> ProfileMenuOpen(KeyboardDlg& dlg, RenderRig&, HeadlessHost& host) {
  auto* list = dynamic_cast<DListBox*>(dlg.GetControl(kProfileList));
  // Item 1 is the second profile, and nothing is clicked when the list is missing; no dialog is
  // opened here, so the function returns null.
  if (list) host.RightClick(dlg.GetSafeHwnd(), list->GetItemRect(1).CenterPoint());
  return nullptr;
}

std::unique_ptr<MWindow> AppLinkDialog(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost&) {
  ProfileStore& store = rig.Store();
  std::vector<ProfileRow> rows;
  store.GetProfiles(rows);
  // At least three profiles are needed, because links are set on the second and third.
  if (rows.size() < 3) return nullptr;
  // A name too long for the dialog's heading, which shortens it.
  rig.Check(store.RenameProfile(rows[1].profile,
                                "Evening raids with the guild: ranked, no voice chat, "
                                "mouse on the left") &&
                store.SetProfileApps(rows[1].profile, "steam_app_1172470\nretroarch") &&
                store.SetProfileApps(rows[2].profile, "org.gimp.GIMP"),
            "a profile's name and links");
  rig.Profiles().Reload();
  // Rows are read again so that rows[1].name holds the new long name.
  store.GetProfiles(rows);
  // Icons of the sizes windows offer (48, 32 and 16 pixels), one window without any, and a title
  // too long for its row.
  const std::vector<AppWindow> windows = {
      WindowWithIcon("steam_app_1172470", "Apex Legends", 0xC03030, 48),
      WindowWithIcon("org.gimp.GIMP",
                     "[Untitled]-1.0 (RGB color 8-bit gamma integer, GIMP "
                     "built-in sRGB, 1 layer) 1920x1080 – GIMP",
                     0x7A6A50, 32),
      WindowWithIcon("firefox", "Mozilla Firefox", 0xE06A10, 16),
      AppWindow{"xterm", "xterm", 0, 0, {}, {}},
  };
  auto link = std::make_unique<AppLinkDlg>(DisplayName(rows[1].name, kProfileNamePrefix),
                                           AppLinkRows(windows, rows, rows[1].profile));
  if (!link->Open(&dlg)) return nullptr;
  link->ShowWindow(SW_SHOW);
  return link;
}

std::unique_ptr<MWindow> EmptyAppLinkDialog(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost&) {
  std::vector<ProfileRow> rows;
  rig.Store().GetProfiles(rows);
  // At least one profile is needed; the dialog is built for the first profile with no windows.
  if (rows.empty()) return nullptr;
  auto link = std::make_unique<AppLinkDlg>(DisplayName(rows[0].name, kProfileNamePrefix),
                                           AppLinkRows({}, rows, rows[0].profile));
  if (!link->Open(&dlg)) return nullptr;
  link->ShowWindow(SW_SHOW);
  return link;
}

std::unique_ptr<MWindow> KeyMenuOpen(KeyboardDlg& dlg, RenderRig&, HeadlessHost& host) {
  // A click first selects G, then a right-click on it opens its menu.
  host.Click(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeyG));
  host.RightClick(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeyG));
  return nullptr;
}

std::unique_ptr<MWindow> KeyMenuOfManyProfiles(KeyboardDlg& dlg, RenderRig& rig,
                                               HeadlessHost& host) {
  AddProfiles(rig);
  // The profiles are added before the menu opens, so the menu is built with all of them.
  host.Click(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeySpace));
  host.RightClick(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeySpace));
  return nullptr;
}

std::unique_ptr<MWindow> ProfileSwitchChooser(KeyboardDlg& dlg, RenderRig& rig,
                                              HeadlessHost& host) {
  AddProfiles(rig);
  host.Click(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeyF2));
  std::vector<ProfileRow> rows;
  rig.Store().GetProfiles(rows);
  // The choices begin with the next-profile entry, followed by every profile except the first,
  // each by id and stored name. The dialog is built for F2 with profile 0 and the switch-profile
  // kind.
  std::vector<CustomKeyDlg::ProfileChoice> choices{{kNextProfile, Text(214)}};
  for (std::size_t i = 1; i < rows.size(); ++i) choices.emplace_back(rows[i].profile, rows[i].name);
  auto custom = std::make_unique<CustomKeyDlg>(rig.Store(), dlg.Dialogs(), kKeyF2, 0,
                                               static_cast<int>(AssignmentKind::kSwitchProfile));
  custom->SetProfileChoices(std::move(choices));
  if (!custom->Open(&dlg)) return nullptr;
  custom->ShowWindow(SW_SHOW);
  return custom;
}

std::unique_ptr<MWindow> AssignedKeysWithTip(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host) {
  // Gives five keys one assignment kind each on the current profile; the macro is made first so
  // that A can point at it.
  const int profile = rig.Profiles().Current();
  const int macro = AddMacro(rig);
  Assign(rig, profile, kKeyEsc, AssignmentKind::kDisabled, 1, "");
  Assign(rig, profile, kKeyF1, AssignmentKind::kFunction, kVolumeUp, "");
  Assign(rig, profile, kKeyA, AssignmentKind::kMacro, macro, "Macro 1");
  Assign(rig, profile, kKeyS, AssignmentKind::kShortcut, 2, "");
  Assign(rig, profile, kKeyD, AssignmentKind::kMouseButton, 1, "");
  // Reloads so the page shows the assignments that were written to the store.
  rig.Profiles().Reload();
  // The second move over the key shows its tip.
  host.MouseMove(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeyA));
  // A second move, one pixel on, so that a second move event reaches the key.
  host.MouseMove(dlg.GetSafeHwnd(), KeyCentre(dlg, kKeyA) + CPoint(1, 1));
  return nullptr;
}

std::unique_ptr<MWindow> CustomKeyMacro(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host) {
  // Adds a macro to the store first, so the dialog has one to offer.
  AddMacro(rig);
  return CustomKey(dlg, rig, host, kKeyF2, AssignmentKind::kMacro);
}

std::unique_ptr<MWindow> CustomKeyShortcut(KeyboardDlg& dlg, RenderRig& rig, HeadlessHost& host) {
  return CustomKey(dlg, rig, host, kKeyF2, AssignmentKind::kShortcut);
}
