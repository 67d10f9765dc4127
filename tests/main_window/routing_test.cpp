// The routing table in its order, and the frame's own actions behind it.
#include "main_window_fixture.h"

#include "shell/main_window/frame_ids.h"
#include "shell/main_window/routing_table.h"

namespace {

// Turns a Route into a readable name, so a failed EXPECT_STREQ prints both route names instead of
// enum values. A value outside the switch gives "?".
const char* Name(Route route) {
  switch (route) {
    case Route::kNone:
      return "none";
    case Route::kTabChange:
      return "tab change";
    case Route::kHomePage:
      return "home page";
    case Route::kKeyPage:
      return "key page";
    case Route::kLightPage:
      return "lighting page";
    case Route::kMacroPage:
      return "macro page";
    case Route::kSettingsPage:
      return "settings page";
    case Route::kClose:
      return "close";
    case Route::kMinimise:
      return "minimise";
    case Route::kWebSite:
      return "web site";
    case Route::kStore:
      return "store";
  }
  return "?";
}

// Each case gives a control id, a notification code and the route FindRoute must return for them.
// Pairs such as {49, 2} and {49, 9}, or {41, 2} and {41, 1}, check that a rule matches only its
// own code. The 1825 cases show that this code reaches a page even from ids like 41 and 300, while
// ids 72 and 207 keep their own pages.
TEST(RoutingTable, SendsEachNotificationWhereItsRuleSays) {
  struct Case {
    UINT id;
    UINT code;
    Route route;
  };
  const Case cases[] = {
      // The frame's own: the strip's selection and the home page's device list.
      {49, 2, Route::kTabChange},
      {49, 9, Route::kNone},
      {56, 1, Route::kHomePage},
      {56, 2, Route::kNone},
      // Every type of these controls.
      {66, 1, Route::kKeyPage},
      {66, 29, Route::kKeyPage},
      {67, 5, Route::kKeyPage},
      {69, 2, Route::kKeyPage},
      {72, 27, Route::kLightPage},
      {123, 8, Route::kLightPage},
      {125, 2, Route::kLightPage},
      {207, 5, Route::kMacroPage},
      {71, 8, Route::kLightPage},
      {213, 1, Route::kMacroPage},
      // One type only.
      {116, 27, Route::kLightPage},
      {116, 2, Route::kNone},
      {223, 29, Route::kMacroPage},
      {223, 2, Route::kNone},
      {242, 29, Route::kMacroPage},
      {242, 2, Route::kNone},
      // The key menu from any control, after the controls tested before it.
      {300, 1825, Route::kKeyPage},
      {41, 1825, Route::kKeyPage},
      {72, 1825, Route::kLightPage},
      {207, 1825, Route::kMacroPage},
      // Clicks only.
      {41, 2, Route::kClose},
      {41, 1, Route::kNone},
      {42, 2, Route::kMinimise},
      {44, 2, Route::kWebSite},
      {45, 2, Route::kStore},
      {60, 2, Route::kKeyPage},
      {64, 2, Route::kKeyPage},
      {60, 1, Route::kNone},
      {75, 2, Route::kLightPage},
      {76, 2, Route::kNone},
      // The up/down radios store a direction like the left/right pair.
      {81, 2, Route::kLightPage},
      {82, 2, Route::kLightPage},
      {83, 2, Route::kNone},
      {92, 2, Route::kNone},
      {110, 2, Route::kLightPage},
      {114, 2, Route::kNone},
      {135, 2, Route::kNone},
      {144, 2, Route::kLightPage},
      {149, 2, Route::kNone},
      {156, 2, Route::kLightPage},
      {204, 2, Route::kLightPage},
      {205, 2, Route::kNone},
      {212, 2, Route::kMacroPage},
      {216, 2, Route::kMacroPage},
      {228, 29, Route::kMacroPage},
      {228, 2, Route::kNone},
      {224, 2, Route::kNone},
      // The dead buttons the window no longer makes take no route.
      {243, 2, Route::kNone},
      {111, 2, Route::kNone},
      {234, 2, Route::kNone},
      {246, 2, Route::kSettingsPage},
      {251, 2, Route::kSettingsPage},
      {252, 2, Route::kNone},
      {234, 1, Route::kNone},
  };
  // Comparing names makes a failure print both routes, together with the control id and code.
  for (const Case& c : cases) {
    EXPECT_STREQ(Name(FindRoute(c.id, c.code)), Name(c.route))
        << "control " << c.id << " type " << c.code;
  }
}

// FindWindowMessageRoute maps whole window messages rather than control notifications. Here 1825
// and 1826 go to the key page, 1827 and WM_INPUT go to the macro page, and WM_TIMER and 1092 take
// no route.
TEST(RoutingTable, SendsThePagesWindowMessagesToTheirPages) {
  struct Case {
    UINT message;
    Route route;
  };
  const Case cases[] = {
      {1825, Route::kKeyPage},       {1826, Route::kKeyPage},  {1827, Route::kMacroPage},
      {WM_INPUT, Route::kMacroPage}, {WM_TIMER, Route::kNone}, {1092, Route::kNone},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(Name(FindWindowMessageRoute(c.message)), Name(c.route)) << c.message;
}

// Reuses the main window fixture unchanged, under a name of its own.
class FrameActionsTest : public MainWindowTest {};

// The close click only counts a request in `m_program`, and the window stays open for the later
// clicks. The web-site click opens the configured URL. OnMessage returns 1 for the handled store
// notification and 0 for id 252, which has no route. Minimise leaves the window iconic.
TEST_F(FrameActionsTest, ButtonsReachTheProgramAndTheWindow) {
  Open();
  m_host->Click(Hwnd(), Control(kCtrlClose)->GetRect().CenterPoint());
  EXPECT_EQ(m_program.close_requests, 1);

  m_host->Click(Hwnd(), Control(kCtrlWebSite)->GetRect().CenterPoint());
  EXPECT_EQ(m_program.opened, std::vector<std::string>{m_config.product.website_url});
  EXPECT_EQ(m_dlg->OnMessage(kCtrlStore, kNotifyClicked, 0, 0), 1);
  EXPECT_EQ(m_program.opened.back(), m_config.product.store_url);

  EXPECT_EQ(m_dlg->OnMessage(252, kNotifyClicked, 0, 0), 0);

  m_host->Click(Hwnd(), Control(kCtrlMinimise)->GetRect().CenterPoint());
  EXPECT_TRUE(Window().IsIconic());
}

// With an empty website URL, the same click opens nothing.
TEST_F(FrameActionsTest, AnEmptyLinkOpensNothing) {
  Open();
  ProductStrings product = m_config.product;
  product.website_url.clear();
  m_dlg->SetProductStrings(product);
  m_host->Click(Hwnd(), Control(kCtrlWebSite)->GetRect().CenterPoint());
  EXPECT_TRUE(m_program.opened.empty());
}

}  // namespace
