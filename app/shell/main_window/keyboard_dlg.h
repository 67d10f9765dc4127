// KeyboardDlg: the program's main window and controller. It builds the frame
// (borders, caption band, window buttons, tab strip) and the five pages,
// routes every control notification through one table to the page or frame
// action that owns it, switches pages with the tab strip, shows the
// connected and not-connected states, and relabels everything on request.
// The pages are objects of their own; they reach the window only through
// PageRequests.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "QorUI/dialog.h"
#include "device/connection_host.h"
#include "page/page_requests.h"
#include "shell/configuration.h"
#include "state/tab_item.h"

class BatteryCtrl;
class CArea;
class DeviceListSink;
class FrameActions;
class HomePage;
class KeyPage;
class LightPage;
class MacroPage;
class MacroPageJobs;
struct MacroPageServices;
class MPicture;
class MTabCtrl;
class MTabLayout;
class MText;
class Page;
class PageDialogs;
class Settings;
class SettingsPage;
class SharedState;
class ShellOpen;
class WorkerJobSink;

// What the window needs from the program around it; each must outlive it.
struct KeyboardDlgServices {
  SharedState& state;             // device type, current tab, ...
  Settings& settings;             // "exit_mode", for the close button's tooltip
  ShellOpen& shell_open;          // the web site and store links
  WorkerJobSink& jobs;            // the worker queue
  FrameActions& actions;          // the close button
  MacroPageServices& macro_page;  // what the macro page works with
  PageDialogs& dialogs;           // the pages' message boxes and wait dialog
};

class KeyboardDlg final : public MDialog, public ConnectionHost, private PageRequests {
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

  // --- what a device refresh shows (ConnectionHost) ---
  void ResetDeviceStatus() override;
  void SetDevicePresent(int device_type) override;
  void ShowDeviceTabs() override;
  void ShowRestoreButton() override;
  // Status text 61, the home page, no tab strip, battery or connection icon.
  void ShowNotConnected() override;
  // Status text 60, the tab strip with the key page, battery and connection icon.
  void ShowConnected() override;

  // The home page's list of configured models (config.xml's models go there).
  DeviceListSink& DeviceList();
  // Version, copyright and links.
  void SetProductStrings(const ProductStrings& product);

  // --- tab strip ---
  // Selecting a tab reports it like a click: title and icon follow.
  void SelectTab(int index);
  int GetCurrentTab() const;
  // Shows or hides the item with that id; the settings item stays pinned.
  void SetTabItemVisible(TabItem item, bool visible);

  // Every text of the window again from the language file.
  void Relabel();

  // The macro page's job interface, to be called on the UI thread.
  MacroPageJobs& MacroJobs();
  // Hiding the window (to the tray) ends a macro recording, records saved.
  int ShowWindow(int cmd) override;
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
  void KeyAssignmentsChanged() override;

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
  // The pages after the home page with their layouts, in the order they are
  // built and laid out.
  std::array<std::pair<UINT, Page*>, 4> PagesInBuildOrder() const;

  KeyboardDlgServices m_services;
  std::unique_ptr<HomePage> m_home;
  std::unique_ptr<KeyPage> m_key_page;
  std::unique_ptr<LightPage> m_light_page;
  std::unique_ptr<MacroPage> m_macro_page;
  std::unique_ptr<SettingsPage> m_settings_page;
  ProductStrings m_product;

  // Owned by the window's control tree.
  MTabCtrl* m_strip = nullptr;
  CArea* m_strip_back = nullptr;
  CArea* m_caption_line = nullptr;
  MText* m_title = nullptr;
  MPicture* m_page_icon = nullptr;
  BatteryCtrl* m_battery = nullptr;
  MPicture* m_connection_icon = nullptr;
};
