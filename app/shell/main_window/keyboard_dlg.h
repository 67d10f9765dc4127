// KeyboardDlg: the program's main window and controller. It builds the frame (borders, caption
// band, window buttons, tab strip) and the five pages, routes every control notification and
// page message through one table to the page or frame action that owns it, switches pages with
// the tab strip, shows the connected and not-connected states, shows what a layout load changes,
// and relabels everything on request. The pages are views over the sessions; they reach the
// window only through PageRequests and PageDialogs. Every call here is made on the UI thread;
// other threads reach it through the UI route, which ends with the window.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "QorUI/dialog.h"
#include "device/connection_host.h"
#include "keys/layout_view.h"
#include "page/page_requests.h"
#include "pages/keys/key_page.h"
#include "pages/lighting/light_page.h"
#include "pages/macros/macro_page.h"
#include "shell/configuration.h"
#include "shell/main_window/routing_table.h"
#include "state/tab_item.h"
#include "update/update_names.h"

class BatteryCtrl;
class CArea;
class DeviceListSink;
class FocusWatcher;
class FrameActions;
class HomePage;
class MPicture;
class MTabCtrl;
class MTabLayout;
class MText;
class Page;
class Settings;
class SettingsActions;
class SettingsPage;
class SharedState;
class ShellOpen;
class UiThread;
class WindowDialogs;
class WorkerJobSink;

// What the window needs from the program around it; each must outlive it.
struct KeyboardDlgServices {
  SharedState& state;                 // device type, current tab, ...
  Settings& settings;                 // "exit_mode", for the close button's tooltip
  ShellOpen& shell_open;              // the web site and store links
  WorkerJobSink& jobs;                // the worker queue
  FrameActions& actions;              // the close button, the tray's texts
  SettingsActions& settings_actions;  // what the settings page stores
  UiThread& ui;                       // shut when the window goes
  const KeyPageServices& key_page;    // what the key page works with
  const MacroPageServices& macro_page;
  const LightPageServices& light_page;
};

class KeyboardDlg final : public MDialog,
                          public ConnectionHost,
                          public LayoutView,
                          private PageRequests {
 public:
  // Reloads every text in the current language, then default handling.
  static constexpr UINT kRelabelMessage = 2022;
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  explicit KeyboardDlg(const KeyboardDlgServices& services);
  ~KeyboardDlg() override;

  // Creates the window (device name as its title, 1280 × 720), which builds
  // the frame and pages, and centres it on the screen. False without a host.
  bool CreateMainWindow();

  // Runs `step` once, on the UI thread, right after the window's first frame was painted, or
  // after `deadline_ms` when no frame comes (a window the desktop does not map at once).
  void AfterFirstFrame(std::function<void()> step, UINT deadline_ms);

  // How other threads reach the window, and the window's dialogs.
  UiThread& Ui() { return m_services.ui; }
  WindowDialogs& Dialogs() { return *m_dialogs; }

  // --- what a device refresh shows (ConnectionHost) ---
  void ResetDeviceStatus() override;
  void SetDevicePresent(int device_type) override;
  void ShowDeviceTabs() override;
  void ShowRestoreButton() override;
  // Status text 61, the home page, no tab strip, battery or connection icon.
  void ShowNotConnected() override;
  // Status text 60, the tab strip with the key page, battery and connection icon.
  void ShowConnected() override;

  // --- what a layout load shows (LayoutView) ---
  // Shows or hides the item with that id; the settings item stays pinned.
  void SetTabItemVisible(TabItem item, bool visible) override;
  void SetFirmwareButtonVisible(bool visible) override;
  KeyboardPicture* Picture(PicturePage page) override;

  // The model chosen in the home page's list (0 for none).
  int ChosenDeviceType() const;
  // The home page says whether key remapping and macros are off.
  void ShowRemappingOff(bool off);
  // The badge of an update button.
  void MarkUpdateAvailable(UpdateTarget target);
  // The download's progress box over the window (0 to 100).
  void ShowDownloadProgress(int percent);

  // Shown from the tray or the task bar, raised and focused.
  void ComeForward();
  // Hidden or shown; the shared state's window visibility follows. Hiding (to the tray) ends a
  // macro recording, records saved.
  int ShowWindow(int cmd) override;
  // The close button's tooltip from the stored "exit_mode".
  void RefreshCloseTooltip() { SetButtonTooltips(); }

  // The home page's list of configured models (config.xml's models go there).
  DeviceListSink& DeviceList();
  // Whether a profile switch would come under the user's hands now: the window is disabled (a
  // dialog is open, the worker holds it) or a profile's name is being edited.
  bool HoldsProfileSwitch() const;
  // The watcher the key page's link dialog lists the open windows from; null without one.
  void SetFocusWatcher(FocusWatcher* watcher);
  // Version, copyright and links.
  void SetProductStrings(const ProductStrings& product);

  // --- tab strip ---
  // Selecting a tab reports it like a click: title and icon follow.
  void SelectTab(int index);
  int GetCurrentTab() const;

  // Every text of the window again from the language file.
  void Relabel();

  // Ends a macro recording, records saved (before the program quits).
  void StopMacroRecording();

  // MDialog.
  void InitUI(CRect client) override;
  void UISize(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // PageRequests.
  void RelabelAll() override { Relabel(); }
  void OpenDeviceTabs() override;
  // The page a routed notification or message goes to; null for the frame's own.
  Page* PageOf(Route route);

  void CreateFrame();
  void CreateCaptionBand();
  void CreateWindowButtons();
  void CreateTabStrip();
  void CreatePages();
  void OnTabChange(int index);
  void ShowPageTitle(UINT item_id);
  void ShowTabStrip(bool show);
  void PinSettingsItem();
  void SetButtonTooltips();
  void OpenLink(const std::string& link);
  void RunAfterFirstFrame();
  // The pages after the home page with their layouts, in the order they are
  // built and laid out.
  std::array<std::pair<UINT, Page*>, 4> PagesInBuildOrder() const;

  KeyboardDlgServices m_services;
  std::unique_ptr<WindowDialogs> m_dialogs;
  std::unique_ptr<HomePage> m_home;
  std::unique_ptr<KeyPage> m_key_page;
  std::unique_ptr<LightPage> m_light_page;
  std::unique_ptr<MacroPage> m_macro_page;
  std::unique_ptr<SettingsPage> m_settings_page;
  ProductStrings m_product;
  std::function<void()> m_after_first_frame;
  bool m_first_frame_painted = false;

  // Owned by the window's control tree.
  MTabCtrl* m_strip = nullptr;
  CArea* m_strip_back = nullptr;
  CArea* m_caption_line = nullptr;
  MText* m_title = nullptr;
  MPicture* m_page_icon = nullptr;
  BatteryCtrl* m_battery = nullptr;
  MPicture* m_connection_icon = nullptr;
};
