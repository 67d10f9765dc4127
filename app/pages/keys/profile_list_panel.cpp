// The profile list as a view of the profile session.
#include "pages/keys/profile_list_panel.h"

#include <filesystem>

#include "QorUI/buttons.h"
#include "QorUI/list_box.h"
#include "QorUI/paint_manager.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "interchange/interchange_commands.h"
#include "keys/app_links.h"
#include "keys/key_label.h"
#include "keys/name_rules.h"
#include "language/list_names.h"
#include "language/program_texts.h"
#include "macros/macro_library.h"
#include "page/page_controls.h"
#include "page/page_dialogs.h"
#include "page/popup_menu.h"
#include "page/window_messages.h"
#include "pages/keys/app_link_dlg.h"
#include "pages/keys/key_assign_panel.h"
#include "pages/keys/key_page_ids.h"
#include "platform/focus_watcher.h"

using namespace page_build;

namespace {

// Ids of program texts, passed to Text, FillText and the dialogs as message texts and captions.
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

// Keys named in a message before the rest is left out.
constexpr std::size_t kKeysNamed = 8;

// The colour of both bands: the one behind the buttons and the one behind the list.
constexpr COLORREF kFrameColour = 0x555028;

// One row per image button. Build creates the buttons, Layout places them left to right in the
// table's order, and Relabel sets their tooltips.
struct ButtonLook {
  UINT id;
  const char* image;
  int tooltip;
};
constexpr ButtonLook kButtons[] = {
    {kProfileAdd, "imgbtn_add.png", kAddText},
    {kProfileDelete, "imgbtn_del.png", kDeleteText},
    {kProfileRename, "imgbtn_edit.png", kRenameText},
    {kProfileImport, "imgbtn_import.png", kImportText},
    {kProfileExport, "imgbtn_export.png", kExportText},
};

// Only the last path component goes into messages, so "dir/a.prf" becomes "a.prf".
std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// "F13, numpad 7, ..." for keys a message names.
std::string KeyList(const std::vector<int>& keys) {
  std::string list;
  // Names at most kKeysNamed keys. With 10 keys the first 8 are joined by ", " and ", ..." is
  // added. With exactly 8 there is no ellipsis, and an empty list gives an empty string.
  for (std::size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) {
    if (!list.empty()) list += ", ";
    list += KeyName(keys[i]);
  }
  if (keys.size() > kKeysNamed) list += ", ...";
  return list;
}

}  // namespace

// Only stores the references. m_list stays null until Build, and the other methods check it before
// use.
ProfileListPanel::ProfileListPanel(ProfileSession& profiles, MacroLibrary& macros,
                                   InterchangeCommands& interchange, PageDialogs& dialogs,
                                   KeyAssignPanel& keys)
    : m_profiles(profiles),
      m_macros(macros),
      m_interchange(interchange),
      m_dialogs(dialogs),
      m_keys(keys) {}

// A button whose creation fails is skipped. Relabel at the end sets the tooltips and fills the
// list.
void ProfileListPanel::Build(MTabLayout& layout) {
  Band(layout, kProfileListBack, 70, kFrameColour);
  for (const ButtonLook& look : kButtons) {
    if (auto* button = Create<MButton>(layout, "CImageButton", look.id))
      button->SetImage(look.image, 4);
  }
  Band(layout, kProfileListArea, 40, kFrameColour);
  m_list = Create<DListBox>(layout, "DListBox", kProfileList);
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
  // The controls are found through the list's parent, so without a list nothing is placed.
  MControl* parent = m_list ? dynamic_cast<MControl*>(m_list->GetParantObject()) : nullptr;
  if (!parent) return;
  Place(parent->GetControl(kProfileListBack), CRect(80, 50, 320, 100));
  // The buttons are 30 wide and start 35 apart: 110-140, 145-175, and so on up to 250-280, inside
  // the band from 80 to 320.
  int left = 110;
  for (const ButtonLook& look : kButtons) {
    Place(parent->GetControl(look.id), CRect(left, 60, left + 30, 90));
    left += 35;
  }
  // The list area band and the list share one rect, from y 100 down to one pixel above the
  // client's bottom.
  const CRect list(80, 100, 320, client.Height() - 1);
  Place(parent->GetControl(kProfileListArea), list);
  m_list->SetRect(list);
}

void ProfileListPanel::Relabel() {
  MControl* parent = m_list ? dynamic_cast<MControl*>(m_list->GetParantObject()) : nullptr;
  if (!parent) return;
  for (const ButtonLook& look : kButtons) {
    if (MControl* button = parent->GetControl(look.id)) button->SetTooltip(Text(look.tooltip));
  }
  ShowProfiles();
}

void ProfileListPanel::ShowProfiles() {
  if (!m_list) return;
  // The list keeps the rows it showed.
  const int offset = m_list->GetTopOffset();
  m_list->DeleteAllItems();
  for (const ProfileRow& row : m_profiles.Profiles()) {
    // Each row carries its profile id as item data, which SelectedId and OnRenamed read back.
    const int item =
        m_list->AddString(DisplayName(row.name, kProfileNamePrefix).c_str(), row.profile);
    const std::vector<std::string> ids = ParseAppLinks(row.app);
    if (ids.empty()) continue;
    // The first application, and how many more: the count stays when the id is shortened.
    const std::string more = ids.size() > 1 ? " +" + std::to_string(ids.size() - 1) : "";
    m_list->SetItemNote(
        item, FitToWidth(ids.front(), m_list->GetNoteFont(), DListBox::kNoteMaxWidth, more));
  }
  m_list->SetTopOffset(offset);
  // Clearing the rows also dropped the selection, so the current profile is selected again.
  ShowCurrent();
}

void ProfileListPanel::ShowCurrent() {
  if (!m_list) return;
  // The row whose data is the current profile's id is selected. The picture takes clicks only when
  // some row ends up selected.
  m_list->SetCurData(m_profiles.Current());
  // A profile just added or imported, or switched to by a key, is shown where it stands.
  m_list->EnsureVisible(m_list->GetCurSel());
  m_keys.SetPictureEnabled(m_list->GetCurSel() >= 0);
  m_list->UpdateControl(1);
}

bool ProfileListPanel::IsEditingName() const {
  return m_list && m_list->IsEditing();
}

int ProfileListPanel::SelectedId() const {
  // 0 stands for no selection, which every caller checks before acting on a profile.
  return m_list && m_list->GetCurSel() >= 0 ? static_cast<int>(m_list->GetCurData()) : 0;
}

bool ProfileListPanel::OnNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  if (id == kProfileList) {
    switch (code) {
      case kNotifyClicked:
        OnChosen();
        return true;
      case kNotifyEditEnded:
        // lParam is the index of the edited row; OnRenamed checks it against the row count.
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
  // Apart from the list, the panel's controls act only on clicks. Anything else returns false so
  // the caller can route it on.
  if (code != kNotifyClicked) return false;
  switch (id) {
    case kProfileAdd:
      AddProfile();
      return true;
    case kProfileDelete:
      DeleteProfile();
      return true;
    case kProfileRename:
      StartRename();
      return true;
    case kProfileImport:
      ImportProfile();
      return true;
    case kProfileExport:
      ExportProfile();
      return true;
    default:
      return false;
  }
}

// These commands arrive only through kProfileMenuMessage, because their numbers also mean key menu
// commands.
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

void ProfileListPanel::Tell(int text, int caption) {
  m_dialogs.ShowMessageBox(text, caption, kMessageBoxOk);
}

// kDone returns at once without redrawing. Every other result ends in ShowProfiles, including
// kNoSuchProfile and kLastProfile, which show no message.
void ProfileListPanel::Refused(ProfileSession::Result result, int caption, std::string_view name) {
  switch (result) {
    case ProfileSession::Result::kDone:
      return;
    case ProfileSession::Result::kBadName:
      // The name is checked again here only to find which rule it broke, so that the message can
      // name it.
      Tell(NameProblemText(CheckName(name)), caption);
      break;
    case ProfileSession::Result::kNameTaken:
      m_dialogs.ShowMessageText(TextWith(kTextNameTaken, std::string(name)), Text(caption),
                                kMessageBoxOk);
      break;
    case ProfileSession::Result::kTooMany:
      Tell(kTooManyText, caption);
      break;
    case ProfileSession::Result::kNoFreeName:
      Tell(kTextNoFreeName, caption);
      break;
    case ProfileSession::Result::kNotStored:
      // This case ignores `caption`: it uses its own caption and names the database path.
      m_dialogs.ShowMessageText(TextWith(kTextProfileNotSaved, m_profiles.DatabasePath()),
                                Text(kTextNotSavedCaption), kMessageBoxOk);
      break;
    case ProfileSession::Result::kNoSuchProfile:
    case ProfileSession::Result::kLastProfile:
      break;
  }
  // What the store holds.
  ShowProfiles();
}

void ProfileListPanel::OnChosen() {
  const int profile = SelectedId();
  // With no row selected, the session is not called and the picture stops taking clicks.
  if (profile == 0) {
    m_keys.SetPictureEnabled(false);
    return;
  }
  Refused(m_profiles.Choose(profile), kProfileText);
}

void ProfileListPanel::AddProfile() {
  Refused(m_profiles.Add(), kProfileText);
}

void ProfileListPanel::DeleteProfile() {
  const int profile = SelectedId();
  // Nothing happens without a selection or when only one profile is left. Both checks come before
  // the question, so the user is never asked in vain.
  if (profile == 0 || m_profiles.Profiles().size() <= 1) return;
  // The Yes answer is compared against kMessageBoxResultOk.
  if (m_dialogs.ShowMessageBox(kDeleteQuestion, kDeleteCaption, kMessageBoxYesNo) !=
      kMessageBoxResultOk) {
    return;
  }
  const ProfileSession::Result result = m_profiles.Delete(profile);
  // On a refusal the wait dialog is not opened.
  if (result != ProfileSession::Result::kDone) {
    Refused(result, kDeleteCaption);
    return;
  }
  // The key map download the session queued.
  m_dialogs.OpenWaitDialog();
}

void ProfileListPanel::StartRename() {
  // Focus moves to the list first so that the edit box takes the typing. The edit ends in
  // kNotifyEditEnded, which leads to OnRenamed.
  if (!m_list || m_list->GetCurSel() < 0) return;
  if (PaintManager* manager = m_list->GetManager()) manager->SetFocusControl(m_list);
  m_list->ShowEdit();
  m_list->UpdateControl(1);
}

void ProfileListPanel::OnRenamed(int row) {
  if (!m_list || row < 0 || row >= m_list->GetItemCount()) return;
  // The profile id and the new name are both read from the edited row, which may differ from the
  // selected one.
  const int profile = static_cast<int>(m_list->GetItemData(row));
  const std::string name = m_list->GetItemText(row);
  Refused(m_profiles.Rename(profile, name), kRenameCaption, name);
}

void ProfileListPanel::OpenMenu() {
  if (!m_list) return;
  // The chosen command comes back as kProfileMenuMessage, which KeyPage::OnWindowMessage passes to
  // OnMenuCommand.
  OpenPopupMenu(*m_list, kProfileMenuMessage,
                {{kMenuDelete, Text(kDeleteText)},
                 {kMenuRename, Text(kRenameText)},
                 {kMenuExport, Text(kExportText)},
                 {kMenuImport, Text(kImportText)},
                 {kMenuLink, Text(kLinkText)}});
}

void ProfileListPanel::ExportProfile() {
  std::optional<SelectedProfile> selected;
  // Without a selection `selected` stays empty, and the interchange then reports kNothingSelected.
  // The name is the row's shown text.
  if (const int profile = SelectedId())
    selected = SelectedProfile{profile, m_list->GetItemText(m_list->GetCurSel())};
  std::string path;
  // `path` is filled by the export and is only used in the write-failure message.
  switch (m_interchange.ExportProfile(selected, &path)) {
    case ExportResult::kNothingSelected:
      Tell(InterchangeCommands::kNoProfileText, InterchangeCommands::kNoProfileCaption);
      break;
    case ExportResult::kWriteFailed:
      m_dialogs.ShowMessageText(FillText(Text(kExportFailedText), {path}), Text(kExportText),
                                kMessageBoxOk);
      break;
    case ExportResult::kSaved:
    case ExportResult::kCancelled:
      break;
  }
}

void ProfileListPanel::ImportProfile() {
  ProfileImportOutcome outcome = m_interchange.ImportProfile(m_keys.KeyCodes());
  // The user is asked only when some keys fit this keyboard. When none fit, the first outcome
  // stands and TellImportProblem reports the unknown keys.
  if (outcome.result == ImportResult::kUnknownKeys && outcome.fitting_keys > 0) {
    // A profile of a larger keyboard: the keys this one has may still be wanted.
    const std::string question = FillText(
        Text(kTextImportFittingKeys), {FileNameOf(outcome.path), KeyList(outcome.unknown_keys)});
    if (m_dialogs.ShowMessageText(question, Text(kImportText), kMessageBoxYesNo) !=
        kMessageBoxResultOk) {
      // Answering no imports nothing and shows no further message.
      return;
    }
    // The same file is read again with unknown keys left out, and this outcome replaces the first
    // one.
    outcome = m_interchange.ImportProfileFile(outcome.path, m_keys.KeyCodes(),
                                              interchange::UnknownKeys::kLeaveOut);
  }
  // Only the last macro the import added is passed to the library.
  if (!outcome.macros.empty()) m_macros.Imported(outcome.macros.back());
  // A positive id means a profile was created. Refused shows a message only if the session refuses
  // it.
  if (outcome.profile > 0) Refused(m_profiles.Imported(outcome.profile), kImportText);
  // Called after a successful import too, so that left-out keys are still reported.
  TellImportProblem(outcome);
}

void ProfileListPanel::TellImportProblem(const ProfileImportOutcome& outcome) {
  using interchange::ProfileFileProblem;
  int text = 0;
  switch (outcome.result) {
    case ImportResult::kUnreadable:
      // kNotAProfile and kDamaged have their own texts, and any other problem gets the general
      // unreadable text.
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
      // The name problem is shown with the file name and returns early, since this message does
      // not list keys.
      m_dialogs.ShowMessageText(
          FillText(Text(kUnusableNameText),
                   {FileNameOf(outcome.path), Text(NameProblemText(outcome.name_problem))}),
          Text(kImportText), kMessageBoxOk);
      return;
    case ImportResult::kImported: {
      // Keys left out for reasons the user was not asked about.
      const std::pair<const std::vector<int>*, int> left_out[] = {
          {&outcome.left_out_keys, kLeftOutKeysText}, {&outcome.unusable_keys, kTextUnusableKeys}};
      for (const auto& [keys, reason] : left_out) {
        if (keys->empty()) continue;
        m_dialogs.ShowMessageText(
            FillText(Text(reason), {FileNameOf(outcome.path), KeyList(*keys)}), Text(kImportText),
            kMessageBoxOk);
      }
      return;
    }
    // Any other result shows nothing.
    default:
      return;
  }
  // The shared message for unreadable, unknown-key and refused imports. For results without
  // unknown keys the list part is empty.
  m_dialogs.ShowMessageText(
      FillText(Text(text), {FileNameOf(outcome.path), KeyList(outcome.unknown_keys)}),
      Text(kImportText), kMessageBoxOk);
}

MWindow* ProfileListPanel::Window() const {
  // Returns null before Build or when the list has no manager.
  PaintManager* manager = m_list ? m_list->GetManager() : nullptr;
  return manager ? manager->GetWindow() : nullptr;
}

void ProfileListPanel::LinkToApplications() {
  const int profile = SelectedId();
  if (profile == 0) return;
  // Without a watcher the open windows cannot be listed, so a message is shown instead of the
  // dialog.
  if (!m_watcher) {
    Tell(kNoFocusReportText, kLinkText);
    return;
  }
  const std::optional<std::vector<std::string>> ids =
      AppLinkDlg::Run(Window(), m_list->GetItemText(m_list->GetCurSel()),
                      AppLinkRows(m_watcher->ListWindows(), m_profiles.Profiles(), profile));
  // Only when the dialog returns a list are the links changed. The session's answer goes through
  // Refused like any other.
  if (ids) Refused(m_profiles.LinkApps(profile, *ids), kLinkText);
}
