// The link dialog's controls and its rows.
#include "keys/app_link_dlg.h"

#include <algorithm>
#include <memory>

#include "QorUI/buttons.h"
#include "QorUI/static_controls.h"
#include "keys/app_links.h"
#include "language/language_text.h"
#include "page/list_names.h"

namespace {

// These are entry numbers in kTextSection, read through Text.
constexpr int kOkText = 20;
constexpr int kHeadingText = 651;
constexpr int kHintText = 652;
constexpr int kNotRunningText = 653;
constexpr int kCancelText = 655;
constexpr int kLinkedElsewhereText = 656;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kHintColour = 0xFFC8D0D8;
// kBackCorner is the corner value given to SetBackMode for the frame. kMargin is the left and
// right inset of the hint, the list and the buttons.
constexpr int kBackCorner = 30;
constexpr int kMargin = 40;

std::string Text(int number) {
  return LoadText(kTextSection, number);
}

// The dynamic_cast gives null when the created control is not a T or was not created, so every
// caller checks the pointer.
template <typename T>
T* Make(MDialog& dlg, const char* class_name, UINT id, CRect rect, const std::string& title = "") {
  return dynamic_cast<T*>(dlg.CreateControl(class_name, id, rect, title.c_str()));
}

// This returns null when the button could not be made. The image and the white text are set only
// on a button that exists.
MButton* MakeButton(MDialog& dlg, UINT id, CRect rect, int text) {
  auto* button = Make<MButton>(dlg, "MButton", id, rect, Text(text));
  if (button) {
    button->SetImage("btn_apply.png", 4);
    button->SetTextColor(kWhite);
  }
  return button;
}

}  // namespace

// Rows come in two groups: one row per window in `windows`, then one row for each id linked to
// `profile` that no window has.
std::vector<AppLinkRow> AppLinkRows(const std::vector<AppWindow>& windows,
                                    const std::vector<ProfileRow>& profiles, int profile) {
  std::vector<AppLinkRow> rows;
  std::vector<std::string> linked;
  for (const ProfileRow& row : profiles) {
    // If several rows carry `profile`, the last one's links are used. If none does, `linked` stays
    // empty and only window rows are built.
    if (row.profile == profile) linked = ParseAppLinks(row.app);
  }
  const auto profile_name = [&profiles](int id) {
    for (const ProfileRow& row : profiles) {
      if (row.profile == id) return DisplayName(row.name, kProfileNamePrefix);
    }
    return std::string();
  };
  for (const AppWindow& window : windows) {
    AppLinkRow row;
    row.app_id = window.app_id;
    // A window with an empty title is listed under its application id.
    row.title = window.title.empty() ? window.app_id : window.title;
    const int owner = LinkedProfile(profiles, window.app_id);
    // LinkedProfile returns 0 when no profile links the id. For example, in the dialog for profile
    // 2, a window linked to profile 3 is unchecked and its note names profile 3.
    row.linked = owner == profile;
    if (owner != 0 && owner != profile)
      row.note = FillText(Text(kLinkedElsewhereText), {profile_name(owner)});
    row.icon_width = window.icon_width;
    row.icon_height = window.icon_height;
    row.icon_argb = window.icon_argb;
    rows.push_back(std::move(row));
  }
  for (const std::string& id : linked) {
    // The match ignores ASCII case. A linked id with no window gets a checked row with the
    // not-running note and no icon.
    const bool running = std::any_of(rows.begin(), rows.end(), [&id](const AppLinkRow& row) {
      return SameAppId(row.app_id, id);
    });
    if (running) continue;
    AppLinkRow row;
    row.app_id = id;
    row.title = id;
    row.note = Text(kNotRunningText);
    row.linked = true;
    rows.push_back(std::move(row));
  }
  return rows;
}

AppLinkDlg::AppLinkDlg(std::string profile_name, std::vector<AppLinkRow> rows)
    : m_profile_name(std::move(profile_name)), m_rows(std::move(rows)) {}

// This returns false when the popup cannot be created; the window is then neither centred nor
// shown.
bool AppLinkDlg::Open(MWindow* owner) {
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!Create(owner ? owner->GetSafeHwnd() : 0, kTitle, style, 0,
              CRect(0, 0, kWidth, kHeight))) {
    return false;
  }
  CenterWindow(owner);
  return true;
}

std::optional<std::vector<std::string>> AppLinkDlg::Run(MWindow* owner, std::string profile_name,
                                                        std::vector<AppLinkRow> rows) {
  AppLinkDlg dlg(std::move(profile_name), std::move(rows));
  // The result is nullopt when the dialog failed to open or closed other than with OK. Otherwise
  // it is the ids that OK stored.
  if (!dlg.Open(owner) || dlg.ShowModal() != IDOK) return std::nullopt;
  return dlg.Result();
}

// The ids are read from the list's rows, because InitUI moved m_rows into the list. The result is
// empty when the list was never created.
std::vector<std::string> AppLinkDlg::LinkedIds() const {
  std::vector<std::string> ids;
  if (!m_list) return ids;
  for (const AppLinkRow& row : m_list->Rows()) {
    if (row.linked) ids.push_back(row.app_id);
  }
  return ids;
}

void AppLinkDlg::InitUI(CRect client) {
  LoadBKImage("bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, kBackCorner);
  SetLayeredWindow(1);
  // Positions derive from the client rectangle. For example, with client.right 600, right is 560,
  // OK spans 440 to 560 and Cancel spans 310 to 430.
  const int right = client.right - kMargin;
  if (auto* heading = Make<MText>(*this, "MText", kHeading, CRect(30, 22, client.right - 60, 56),
                                  FillText(Text(kHeadingText), {m_profile_name}))) {
    heading->SetTextColor(kWhite);
    heading->SetFont(nullptr, 18, FontStyleBold);
  }
  if (auto* close = Make<MButton>(*this, "CImageButton", kCloseButton,
                                  CRect(client.right - 50, 16, client.right - 20, 46))) {
    close->SetImage("img_sys_close.png", 4);
  }
  if (auto* hint = Make<MText>(*this, "MText", kHint, CRect(kMargin, 62, right, 104),
                               Text(kHintText))) {
    hint->SetTextColor(kHintColour);
    hint->SetFont(nullptr, 13, FontStyleRegular);
    hint->EnableMultiLine(1);
  }
  // The list reaches 10 pixels past the margins on each side. It ends 84 pixels above the bottom,
  // which leaves room for the buttons between bottom-66 and bottom-30.
  auto list = std::make_unique<AppWindowList>(
      this, kList, CRect(kMargin - 10, 112, right + 10, client.bottom - 84));
  list->SetFont(nullptr, 15, FontStyleRegular);
  list->SetTextColor(kWhite);
  // AddControl takes ownership of the list. m_list is only a pointer into it and is null if the
  // cast fails, which is why every use checks it.
  m_list = dynamic_cast<AppWindowList*>(AddControl(std::move(list)));
  // After this move only the list holds the rows. m_rows is left in a moved-from state and is not
  // read again.
  if (m_list) m_list->SetRows(std::move(m_rows));
  const int top = client.bottom - 66, bottom = client.bottom - 30;
  MakeButton(*this, kCancelButton, CRect(right - 250, top, right - 130, bottom), kCancelText);
  MakeButton(*this, kOkButton, CRect(right - 120, top, right, bottom), kOkText);
}

LRESULT AppLinkDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) {
  // A click in the list carries the row index in wParam and toggles that row. It is handled before
  // the button switch, so list clicks never reach it.
  if (id == kList && code == kNotifyClicked) {
    if (m_list) m_list->ToggleLinked(static_cast<int>(wParam));
    return 1;
  }
  if (code != kNotifyClicked) return 0;
  switch (id) {
    case kOkButton:
      // m_result is filled before DoOK, so Run can read the checked ids after ShowModal returns.
      m_result = LinkedIds();
      DoOK();
      return 1;
    case kCancelButton:
    // The close button acts as Cancel, so Run returns nullopt.
    case kCloseButton:
      DoCancel();
      return 1;
    default:
      return 0;
  }
}
