// The main window's frame, tab strip, routing and states.
#include "shell/main_window/keyboard_dlg.h"

#include <initializer_list>

#include "QorUI/buttons.h"
#include "QorUI/device_controls.h"
#include "QorUI/manager.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "QorUI/tab_ctrl.h"
#include "keys/app_focus_follower.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "page/page_controls.h"
#include "pages/home/home_page.h"
#include "pages/settings/settings_page.h"
#include "platform/shell_open.h"
#include "shell/main_window/frame_actions.h"
#include "shell/main_window/frame_ids.h"
#include "shell/main_window/frame_layout.h"
#include "shell/main_window/ui_thread.h"
#include "shell/main_window/window_dialogs.h"
#include "shell/settings.h"
#include "state/shared_state.h"

namespace {

// One frame colour serves the four borders at kBorderAlpha and the caption line and tab strip
// background at kBandAlpha.
constexpr COLORREF kFrameColour = 0x555028;
constexpr int kBorderAlpha = 50;
constexpr int kBandAlpha = 70;
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kTabTextColour = 0xFFADADAD;

// Used as each strip item's width and height, and as the size passed to InsertItem.
constexpr int kTabItemSize = 80;
constexpr int kTabIconFrames = 4;

constexpr int kTextMinimise = 2;
constexpr int kTextWebSite = 5;
constexpr int kTextCloseHides = 171;
constexpr int kTextCloseQuits = 172;
// The stored "exit_mode" value at which the close button's tooltip says the program quits.
constexpr int kExitModeQuit = 2;

// The window timer of the step after the first frame; the controls' timers use ids below 240.
constexpr UINT kFirstFrameTimer = 1000;

// The download's progress box: the client width, just above the bottom edge.
constexpr int kProgressBoxHeight = 60;

constexpr const char* kCaptionText = "Vornis  Q210X-LT GAMING  KEYBOARD";
// Shown by the logo control and also by the page icon until a tab change replaces or clears it.
constexpr const char* kLogo = "logo\\logo.png";

// The strip identifies its items by this numeric value of TabItem, so every comparison with
// GetItemID goes through it.
constexpr UINT ItemId(TabItem item) {
  return static_cast<UINT>(item);
}

// What each tab item id shows: its caption (also the page title) and the
// page icon beside the title. Id 0 shows no title; ids without an icon
// leave title and icon as they are when selected.
struct ItemLook {
  UINT item_id;
  int caption;
  const char* page_icon;
};
// The caption numbers are text ids passed to Text. Home has no page icon, so OnTabChange handles
// it in its own branch rather than through ShowPageTitle.
constexpr ItemLook kItemLooks[] = {
    {ItemId(TabItem::kHome), 50, nullptr},
    {ItemId(TabItem::kKeys), 51, "icon\\icon_keyboard.png"},
    {ItemId(TabItem::kMacros), 52, "icon\\icon_macro.png"},
    {ItemId(TabItem::kLighting), 53, "icon\\icon_lightmode.png"},
    {ItemId(TabItem::kSettings), 56, "icon\\icon_config.png"},
};

// Linear search of kItemLooks; returns null for any id without an entry, and callers skip title,
// icon or caption work then.
const ItemLook* LookOf(UINT item_id) {
  for (const ItemLook& look : kItemLooks)
    if (look.item_id == item_id) return &look;
  return nullptr;
}

// The strip's items in insertion order, each with the page it shows.
struct StripItem {
  TabItem item;
  const char* icon;
  UINT page;
};
// Insertion order fixes each item's index in the strip, and SelectTab, ShowDeviceTabs and
// PinSettingsItem address items by that index. Every item here also has an entry in kItemLooks.
constexpr StripItem kStripItems[] = {
    {TabItem::kHome, "icon\\tab_home.png", kPageHome},
    {TabItem::kKeys, "icon\\tab_customkey.png", kPageKeys},
    {TabItem::kMacros, "icon\\tab_macro.png", kPageMacros},
    {TabItem::kLighting, "icon\\tab_light.png", kPageLighting},
    {TabItem::kSettings, "icon\\tab_config.png", kPageSettings},
};

// The frame controls UISize places, in the frame table's order.
constexpr UINT kPlacedControls[] = {
    kCtrlBackground,  kCtrlBorderLeft,   kCtrlBorderRight,    kCtrlBorderTop,   kCtrlBorderBottom,
    kCtrlCaptionLine, kCtrlCaptionBand,  kCtrlLogo,           kCtrlCaptionText, kCtrlPageTitle,
    kCtrlPageIcon,    kCtrlBattery,      kCtrlConnectionIcon, kCtrlClose,       kCtrlMinimise,
    kCtrlWebSite,     kPageHome,         kPageKeys,           kPageLighting,    kPageMacros,
    kPageSettings,    kCtrlTabStripBack, kCtrlTabStrip,
};

// The page title of an item id: none for the home page.
std::string TitleOf(UINT item_id) {
  // Example: the keys item gives Text(51). Home gives an empty string although it has a caption,
  // and an unknown id also gives an empty string.
  const ItemLook* look = LookOf(item_id);
  return look && item_id != ItemId(TabItem::kHome) ? Text(look->caption) : std::string();
}

}  // namespace

// The initialisers run in the header's declaration order, which puts m_dialogs before the key,
// light, macro and settings pages that take *m_dialogs. No controls exist yet; CreateMainWindow
// creates them.
KeyboardDlg::KeyboardDlg(const KeyboardDlgServices& services)
    : m_services(services),
      m_dialogs(std::make_unique<WindowDialogs>(*this, services.ui)),
      m_home(std::make_unique<HomePage>(static_cast<PageRequests&>(*this), services.state,
                                        services.jobs)),
      m_key_page(std::make_unique<KeyPage>(services.key_page, *m_dialogs)),
      m_light_page(std::make_unique<LightPage>(services.light_page, *m_dialogs)),
      m_macro_page(std::make_unique<MacroPage>(services.macro_page, *m_dialogs)),
      m_settings_page(std::make_unique<SettingsPage>(static_cast<PageRequests&>(*this), *m_dialogs,
                                                     services.jobs, services.settings_actions)) {}

KeyboardDlg::~KeyboardDlg() {
  // Nothing another thread posted runs once the window starts to go.
  m_services.ui.Shutdown();
  // The controls go while the pages that point at them, and that their last
  // notifications reach, still exist.
  DestroyWindow();
}

bool KeyboardDlg::CreateMainWindow() {
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // On failure the icon is not set and the window is not centred.
  if (!Create(0, Manager::GetDeviceName().c_str(), style, 0, CRect(0, 0, kWidth, kHeight)))
    return false;
  // No separator is inserted between the theme name and the file name.
  SetIcon("skins/" + Manager::GetTheme() + "Tervane.png");
  CenterWindow();
  return true;
}

// The order matters. CreateTabStrip makes the page layouts that the strip items and CreatePages
// look up by id, and UISize then gives every control, each created with an empty rectangle, its
// real place.
void KeyboardDlg::InitUI(CRect client) {
  CreateFrame();
  CreateTabStrip();
  CreatePages();
  UISize(client);
}

void KeyboardDlg::CreateFrame() {
  // A control that fails to be created, or is not of the cast type, gives null and its set-up is
  // skipped.
  if (auto* back = dynamic_cast<MPicture*>(CreateControl("MPicture", kCtrlBackground, CRect())))
    back->SetImage("main_bkg.png", 1);
  for (UINT id : {kCtrlBorderLeft, kCtrlBorderRight, kCtrlBorderTop, kCtrlBorderBottom}) {
    if (auto* border = dynamic_cast<CArea*>(CreateControl("CArea", id, CRect())))
      border->SetTransparent(kBorderAlpha, kBorderAlpha, kFrameColour);
  }
  CreateCaptionBand();
  CreateWindowButtons();
}

void KeyboardDlg::CreateCaptionBand() {
  // Created with a last argument of 0, as are the strip, its background, the battery and the
  // connection icon, which ShowConnected and OpenDeviceTabs later show with page_build::Show.
  m_caption_line = dynamic_cast<CArea*>(CreateControl("CArea", kCtrlCaptionLine, CRect(), "", 0));
  if (m_caption_line) m_caption_line->SetTransparent(kBandAlpha, kBandAlpha, kFrameColour);
  if (auto* band = dynamic_cast<MPicture*>(CreateControl("MPicture", kCtrlCaptionBand, CRect())))
    band->SetImage("pic_caption.png", 1);
  if (auto* logo = dynamic_cast<MPicture*>(CreateControl("MPicture", kCtrlLogo, CRect()))) {
    logo->SetImage(kLogo, 1);
    logo->SetShowMode(kShowCenter);
  }
  if (auto* caption =
          dynamic_cast<MText*>(CreateControl("MText", kCtrlCaptionText, CRect(), kCaptionText))) {
    caption->SetTextColor(kWhite);
    caption->SetFont(nullptr, 13, FontStyleBold);
    caption->SetAlignment(kAlignCenter);
  }
  // Empty until OnTabChange or ShowPageTitle sets a title.
  m_title = dynamic_cast<MText*>(CreateControl("MText", kCtrlPageTitle, CRect()));
  if (m_title) {
    m_title->SetTextColor(kWhite);
    m_title->SetFont(nullptr, 22, FontStyleRegular);
  }
  m_page_icon = dynamic_cast<MPicture*>(CreateControl("MPicture", kCtrlPageIcon, CRect()));
  if (m_page_icon) {
    m_page_icon->SetImage(kLogo, 1);
    m_page_icon->SetShowMode(kShowCenter);
  }
  // Battery and connection icon stand for a connected keyboard only.
  m_battery =
      dynamic_cast<BatteryCtrl*>(CreateControl("BatteryCtrl", kCtrlBattery, CRect(), "", 0));
  if (m_battery) {
    m_battery->SetImage("icon\\icon_battery_bkg.png", 1);
    m_battery->SetBatteryIcon("icon\\icon_batteryvalue.png", "icon\\icon_charge.png");
    m_battery->SetTextColor(kWhite);
  }
  m_connection_icon =
      dynamic_cast<MPicture*>(CreateControl("MPicture", kCtrlConnectionIcon, CRect(), "", 0));
  if (m_connection_icon) {
    m_connection_icon->SetImage("icon\\mode_usb.png", 1);
    m_connection_icon->SetShowMode(kShowCenter);
  }
}

void KeyboardDlg::CreateWindowButtons() {
  // The three buttons must exist before SetButtonTooltips, which finds them by id.
  if (auto* close = dynamic_cast<MButton*>(CreateControl("CImageButton", kCtrlClose, CRect())))
    close->SetImage("main_sysbtn_close.png", 4);
  if (auto* minimise =
          dynamic_cast<MButton*>(CreateControl("CImageButton", kCtrlMinimise, CRect())))
    minimise->SetImage("main_sysbtn_min.png", 4);
  if (auto* website = dynamic_cast<MButton*>(CreateControl("CImageButton", kCtrlWebSite, CRect())))
    website->SetImage("main_sysbtn_website.png", 4);
  SetButtonTooltips();
}

// The page layouts, the strip's background and the strip with its items.
void KeyboardDlg::CreateTabStrip() {
  // Only the home layout gets 1 as its last argument; the layouts must exist before InsertItem
  // fetches them with GetControl.
  for (UINT page : {kPageHome, kPageKeys, kPageLighting, kPageMacros, kPageSettings})
    CreateControl("MTabLayout", page, CRect(), "", page == kPageHome ? 1 : 0);
  m_strip_back = dynamic_cast<CArea*>(CreateControl("CArea", kCtrlTabStripBack, CRect(), "", 0));
  if (m_strip_back) m_strip_back->SetTransparent(kBandAlpha, kBandAlpha, kFrameColour);
  m_strip = dynamic_cast<MTabCtrl*>(CreateControl("MTabCtrl", kCtrlTabStrip, CRect(), "", 0));
  // Without a strip no items are inserted; every later strip use checks m_strip for null.
  if (!m_strip) return;
  m_strip->SetTabType(TAB_TYPE_VERTICAL);
  // Items as wide as the strip control: wider ones would be drawn past it.
  m_strip->SetTabCtrlWidth(FrameControlRect(kCtrlTabStrip, CRect(0, 0, kWidth, kHeight)).Width());
  m_strip->SetTabCtrlHeight(kTabItemSize);
  m_strip->SetLeftRightPading(0, 80);
  m_strip->SetTopBottomPading(0, 400);
  m_strip->SetTextColor(kTabTextColour);
  for (const StripItem& item : kStripItems) {
    // LookOf cannot return null here, because each kStripItems entry has a kItemLooks entry.
    const std::string caption = Text(LookOf(ItemId(item.item))->caption);
    m_strip->InsertItem(ItemId(item.item), caption.c_str(), item.icon, GetControl(item.page),
                        kTabIconFrames, kTabItemSize);
  }
  m_strip->SetItemWidth(kTabItemSize, 0, 0);
  m_strip->SetItemHeight(kTabItemSize, 0, 1);
  // Runs before CreatePages, so the pages are not yet built when the home item is first selected.
  SelectTab(kTabIndexHome);
}

void KeyboardDlg::CreatePages() {
  // Home is built separately because it is held as a HomePage and is not in PagesInBuildOrder. A
  // page whose layout is missing is not built.
  if (auto* home = dynamic_cast<MTabLayout*>(GetControl(kPageHome))) m_home->Build(*home);
  for (const auto& [id, page] : PagesInBuildOrder()) {
    if (auto* layout = dynamic_cast<MTabLayout*>(GetControl(id))) page->Build(*layout);
  }
}

// Keys, macros, lighting, settings. UISize lays pages out in this same order, whereas Relabel uses
// its own order.
std::array<std::pair<UINT, Page*>, 4> KeyboardDlg::PagesInBuildOrder() const {
  return {{{kPageKeys, m_key_page.get()},
           {kPageMacros, m_macro_page.get()},
           {kPageLighting, m_light_page.get()},
           {kPageSettings, m_settings_page.get()}}};
}

void KeyboardDlg::UISize(CRect client) {
  // The close button is the frame's last control, so a size change that arrives before the frame
  // is built places nothing and lays out no unbuilt page.
  if (!GetControl(kCtrlClose)) return;
  for (UINT id : kPlacedControls) {
    // Ids whose control does not exist are skipped.
    if (MControl* control = GetControl(id)) control->SetRect(FrameControlRect(id, client));
  }
  if (m_strip) m_strip->RefreshItems();
  // Runs after RefreshItems so that it works on the refreshed item rectangles.
  PinSettingsItem();
  m_home->Layout(client);
  for (const auto& entry : PagesInBuildOrder()) entry.second->Layout(client);
}

void KeyboardDlg::PinSettingsItem() {
  if (!m_strip) return;
  TabItemInfo* item = m_strip->GetItemInfo(kTabIndexSettings);
  // A hidden settings item keeps its rectangle.
  if (!item || !item->visible) return;
  item->rect = PinnedSettingsItemRect(item->rect, m_strip->GetRect());
  m_strip->UpdateControl(1);
}

// Non-page routes give null, which sends OnMessage on to its own switch.
Page* KeyboardDlg::PageOf(Route route) {
  switch (route) {
    case Route::kHomePage:
      return m_home.get();
    case Route::kKeyPage:
      return m_key_page.get();
    case Route::kLightPage:
      return m_light_page.get();
    case Route::kMacroPage:
      return m_macro_page.get();
    case Route::kSettingsPage:
      return m_settings_page.get();
    default:
      return nullptr;
  }
}

LRESULT KeyboardDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  const Route route = FindRoute(id, code);
  // The page's bool result becomes 1 or 0.
  if (Page* page = PageOf(route)) return page->OnNotify(id, code, wParam, lParam) ? 1 : 0;
  switch (route) {
    case Route::kTabChange:
      // The strip's notification carries the clicked item's index in wParam.
      OnTabChange(static_cast<int>(wParam));
      return 1;
    case Route::kClose:
      m_services.actions.OnCloseRequest();
      return 1;
    case Route::kMinimise:
      OnMinimize();
      return 1;
    case Route::kWebSite:
      // m_product's links stay whatever SetProductStrings last stored; OpenLink ignores an empty
      // one.
      OpenLink(m_product.website_url);
      return 1;
    case Route::kStore:
      OpenLink(m_product.store_url);
      return 1;
    default:
      // Route::kNone, or any route not handled above, returns 0.
      return 0;
  }
}

// Replaces any step still pending. Because SetTimer reuses kFirstFrameTimer, the deadline
// restarts, and it runs the step if no paint arrives first.
void KeyboardDlg::AfterFirstFrame(std::function<void()> step, UINT deadline_ms) {
  m_after_first_frame = std::move(step);
  m_first_frame_painted = false;
  SetTimer(kFirstFrameTimer, deadline_ms);
}

void KeyboardDlg::RunAfterFirstFrame() {
  // The timer is killed first so the step cannot run a second time from a later tick.
  KillTimer(kFirstFrameTimer);
  // The member is cleared before the call, so a step that calls AfterFirstFrame again schedules a
  // new step that is not wiped out afterwards.
  const std::function<void()> step = std::move(m_after_first_frame);
  m_after_first_frame = nullptr;
  if (step) step();
}

LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // This timer is handled here and not passed on. The controls' timers use other ids and fall
  // through to MDialog.
  if (msg == WM_TIMER && wParam == kFirstFrameTimer) {
    RunAfterFirstFrame();
    return 0;
  }
  // The step waits for the main loop's next turn: by then the frame has gone to the screen.
  if (msg == WM_PAINT && m_after_first_frame && !m_first_frame_painted) {
    m_first_frame_painted = true;
    SetTimer(kFirstFrameTimer, 1);
  }
  // Relabel runs and the message still falls through to the page lookup and default handling.
  if (msg == kRelabelMessage) Relabel();
  // While its controls still exist.
  if (msg == WM_DESTROY) StopMacroRecording();
  // A profile switch kept while a dialog was open is applied once the dialog's handler has
  // returned.
  if (msg == WM_ENABLE && wParam != 0) {
    AppFocusFollower& follower = m_services.key_page.follower;
    m_services.ui.Post([&follower] { follower.Resume(); });
  }
  // A page that returns true ends handling with 1; otherwise MDialog handles the message.
  if (Page* page = PageOf(FindWindowMessageRoute(msg))) {
    if (page->OnWindowMessage(msg, wParam, lParam)) return 1;
  }
  return MDialog::OnWindowMessage(msg, wParam, lParam);
}

void KeyboardDlg::StopMacroRecording() {
  m_macro_page->StopRecording();
}

void KeyboardDlg::OpenLink(const std::string& link) {
  if (!link.empty()) m_services.shell_open.OpenUri(link);
}

void KeyboardDlg::OnTabChange(int index) {
  // Without a strip the item id is 0. The tab index is stored in the shared state in every case.
  const UINT item_id = m_strip ? m_strip->GetItemID(index) : 0;
  if (item_id == ItemId(TabItem::kHome)) {
    ShowTabStrip(false);
    if (m_title) m_title->SetTitle("");
    if (m_page_icon) m_page_icon->SetImage("", 1);
  } else if (const ItemLook* look = LookOf(item_id); look && look->page_icon) {
    ShowPageTitle(item_id);
  }
  // The state holds the index, not the item id; Relabel maps it back through GetItemID.
  m_services.state.SetCurrentTab(index);
}

void KeyboardDlg::ShowPageTitle(UINT item_id) {
  if (m_title) m_title->SetTitle(TitleOf(item_id).c_str());
  const ItemLook* look = LookOf(item_id);
  if (m_page_icon && look && look->page_icon) m_page_icon->SetImage(look->page_icon, 1);
}

void KeyboardDlg::ShowTabStrip(bool show) {
  page_build::Show(m_strip, show);
  page_build::Show(m_strip_back, show);
}

void KeyboardDlg::SelectTab(int index) {
  if (m_strip) m_strip->SetSelectItem(index);
}

int KeyboardDlg::GetCurrentTab() const {
  return m_services.state.CurrentTab();
}

void KeyboardDlg::SetTabItemVisible(TabItem item, bool visible) {
  if (item == TabItem::kSettingsPicture) return;  // the settings page's picture has no place
  if (!m_strip) return;
  for (int i = 0; i < m_strip->GetItemCount(); ++i) {
    // Searches by id, because hidden items keep their indexes. Every item with a matching id is
    // changed.
    if (m_strip->GetItemID(i) == ItemId(item)) m_strip->SetItemVisible(i, visible ? 1 : 0);
  }
  // Re-pinned because showing or hiding an item can move the settings item.
  PinSettingsItem();
}

void KeyboardDlg::ShowDeviceTabs() {
  if (!m_strip) return;
  // By index, every item from keys through settings; the home item is left as it is.
  for (int index = kTabIndexKeys; index <= kTabIndexSettings; ++index)
    m_strip->SetItemVisible(index, 1);
  PinSettingsItem();
}

void KeyboardDlg::ShowRestoreButton() {
  m_settings_page->ShowRestoreButton();
}

void KeyboardDlg::ResetDeviceStatus() {
  m_home->ResetDeviceStatus();
}

void KeyboardDlg::SetDevicePresent(int device_type) {
  m_home->SetDevicePresent(device_type);
}

DeviceListSink& KeyboardDlg::DeviceList() {
  return *m_home;
}

void KeyboardDlg::OpenDeviceTabs() {
  ShowTabStrip(true);
  page_build::Show(m_caption_line, true);
  // Only device types below 300 switch to the key page; others keep the current selection.
  if (m_services.state.DeviceType() < 300) SelectTab(kTabIndexKeys);
}

bool KeyboardDlg::HoldsProfileSwitch() const {
  return !IsWindowEnabled() || m_key_page->IsEditingName();
}

void KeyboardDlg::SetFocusWatcher(FocusWatcher* watcher) {
  m_key_page->SetFocusWatcher(watcher);
}

void KeyboardDlg::SetFirmwareButtonVisible(bool visible) {
  m_settings_page->SetFirmwareButtonVisible(visible);
}

KeyboardPicture* KeyboardDlg::Picture(PicturePage page) {
  switch (page) {
    case PicturePage::kKeyPage:
      return m_key_page->Picture();
    case PicturePage::kLightPage:
      return m_light_page->Picture();
    case PicturePage::kSettingsPage:
      return m_settings_page->Picture();
  }
  // Reached only for a value outside the switch's cases.
  return nullptr;
}

int KeyboardDlg::ChosenDeviceType() const {
  return m_home->ChosenDeviceType();
}

void KeyboardDlg::ShowRemappingOff(bool off) {
  m_home->ShowRemappingOff(off);
}

void KeyboardDlg::MarkUpdateAvailable(UpdateTarget target) {
  m_settings_page->MarkUpdateAvailable(target);
}

void KeyboardDlg::ShowDownloadProgress(int percent) {
  const CRect client = GetClientRect();
  // Example: a client of 0, 0, 1280, 720 gives a box from (80, 658) to (1278, 718).
  SetProgress(percent, LoadText(kTextSection, kTextDownloading),
              CRect(client.left + 80, client.bottom - 2 - kProgressBoxHeight, client.right - 2,
                    client.bottom - 2));
}

void KeyboardDlg::ComeForward() {
  // Goes through the override below, so the shared state and macro recording follow.
  ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
  BringToTop();
}

int KeyboardDlg::ShowWindow(int cmd) {
  // The recording ends before the window is hidden.
  if (cmd == SW_HIDE) StopMacroRecording();
  const int was_visible = MDialog::ShowWindow(cmd);
  // A minimised window counts as shown: the desktop restores it without asking the program.
  m_services.state.SetWindowVisible(cmd != SW_HIDE);
  return was_visible;
}

void KeyboardDlg::ShowNotConnected() {
  // Nothing the user was doing with the keyboard can go on: its wait dialog,
  // questions and menus go.
  m_dialogs->PutOtherWindowsAway();
  m_home->ShowConnectionStatus(false);
  // The home tab is selected before the strip is hidden.
  SelectTab(kTabIndexHome);
  ShowTabStrip(false);
  page_build::Show(m_caption_line, false);
  // Nothing is connected, so there is no battery or connection to show.
  page_build::Show(m_battery, false);
  page_build::Show(m_connection_icon, false);
}

void KeyboardDlg::ShowConnected() {
  m_home->ShowConnectionStatus(true);
  // Marked once more so that the model the pages show is the one the list
  // highlights, not the last present one of the scan.
  m_home->SetDevicePresent(m_services.state.DeviceType());
  ShowTabStrip(true);
  page_build::Show(m_caption_line, true);
  page_build::Show(m_battery, true);
  page_build::Show(m_connection_icon, true);
  // The title and icon are set directly for the keys item as well as through the selection below.
  ShowPageTitle(ItemId(TabItem::kKeys));
  SelectTab(kTabIndexKeys);
}

void KeyboardDlg::SetProductStrings(const ProductStrings& product) {
  m_product = product;
  m_home->SetProductStrings(product.version, product.copyright);
}

void KeyboardDlg::SetButtonTooltips() {
  if (MControl* close = GetControl(kCtrlClose)) {
    // Example: with "exit_mode" at 2 the tooltip is text 172. Otherwise it is text 171 when the
    // tray icon is shown, and kTextMinimiseWindow when it is not.
    const bool quits = m_services.settings.ReadSettingInt("exit_mode") == kExitModeQuit;
    close->SetTooltip(Text(quits                              ? kTextCloseQuits
                           : m_services.actions.IsTrayShown() ? kTextCloseHides
                                                              : kTextMinimiseWindow));
  }
  if (MControl* minimise = GetControl(kCtrlMinimise)) minimise->SetTooltip(Text(kTextMinimise));
  if (MControl* website = GetControl(kCtrlWebSite)) website->SetTooltip(Text(kTextWebSite));
}

void KeyboardDlg::Relabel() {
  if (!m_strip) return;
  // The stored tab index is mapped back to the item id; the home item gets an empty title.
  if (m_title) m_title->SetTitle(TitleOf(m_strip->GetItemID(GetCurrentTab())).c_str());
  SetButtonTooltips();
  for (int i = 0; i < m_strip->GetItemCount(); ++i) {
    // Items without a look keep their current text.
    if (const ItemLook* look = LookOf(m_strip->GetItemID(i)))
      m_strip->SetItemText(i, Text(look->caption));
  }
  // A single redraw after all item texts have changed.
  m_strip->UpdateControl(1);
  m_home->Relabel();
  // This order differs from PagesInBuildOrder: the light page comes before settings, and macros
  // come last.
  const std::initializer_list<Page*> in_relabel_order = {m_key_page.get(), m_light_page.get(),
                                                         m_settings_page.get(), m_macro_page.get()};
  for (Page* page : in_relabel_order) page->Relabel();
  // The frame actions are relabelled last, after all the pages.
  m_services.actions.Relabel();
}
