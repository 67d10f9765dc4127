// The profile list's operations.
#include "keys/profile_list_panel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "QorUI/buttons.h"
#include "QorUI/host.h"
#include "QorUI/list_box.h"
#include "QorUI/menu_wnd.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "interchange/interchange_commands.h"
#include "interchange/program_start_consent.h"
#include "keys/app_link_dlg.h"
#include "keys/app_links.h"
#include "keys/key_assign_panel.h"
#include "keys/key_assignment.h"
#include "keys/key_label.h"
#include "keys/name_rules.h"
#include "language/current_language.h"
#include "language/language_text.h"
#include "page/list_names.h"
#include "page/page_dialogs.h"
#include "platform/focus_watcher.h"
#include "state/job_code.h"
#include "state/shared_state.h"
#include "store/profile_store.h"

namespace {

// These are language text numbers, fetched with Text from kTextSection.
constexpr int kProfileText = 65;
constexpr int kImportText = 26;
constexpr int kExportText = 27;
constexpr int kAddText = 28;
constexpr int kRenameText = 29;
constexpr int kDeleteText = 30;
constexpr int kRenameCaption = 33;
constexpr int kDeleteQuestion = 290;
constexpr int kDeleteCaption = 291;
constexpr int kTooManyText = 295;
// Messages of the file commands.
constexpr int kExportFailedText = 641;
constexpr int kCannotReadText = 642;
constexpr int kDamagedText = 643;
constexpr int kNotAProfileText = 644;
constexpr int kUnknownKeysText = 645;
constexpr int kRefusedText = 646;
constexpr int kUnusableNameText = 670;
constexpr int kLeftOutKeysText = 671;
constexpr int kLinkText = 650;
constexpr int kNoFocusReportText = 654;

// Unknown keys named in a message before the rest is left out.
constexpr std::size_t kKeysNamed = 8;

// This colour is used by both translucent areas that Build creates.
constexpr COLORREF kFrameColour = 0x555028;
constexpr ARGB kWhite = 0xFFFFFFFF;
// The menu width and corner radius are passed to MenuWnd::Create in OpenMenu.
constexpr int kMenuWidth = 180;
constexpr int kMenuCorner = 8;

struct ButtonLook {
  UINT id;
  const char* image;
  int tooltip;
};
// The order of this table is also the left-to-right order that Layout uses to place the buttons.
constexpr ButtonLook kButtons[] = {
    {ProfileListPanel::kAdd, "imgbtn_add.png", kAddText},
    {ProfileListPanel::kDelete, "imgbtn_del.png", kDeleteText},
    {ProfileListPanel::kRename, "imgbtn_edit.png", kRenameText},
    {ProfileListPanel::kImport, "imgbtn_import.png", kImportText},
    {ProfileListPanel::kExport, "imgbtn_export.png", kExportText},
};

std::string Text(int number) {
  return LoadText(kTextSection, number);
}

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// "F13, 0x5F, ..." for keys a message names.
std::string KeyList(const std::vector<int>& keys) {
  // At most kKeysNamed keys are named, each by its label or, when it has no label, by hex.
  std::string list;
  for (std::size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) {
    if (!list.empty()) list += ", ";
    std::string name = KeyLabel(keys[i]);
    if (name.empty()) {
      char hex[8];
      // Only the low 16 bits are printed, so the text fits the 8-byte buffer: 0x5F gives "0x5F"
      // and 0x1234 gives "0x1234".
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(keys[i]) & 0xFFFFu);
      name = hex;
    }
    list += name;
  }
  // With nine or more keys, the first eight are followed by ", ...".
  if (keys.size() > kKeysNamed) list += ", ...";
  return list;
}

}  // namespace

// Names "base 1", "base 2", … are tried in turn against taken as exact strings. With base "P" and
// taken {"P 1", "P 3"}, the result is "P 2". If every number is taken, the last one tried is
// returned.
std::string NewProfileName(const std::string& base, const std::vector<std::string>& taken) {
  std::string name;
  for (int n = 1; n <= ProfileListPanel::kMaxNameNumber; ++n) {
    name = base + " " + std::to_string(n);
    if (std::find(taken.begin(), taken.end(), name) == taken.end()) break;
  }
  return name;
}

ProfileListPanel::ProfileListPanel(ProfileStore& store, SharedState& state, WorkerJobSink& jobs,
                                   FileDialogs& files, MacroListView& macro_list,
                                   PageDialogs& dialogs, KeyAssignPanel& keys)
    : m_store(store),
      m_state(state),
      m_jobs(jobs),
      m_files(files),
      m_macro_list(macro_list),
      m_dialogs(dialogs),
      m_keys(keys) {}

// Controls are created with empty rectangles; Layout places them later, and Relabel sets their
// texts.
void ProfileListPanel::Build(MTabLayout& layout) {
  if (auto* back = dynamic_cast<CArea*>(layout.CreateControl("CArea", kBackArea, CRect())))
    back->SetTransparent(70, 70, kFrameColour);
  for (const ButtonLook& look : kButtons) {
    if (auto* button =
            dynamic_cast<MButton*>(layout.CreateControl("CImageButton", look.id, CRect())))
      button->SetImage(look.image, 4);
  }
  if (auto* area = dynamic_cast<CArea*>(layout.CreateControl("CArea", kListArea, CRect())))
    area->SetTransparent(40, 40, kFrameColour);
  // Creation of the list can fail; every later method checks m_list first.
  m_list = dynamic_cast<DListBox*>(layout.CreateControl("DListBox", kListId, CRect()));
  if (m_list) {
    m_list->EnableShowEdit(1);
    m_list->SetEditImage("img_edit.png", 4);
    m_list->SetImage("icon//icon_circle.png", 2);
    m_list->SetFont(nullptr, 14, FontStyleRegular);
    m_list->SetTextColor(kWhite);
  }
  Relabel();
}

void ProfileListPanel::Layout(const CRect& client) {
  // The parent is reached through the list, so Layout does nothing until Build has created it.
  MControl* parent = m_list ? dynamic_cast<MControl*>(m_list->GetParantObject()) : nullptr;
  if (!parent) return;
  if (MControl* back = parent->GetControl(kBackArea)) back->SetRect(CRect(80, 50, 320, 100));
  // Buttons are 30 pixels wide with a step of 35, so their left edges fall at 110, 145, 180, 215
  // and 250.
  int left = 110;
  for (const ButtonLook& look : kButtons) {
    if (MControl* button = parent->GetControl(look.id))
      button->SetRect(CRect(left, 60, left + 30, 90));
    left += 35;
  }
  // The list runs from y 100 to one pixel above the client's bottom edge.
  const CRect list(80, 100, 320, client.Height() - 1);
  if (MControl* area = parent->GetControl(kListArea)) area->SetRect(list);
  m_list->SetRect(list);
}

void ProfileListPanel::Relabel() {
  MControl* parent = m_list ? dynamic_cast<MControl*>(m_list->GetParantObject()) : nullptr;
  if (!parent) return;
  for (const ButtonLook& look : kButtons) {
    if (MControl* button = parent->GetControl(look.id)) button->SetTooltip(Text(look.tooltip));
  }
  // Each row's name is read again from the store by its profile id; a row the store cannot name
  // keeps its old text.
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    std::string name;
    if (m_store.GetProfileName(static_cast<int>(m_list->GetItemData(row)), name)) {
      m_list->ModifyItemString(row, DisplayName(name, kProfileNamePrefix).c_str());
    }
  }
}

bool ProfileListPanel::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  if (id == kListId) {
    switch (code) {
      case kNotifyClicked:
        OnChosen();
        return true;
      case kNotifyEditEnded:
        // For an edit end, lParam carries the row that was edited.
        OnRenamed(static_cast<int>(lParam));
        return true;
      case kNotifyRightClick:
        // The row under the pointer is chosen before its menu opens, so the
        // menu acts on the profile the page shows.
        OnChosen();
        OpenMenu();
        return true;
      default:
        return false;
    }
  }
  // Only clicks are handled for the buttons.
  if (code != kNotifyClicked) return false;
  switch (id) {
    case kAdd:
      AddProfile();
      return true;
    case kDelete:
      DeleteProfile();
      return true;
    case kRename:
      StartRename();
      return true;
    case kImport:
      ImportProfile();
      return true;
    case kExport:
      ExportProfile();
      return true;
    default:
      return false;
  }
}

bool ProfileListPanel::OnMenuCommand(int command) {
  switch (command) {
    case kMenuDelete:
      DeleteProfile();
      return true;
    case kMenuRename:
      StartRename();
      return true;
    case kMenuExport:
      ExportProfile();
      return true;
    case kMenuImport:
      ImportProfile();
      return true;
    case kMenuLink:
      LinkToApplications();
      return true;
    default:
      return false;
  }
}

void ProfileListPanel::Reload() {
  if (!m_list) return;
  m_list->DeleteAllItems();
  std::vector<ProfileRow> rows;
  m_store.GetProfiles(rows);
  // An empty store is seeded with three numbered profiles; only the first gets the seed
  // configuration and becomes active.
  if (rows.empty()) {
    int first = 0;
    for (int n = 1; n <= 3; ++n) {
      ProfileRow row;
      row.name = Text(kProfileText) + " " + std::to_string(n);
      const int id = m_store.AddProfile(row);
      if (n == 1) {
        m_store.SeedConfiguration();
        first = id;
      }
    }
    m_store.SetActiveProfile(first);
    m_store.GetProfiles(rows);
  }
  for (const ProfileRow& row : rows) {
    m_list->AddString(DisplayName(row.name, kProfileNamePrefix).c_str(), row.profile);
  }
  ShowLinks(rows);
  int active = m_store.GetActiveProfile();
  // An active id of 0 means none is active, and the first row becomes active.
  if (active == 0 && m_list->GetItemCount() > 0) {
    active = static_cast<int>(m_list->GetItemData(0));
    m_store.SetActiveProfile(active);
  }
  m_list->SetCurData(active);
  m_chosen = active;
  m_state.SetCurrentProfile(active);
  m_state.SetCurrentLayer(0);
  // The picture is enabled only when the active id matched a listed row.
  m_keys.SetPictureEnabled(m_list->GetCurSel() >= 0);
  // The worker applies the assignments to the key filter after the reload.
  m_keys.RefreshKeyMarks();
}

// Returns the shown texts, which AddProfile uses to avoid duplicate names.
std::vector<std::string> ProfileListPanel::ItemTexts() const {
  std::vector<std::string> texts;
  for (int row = 0; m_list && row < m_list->GetItemCount(); ++row)
    texts.push_back(m_list->GetItemText(row));
  return texts;
}

void ProfileListPanel::AddProfile() {
  if (!m_list) return;
  if (m_list->GetItemCount() >= kMaxProfiles) {
    m_dialogs.ShowMessageBox(kTooManyText, kProfileText, kMessageBoxOk);
    return;
  }
  ProfileRow row;
  row.name = NewProfileName(Text(kProfileText), ItemTexts());
  const int id = m_store.AddProfile(row);
  // When the store fails to add the profile, it returns an id of 0 or less and no row is added.
  if (id <= 0) return;
  m_list->SetCurSel(m_list->AddString(row.name.c_str(), id));
  MakeSelectionCurrent();
}

void ProfileListPanel::DeleteProfile() {
  // The last remaining profile cannot be deleted.
  if (!m_list || m_list->GetItemCount() <= 1) return;
  const int row = m_list->GetCurSel();
  if (row < 0) return;
  if (m_dialogs.ShowMessageBox(kDeleteQuestion, kDeleteCaption, kMessageBoxYesNo) !=
      kMessageBoxResultOk) {
    return;
  }
  const int profile = static_cast<int>(m_list->GetItemData(row));
  {
    // The profile and its key assignments go together or not at all.
    ProfileStore::Batch batch(m_store);
    // Evaluation stops at the first failure, and the method returns before the list or the consent
    // is touched.
    if (!batch.Started() || !m_store.DeleteProfile(profile) ||
        !m_store.DeleteProfileKeyAssignments(profile) || !batch.Commit()) {
      return;
    }
  }
  // Consent is revoked only after the delete has been committed.
  ProgramStartConsent(m_store.DatabasePath()).Revoke(profile);
  m_list->DeleteItem(row);
  // The entry before the deleted one, or the new first entry, becomes current.
  m_list->SetCurSel(std::max(row - 1, 0));
  MakeSelectionCurrent();
  // The key map job is queued before the wait dialog opens.
  m_jobs.EnqueueJob(JobCode::kSendKeyMap);
  m_dialogs.OpenWaitDialog();
}

void ProfileListPanel::StartRename() {
  if (!m_list || m_list->GetCurSel() < 0) return;
  // The list takes focus so that its editor receives keys; when editing ends, OnNotify calls
  // OnRenamed.
  if (PaintManager* manager = m_list->GetManager()) manager->SetFocusControl(m_list);
  m_list->ShowEdit();
  m_list->UpdateControl(1);
}

void ProfileListPanel::OnChosen() {
  if (!m_list) return;
  if (m_list->GetCurSel() < 0) {
    m_keys.SetPictureEnabled(false);
    return;
  }
  MakeSelectionCurrent();
}

void ProfileListPanel::MakeSelectionCurrent() {
  // The choice is stored as the store's active profile and remembered in m_chosen; ShowSelection
  // only shows it.
  m_chosen = static_cast<int>(m_list->GetCurData());
  m_store.SetActiveProfile(m_chosen);
  ShowSelection();
}

void ProfileListPanel::ShowSelection() {
  m_state.SetCurrentProfile(static_cast<int>(m_list->GetCurData()));
  m_keys.SetPictureEnabled(true);
  m_keys.ShowCurrentProfile();
}

void ProfileListPanel::OnRenamed(int row) {
  if (!m_list || row < 0 || row >= m_list->GetItemCount()) return;
  const int profile = static_cast<int>(m_list->GetItemData(row));
  const std::string name = m_list->GetItemText(row);
  // The editor has already changed the row's text, so a rejected name or a failed store rename
  // puts the stored name back.
  if (const NameProblem problem = CheckName(name); problem != NameProblem::kNone) {
    m_dialogs.ShowMessageBox(NameProblemText(problem), kRenameCaption, kMessageBoxOk);
    RestoreName(row);
  } else if (!m_store.RenameProfile(profile, name)) {
    RestoreName(row);
  }
}

void ProfileListPanel::RestoreName(int row) {
  std::string stored;
  m_store.GetProfileName(static_cast<int>(m_list->GetItemData(row)), stored);
  m_list->ModifyItemString(row, DisplayName(stored, kProfileNamePrefix).c_str());
}

void ProfileListPanel::OpenMenu() {
  PaintManager* manager = m_list ? m_list->GetManager() : nullptr;
  Host* host = Host::Current();
  if (!manager || !host) return;
  // The menu frees itself once its window is gone.
  auto* menu = new MenuWnd(m_list);
  if (!menu->Create(manager->GetPaintWnd(), host->GetCursorPos(), kProfileMenuMessage,
                    "img_menu_bk.png", kMenuCorner, kMenuWidth, BACK_MODE_FRAME)) {
    delete menu;
    return;
  }
  // The menu items appear in this order; OnMenuCommand handles each command.
  const std::pair<int, int> items[] = {{kMenuDelete, kDeleteText},
                                       {kMenuRename, kRenameText},
                                       {kMenuExport, kExportText},
                                       {kMenuImport, kImportText},
                                       {kMenuLink, kLinkText}};
  for (const auto& [command, text] : items) menu->AddMenu(Text(text), static_cast<UINT>(command));
  menu->ShowWindow(SW_SHOW);
}

void ProfileListPanel::ExportProfile() {
  InterchangeCommands commands(m_store, {m_files, *this, *this, m_macro_list}, CurrentLanguage());
  std::optional<SelectedProfile> selected;
  if (m_list && m_list->GetCurSel() >= 0) {
    // With no row selected, selected stays empty and InterchangeCommands decides what to export.
    selected = SelectedProfile{static_cast<int>(m_list->GetCurData()),
                               m_list->GetItemText(m_list->GetCurSel())};
  }
  std::string path;
  // Only a write failure is reported here, together with the path.
  if (commands.ExportProfile(selected, &path) == ExportResult::kWriteFailed) {
    m_dialogs.ShowMessageText(FillText(Text(kExportFailedText), {path}), Text(kExportText),
                              kMessageBoxOk);
  }
}

void ProfileListPanel::ImportProfile() {
  InterchangeCommands commands(m_store, {m_files, *this, *this, m_macro_list}, CurrentLanguage());
  // The current key codes are passed so the import can tell which keys in the file are unknown.
  TellImportProblem(commands.ImportProfile(m_keys.KeyCodes()));
}

void ProfileListPanel::TellImportProblem(const ProfileImportOutcome& outcome) {
  using interchange::ProfileFileProblem;
  int text = 0;
  // Unknown keys, refused imports and unreadable files share the closing message, which names the
  // file and its unknown keys. An unusable name and left-out keys get their own messages. Any
  // other result, or an import with no left-out keys, shows nothing.
  switch (outcome.result) {
    case ImportResult::kUnreadable:
      text = outcome.problem == ProfileFileProblem::kNotAProfile ? kNotAProfileText
             : outcome.problem == ProfileFileProblem::kDamaged   ? kDamagedText
                                                                 : kCannotReadText;
      break;
    case ImportResult::kUnknownKeys:
      text = kUnknownKeysText;
      break;
    case ImportResult::kRefused:
      text = kRefusedText;
      break;
    case ImportResult::kUnusableName:
      m_dialogs.ShowMessageText(FillText(Text(kUnusableNameText),
                                         {FileNameOf(outcome.path),
                                          Text(NameProblemText(outcome.name_problem))}),
                                Text(kImportText), kMessageBoxOk);
      return;
    case ImportResult::kImported:
      if (outcome.left_out_keys.empty()) return;
      m_dialogs.ShowMessageText(
          FillText(Text(kLeftOutKeysText),
                   {FileNameOf(outcome.path), KeyList(outcome.left_out_keys)}),
          Text(kImportText), kMessageBoxOk);
      return;
    default:
      return;
  }
  m_dialogs.ShowMessageText(
      FillText(Text(text), {FileNameOf(outcome.path), KeyList(outcome.unknown_keys)}),
      Text(kImportText), kMessageBoxOk);
}

void ProfileListPanel::AddProfileToList(int profile, const std::string& name) {
  if (!m_list) return;
  // The new row is selected but not made current; ShowProfile does that separately.
  m_list->SetCurSel(m_list->AddString(DisplayName(name, kProfileNamePrefix).c_str(), profile));
}

// The profile is shown and remembered as chosen, but unlike MakeSelectionCurrent it is not stored
// as the active profile.
void ProfileListPanel::ShowProfile(int profile) {
  m_chosen = profile;
  m_state.SetCurrentProfile(profile);
  m_keys.SetPictureEnabled(true);
  m_keys.ShowCurrentProfile();
}

bool ProfileListPanel::SwitchTo(int profile) {
  // Returns false without a change when the profile is not listed.
  if (!m_list || m_list->FindItemData(profile) < 0) return false;
  m_list->SetCurData(profile);
  MakeSelectionCurrent();
  return true;
}

bool ProfileListPanel::SwitchToNext() {
  // Switches to the first profile that ProfileCycleAfter returns; when it returns none, no switch
  // happens.
  const std::vector<int> cycle = ProfileCycleAfter(ListedProfiles(), m_state.CurrentProfile());
  return !cycle.empty() && SwitchTo(cycle.front());
}

std::vector<int> ProfileListPanel::ListedProfiles() const {
  std::vector<int> profiles;
  for (int row = 0; m_list && row < m_list->GetItemCount(); ++row)
    profiles.push_back(static_cast<int>(m_list->GetItemData(row)));
  return profiles;
}

MWindow* ProfileListPanel::Window() const {
  PaintManager* manager = m_list ? m_list->GetManager() : nullptr;
  return manager ? manager->GetWindow() : nullptr;
}

bool ProfileListPanel::SwitchWaits() const {
  const MWindow* window = Window();
  // A modal dialog, and the worker while it writes to the keyboard, disable the window.
  return !m_list || m_list->IsEditing() || !window || !window->IsWindowEnabled();
}

void ProfileListPanel::ShowLinkedProfile(int linked) {
  if (!m_list) return;
  // A link that is zero, negative or not listed falls back to m_chosen. With chosen 4, a listed
  // link 7 shows 7, and a later link of 0 returns to 4. Neither case changes m_chosen or the
  // stored active profile.
  const int target = linked > 0 && m_list->FindItemData(linked) >= 0 ? linked : m_chosen;
  if (target == m_state.CurrentProfile() || m_list->FindItemData(target) < 0) return;
  m_list->SetCurData(target);
  ShowSelection();
}

void ProfileListPanel::LinkToApplications() {
  if (!m_list || m_list->GetCurSel() < 0) return;
  // Without a focus watcher there are no windows to link, so the user is told and nothing opens.
  if (!m_watcher) {
    m_dialogs.ShowMessageBox(kNoFocusReportText, kLinkText, kMessageBoxOk);
    return;
  }
  const int profile = static_cast<int>(m_list->GetCurData());
  std::vector<ProfileRow> profiles;
  m_store.GetProfiles(profiles);
  const std::optional<std::vector<std::string>> ids =
      AppLinkDlg::Run(Window(), m_list->GetItemText(m_list->GetCurSel()),
                      AppLinkRows(m_watcher->ListWindows(), profiles, profile));
  // A cancelled dialog gives no ids and leaves the links unchanged.
  if (!ids) return;
  // Read again: the dialog's nested loop ran requests of later starts meanwhile.
  m_store.GetProfiles(profiles);
  ProfileStore::Batch batch(m_store);
  if (!batch.Started()) return;
  for (const auto& [id, app] : RelinkApps(profiles, profile, *ids)) {
    // Any failed write returns before Commit.
    if (!m_store.SetProfileApps(id, app)) return;
  }
  if (!batch.Commit()) return;
  // The profiles are read again so the notes show what was stored.
  m_store.GetProfiles(profiles);
  ShowLinks(profiles);
}

void ProfileListPanel::ShowLinks(const std::vector<ProfileRow>& profiles) {
  for (const ProfileRow& row : profiles) {
    const int item = m_list->FindItemData(row.profile);
    if (item < 0) continue;
    const std::vector<std::string> ids = ParseAppLinks(row.app);
    std::string note;
    if (!ids.empty()) {
      // The first application, and how many more: the count stays when the id is shortened.
      const std::string more = ids.size() > 1 ? " +" + std::to_string(ids.size() - 1) : "";
      note = FitToWidth(ids.front(), m_list->GetNoteFont(), DListBox::kNoteMaxWidth, more);
    }
    m_list->SetItemNote(item, note);
  }
}

void ProfileListPanel::ShowNotice(int text, int caption) {
  m_dialogs.ShowMessageBox(text, caption, kMessageBoxOk);
}
