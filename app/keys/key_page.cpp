// The key page joins its two panels and runs what the window hands it.
#include "keys/key_page.h"

#include "QorUI/window.h"
#include "keys/key_assign_panel.h"
#include "keys/profile_list_panel.h"
#include "language/language_text.h"
#include "page/page_dialogs.h"
#include "page/page_requests.h"
#include "state/shared_state.h"
#include "store/profile_store.h"

namespace {
// The caption of the box that reports a failed software key action.
constexpr int kKeyAssignmentCaption = 366;
}  // namespace

// Members are built in declaration order. m_keys must exist before m_profiles, which takes
// *m_keys, and m_profiles before m_follower. The cast hands the private MacroListView base to the
// profile panel.
KeyPage::KeyPage(const KeyPageServices& services, PageRequests& requests, PageDialogs& dialogs)
    : m_services(services),
      m_requests(requests),
      m_dialogs(dialogs),
      m_keys(std::make_unique<KeyAssignPanel>(services.store, services.state, services.key_filter,
                                              dialogs)),
      m_profiles(std::make_unique<ProfileListPanel>(
          services.store, services.state, services.jobs, services.files,
          static_cast<MacroListView&>(*this), dialogs, *m_keys)),
      m_actions(services.store, services.shell_open, services.programs, services.typing, *this),
      m_follower(services.store, *m_profiles) {
  // One order for the key menu and for "next profile": the list's.
  m_keys->SetProfileOrder([this] { return m_profiles->ListedProfiles(); });
}

// Defined here, where both panels' types are complete, so the unique_ptrs can delete them.
KeyPage::~KeyPage() = default;

void KeyPage::Build(MTabLayout& layout) {
  m_profiles->Build(layout);
  m_keys->Build(layout);
}

void KeyPage::Layout(const CRect& client) {
  m_profiles->Layout(client);
  m_keys->Layout(client);
}

bool KeyPage::OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // A key menu command arriving as a notification is handled before any control is asked.
  if (code == kKeyMenuMessage) return m_keys->OnMenuCommand(static_cast<int>(lParam));
  // Short-circuits: the profile panel sees the notification only when the key panel did not act on
  // it.
  const bool acted = m_keys->OnNotify(id, code, wParam, lParam) ||
                     m_profiles->OnNotify(id, code, wParam, lParam);
  // A switch kept while the profile's name was edited.
  if (acted && id == ProfileListPanel::kListId) m_follower.Resume();
  return acted;
}

void KeyPage::Reload() {
  m_profiles->Reload();
  // Runs after the reload, so the focused application is checked against the links as they were
  // just read.
  m_follower.Reapply();
}

void KeyPage::Relabel() {
  m_profiles->Relabel();
  m_keys->Relabel();
}

KeyboardPicture* KeyPage::Picture() {
  return m_keys->Picture();
}

void KeyPage::ReloadProfileList() {
  Reload();
}

bool KeyPage::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kKeyMenuMessage:
      // OnMenuCommand's result is not used; the message counts as handled either way.
      m_keys->OnMenuCommand(static_cast<int>(lParam));
      return true;
    case kProfileMenuMessage:
      m_profiles->OnMenuCommand(static_cast<int>(lParam));
      // The links may have changed.
      m_follower.Reapply();
      return true;
    case kSoftwareKeyActionMessage:
      m_actions.Run(static_cast<int>(lParam));
      return true;
    case WM_ENABLE:
      // Only enabling posts the message, and only when the profile panel has a window. The case
      // returns false, so WM_ENABLE still goes on to other handlers.
      if (wParam != 0) {
        if (MWindow* window = m_profiles->Window()) window->PostMessageW(kFollowFocusMessage);
      }
      return false;
    case kFollowFocusMessage:
      m_follower.Resume();
      return true;
    default:
      return false;
  }
}

void KeyPage::KeyAssignmentsChanged() {
  m_keys->ShowCurrentProfile();
}

void KeyPage::OnAppFocus(const std::string& app_id) {
  m_follower.OnFocus(app_id);
}

void KeyPage::SetFocusWatcher(FocusWatcher* watcher) {
  m_profiles->SetFocusWatcher(watcher);
}

// Consent is asked per current profile and program; this page asks the question through
// AllowProgramStart.
bool KeyPage::MayStartProgram(const std::string& program) {
  return ProgramStartConsent(m_services.store.DatabasePath())
      .MayStart(m_services.state.CurrentProfile(), program, *this);
}

bool KeyPage::AllowProgramStart(const std::string& program) {
  // The program's text is filled into the question. The start is allowed only when the box's
  // answer equals kMessageBoxResultOk.
  return m_dialogs.ShowMessageText(
             FillText(LoadText(kTextSection, kProgramQuestionText), {program}),
             LoadText(kTextSection, kProgramQuestionCaption),
             kMessageBoxYesNo) == kMessageBoxResultOk;
}

bool KeyPage::ChooseProfile(int profile) {
  return m_profiles->SwitchTo(profile);
}

bool KeyPage::SwitchToProfile(int profile) {
  // A key's switch goes the same way as choosing the profile in the list.
  return ChooseProfile(profile);
}

bool KeyPage::SwitchToNextProfile() {
  // "Next" follows the profile list's order.
  return m_profiles->SwitchToNext();
}

void KeyPage::TellActionFailed(int text) {
  m_dialogs.ShowMessageBox(text, kKeyAssignmentCaption, kMessageBoxOk);
}

void KeyPage::AddMacroToList(int macro_id, const std::string& name) {
  // Imported macros are handed on through the page requests, for the macro page to list.
  m_requests.ShowImportedMacro(macro_id, name);
}
