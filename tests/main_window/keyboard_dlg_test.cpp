// The main window's behaviour: tab changes, the connected and not-connected
// states, choosing a model on the home page, window dragging, relabelling,
// and opening with a missing language file or skin images.
#include "main_window_fixture.h"

#include <filesystem>
#include <functional>

#include "QorUI/device_controls.h"
#include "QorUI/tab_ctrl.h"
#include "language/language_text.h"
#include "shell/main_window/frame_ids.h"
#include "support/temp_dir.h"

namespace {

// Loads text number `number` of the current language, so each comparison follows whatever
// SetCurrentLanguage last chose.
std::string Text(int number) {
  return LoadText(kTextSection, number);
}

class KeyboardDlgTest : public MainWindowTest {
 protected:
  // The rectangle of tab item `index`. Tests click its centre to select that tab.
  CRect ItemRect(int index) const {
    return ControlAs<MTabCtrl>(kCtrlTabStrip)->GetItemInfo(index)->rect;
  }
  std::string PageIcon() const { return ControlAs<MPicture>(kCtrlPageIcon)->GetImagePath(); }
  // The row the device list drew for a model, in window coordinates.
  CRect RowOf(const std::string& name) const {
    // Returns an empty rectangle for a name not in the list, so a click on its centre lands at the
    // window's corner and not on a row.
    for (const auto& device : ControlAs<CDeviceCtrl>(kCtrlDeviceList)->GetDevices())
      if (device.name == name) return device.row;
    return CRect();
  }
};

TEST_F(KeyboardDlgTest, ATabShowsItsPageWithItsTitleAndIcon) {
  Open();
  Connect();
  struct Case {
    int index;
    int title;  // 0: none
    const char* icon;
    UINT page;
  };
  // The home tab comes last, so the loop ends on the home page with no title and no icon. The
  // checks after the loop depend on that.
  const Case cases[] = {
      {kTabIndexMacros, 52, "icon\\icon_macro.png", kPageMacros},
      {kTabIndexLighting, 53, "icon\\icon_lightmode.png", kPageLighting},
      {kTabIndexSettings, 56, "icon\\icon_config.png", kPageSettings},
      {kTabIndexKeys, 51, "icon\\icon_keyboard.png", kPageKeys},
      {kTabIndexHome, 0, "", kPageHome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.index));
    m_host->Click(Hwnd(), ItemRect(c.index).CenterPoint());
    EXPECT_EQ(m_dlg->GetCurrentTab(), c.index);
    EXPECT_EQ(TitleOf(kCtrlPageTitle), c.title ? Text(c.title) : "");
    EXPECT_EQ(PageIcon(), c.icon);
    // Exactly one page is visible per tab: the one that belongs to the tab clicked.
    for (UINT page : {kPageHome, kPageKeys, kPageLighting, kPageMacros, kPageSettings})
      EXPECT_EQ(Visible(page), page == c.page) << "page " << page;
  }
  // The home tab puts the strip and its background away.
  EXPECT_FALSE(Visible(kCtrlTabStrip));
  EXPECT_FALSE(Visible(kCtrlTabStripBack));
}

TEST_F(KeyboardDlgTest, ConnectedAndNotConnectedStatesShowWhatTheyShould) {
  Open();
  // These controls are visible only while a keyboard is connected.
  const UINT shown_when_connected[] = {kCtrlTabStrip, kCtrlTabStripBack, kCtrlCaptionLine,
                                       kCtrlBattery, kCtrlConnectionIcon};
  m_dlg->ShowNotConnected();
  EXPECT_EQ(TitleOf(kCtrlStatusText), Text(61));
  for (UINT id : shown_when_connected) EXPECT_FALSE(Visible(id)) << id;

  Connect();
  EXPECT_EQ(TitleOf(kCtrlStatusText), Text(60));
  for (UINT id : shown_when_connected) EXPECT_TRUE(Visible(id)) << id;
  // Connecting opens the keys tab with its title and page.
  EXPECT_EQ(m_dlg->GetCurrentTab(), kTabIndexKeys);
  EXPECT_EQ(TitleOf(kCtrlPageTitle), Text(51));
  EXPECT_TRUE(Visible(kPageKeys));

  // The pump lets the switch back to the home tab run, because the current tab and page are
  // checked only after it.
  m_dlg->ShowNotConnected();
  m_host->Pump();
  EXPECT_EQ(TitleOf(kCtrlStatusText), Text(61));
  for (UINT id : shown_when_connected) EXPECT_FALSE(Visible(id)) << id;
  EXPECT_EQ(m_dlg->GetCurrentTab(), kTabIndexHome);
  EXPECT_TRUE(Visible(kPageHome));
  EXPECT_EQ(TitleOf(kCtrlPageTitle), "");
}

TEST_F(KeyboardDlgTest, HomePageListsEveryModelAndShowsTheVersionAndCopyright) {
  Open();
  const auto& devices = ControlAs<CDeviceCtrl>(kCtrlDeviceList)->GetDevices();
  // The device list matches the configuration's models one for one, in the same order, by name and
  // device type.
  ASSERT_EQ(devices.size(), m_config.models.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    EXPECT_EQ(devices[i].name, m_config.models[i].name);
    EXPECT_EQ(devices[i].type, m_config.models[i].device_type);
  }
  EXPECT_EQ(TitleOf(kCtrlVersion), "Ver: " + m_config.product.version);
  EXPECT_EQ(TitleOf(kCtrlCopyright), m_config.product.copyright);
}

TEST_F(KeyboardDlgTest, ChoosingAModelOpensItsPagesAndAnotherModelQueuesAJob) {
  Open();
  Connect();
  m_host->Click(Hwnd(), ItemRect(kTabIndexHome).CenterPoint());
  ASSERT_FALSE(Visible(kCtrlTabStrip));

  // The model the pages show: its pages open, nothing is queued.
  m_host->Click(Hwnd(), RowOf("Tervane K201").CenterPoint());
  EXPECT_TRUE(Visible(kCtrlTabStrip));
  EXPECT_TRUE(Visible(kCtrlTabStripBack));
  EXPECT_EQ(m_dlg->GetCurrentTab(), kTabIndexKeys);
  EXPECT_TRUE(m_program.jobs.empty());

  m_host->Click(Hwnd(), ItemRect(kTabIndexHome).CenterPoint());
  // Choosing a different model queues exactly one kSwitchModel job.
  m_host->Click(Hwnd(), RowOf("Tervane K101").CenterPoint());
  EXPECT_EQ(m_program.jobs, std::vector<JobCode>{JobCode::kSwitchModel});

  // With no model connected nothing is chosen.
  m_dlg->ResetDeviceStatus();
  // Once the device status is reset, a press on the list returns 0 and adds no second job.
  EXPECT_EQ(m_dlg->OnMessage(kCtrlDeviceList, kNotifyPressed, 0, 0), 0);
  EXPECT_EQ(m_program.jobs.size(), 1u);
}

TEST_F(KeyboardDlgTest, APressNoControlTakesMovesTheWindow) {
  Open();
  Connect();
  struct Case {
    const char* where;
    CPoint point;
    bool moves;
  };
  // Presses on empty space, the caption text and the caption band start a window drag. The close
  // button and tab items take the press, so nothing moves.
  const Case cases[] = {
      {"empty page", {600, 400}, true},
      {"caption text", Control(kCtrlCaptionText)->GetRect().CenterPoint(), true},
      {"caption band", {300, 25}, true},
      {"close button", Control(kCtrlClose)->GetRect().CenterPoint(), false},
      {"tab strip item", ItemRect(kTabIndexMacros).CenterPoint(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Counted as a difference, because earlier presses in the loop already added drags.
    const int before = Window().MoveDrags();
    m_host->LButtonDown(Hwnd(), c.point);
    m_host->LButtonUp(Hwnd(), c.point);
    EXPECT_EQ(Window().MoveDrags() - before, c.moves ? 1 : 0);
  }
}

// Every text the frame, the home page and the settings page show, with the
// text number it comes from.
struct Label {
  const char* what;
  int text;
  // Reads the shown text back from the window, so one list can be checked against any language.
  std::function<std::string(const KeyboardDlg&)> read;
};

std::vector<Label> Labels() {
  // Each factory returns a reader bound to one control id or tab index. The title reader assumes
  // the control is an MControlFont.
  auto title = [](UINT id) {
    return [id](const KeyboardDlg& dlg) {
      return dynamic_cast<MControlFont*>(dlg.GetControl(id))->GetTitle();
    };
  };
  auto tooltip = [](UINT id) {
    return [id](const KeyboardDlg& dlg) { return dlg.GetControl(id)->GetTooltip(); };
  };
  auto tab = [](int index) {
    return [index](const KeyboardDlg& dlg) {
      return dynamic_cast<MTabCtrl*>(dlg.GetControl(kCtrlTabStrip))->GetItemInfo(index)->text;
    };
  };
  return {
      {"home tab", 50, tab(kTabIndexHome)},
      {"keys tab", 51, tab(kTabIndexKeys)},
      {"macros tab", 52, tab(kTabIndexMacros)},
      {"lighting tab", 53, tab(kTabIndexLighting)},
      {"settings tab", 56, tab(kTabIndexSettings)},
      {"page title", 52, title(kCtrlPageTitle)},
      {"close tooltip", 172, tooltip(kCtrlClose)},
      {"minimise tooltip", 2, tooltip(kCtrlMinimise)},
      {"web site tooltip", 5, tooltip(kCtrlWebSite)},
      {"status", 60, title(kCtrlStatusText)},
      {"language label", 150, title(245)},
      {"autostart", 151, title(247)},
      {"reset keys", 152, title(248)},
      {"restore", 153, title(249)},
      {"program update", 156, title(250)},
      {"firmware update", 157, title(251)},
  };
}

TEST_F(KeyboardDlgTest, RelabelShowsEveryTextInTheNewLanguage) {
  m_backend.exists = true;
  // The settings file exists and holds exit_mode=2 before the window opens.
  m_backend.contents = "[settings]\nexit_mode=2\n";
  Open();
  Connect();
  m_dlg->SelectTab(kTabIndexMacros);
  for (const Label& label : Labels())
    EXPECT_EQ(label.read(*m_dlg), Text(label.text)) << label.what << " in English";

  SetCurrentLanguage(kLanguageChinese);
  // The language change is applied by posting the relabel message and pumping it, not by calling
  // Relabel directly.
  m_dlg->PostMessageW(KeyboardDlg::kRelabelMessage);
  m_host->Pump();
  for (const Label& label : Labels()) {
    SCOPED_TRACE(label.what);
    const std::string shown = label.read(*m_dlg);
    EXPECT_EQ(shown, Text(label.text));
    // Switching to English for a moment proves the shown text really changed. A text equal in both
    // languages would fail here. Chinese is restored so the next label's expected text loads in
    // Chinese.
    SetCurrentLanguage(kLanguageEnglish);
    EXPECT_NE(shown, Text(label.text)) << "not relabelled";
    SetCurrentLanguage(kLanguageChinese);
  }
}

TEST_F(KeyboardDlgTest, WithoutALanguageFileEveryTextIsEmpty) {
  // Language 9999 has no file, so every numbered text loads as empty.
  SetCurrentLanguage(9999);  // no such file
  Open();
  Connect();
  m_dlg->SelectTab(kTabIndexMacros);
  m_dlg->Relabel();
  m_host->Pump();
  for (const Label& label : Labels()) EXPECT_EQ(label.read(*m_dlg), "") << label.what;
  // Fixed texts stay.
  EXPECT_EQ(TitleOf(kCtrlCaptionText), "Vornis  Q210X-LT GAMING  KEYBOARD");
}

TEST_F(KeyboardDlgTest, AMissingSkinImageLeavesItsControlWithoutItAndWorking) {
  TempDir program;
  const auto installed = std::filesystem::path(Manager::GetProgramFolder());
  // The test works on a copy of the installed skins and configuration, so files can be removed
  // without touching the installed ones.
  std::filesystem::copy(installed / "skins", program.File("skins"),
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(installed / "config.xml", program.File("config.xml"));
  std::filesystem::remove(program.File("skins/theme1/main_sysbtn_close.png"));
  std::filesystem::remove(program.File("skins/theme1/main_bkg.png"));
  // The trailing slash is needed here because the program folder is joined with relative paths.
  Manager::SetProgramFolder(program.path() + "/");

  Open();
  ASSERT_TRUE(Window().IsVisible());
  // The close button has no image but keeps its rectangle, and a click there still asks the
  // program to close once.
  EXPECT_EQ(ControlAs<MControlFont>(kCtrlClose)->GetImage(), nullptr);
  m_host->Click(Hwnd(), Control(kCtrlClose)->GetRect().CenterPoint());
  EXPECT_EQ(m_program.close_requests, 1);

  // With no skin at all the window still opens and draws its texts.
  std::filesystem::remove_all(program.File("skins"));
  // The old window is destroyed so the next Open builds a new one that finds no skins folder at
  // all.
  m_dlg.reset();
  Open();
  Connect();
  const CRect caption = Control(kCtrlCaptionText)->GetRect();
  int white = 0;
  for (int y = caption.top; y < caption.bottom; ++y)
    for (int x = caption.left; x < caption.right; ++x)
      if ((Window().Screen().GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
  EXPECT_GT(white, 50) << "the caption text is drawn";
}

}  // namespace
