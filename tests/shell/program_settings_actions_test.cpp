// The settings page's actions on real stores in a private home: the settings file, the desktop's
// autostart entry, and the profile database of the current model, which restoring the factory
// settings makes anew. A store that cannot be written refuses the change and says so.
#include "shell/program_settings_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "QorUI/manager.h"
#include "keys/layout_view.h"
#include "keys/profile_session.h"
#include "language/current_language.h"
#include "lighting/light_row_rules.h"
#include "lighting/lighting_engines.h"
#include "lighting/lighting_session.h"
#include "macros/macro_library.h"
#include "page/page_dialogs.h"
#include "platform/autostart.h"
#include "platform/settings_file.h"
#include "shell/configuration.h"
#include "shell/main_window/ui_thread.h"
#include "shell/model_loader.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "support/memory_settings.h"
#include "support/page_fakes.h"
#include "support/temp_dir.h"
#include "tests/device/sim_fixture.h"
#include "tests/shell/fake_environment.h"
#include "tests/store/store_fixture.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "update/update_state.h"
#include "vkeyboard/key_filter.h"

namespace {

// Stands in for the main window. Every message box answers OK, and each text passed to
// ShowMessageText is kept in told so a test can check what the user would have read. It has no
// keyboard pictures.
class NoWindow final : public LayoutView, public PageDialogs {
 public:
  void SetTabItemVisible(TabItem, bool) override {}
  void SetFirmwareButtonVisible(bool) override {}
  KeyboardPicture* Picture(PicturePage) override { return nullptr; }
  int ShowMessageBox(int, int, int) override { return kMessageBoxResultOk; }
  int ShowMessageText(const std::string& text, const std::string&, int) override {
    told.push_back(text);
    return kMessageBoxResultOk;
  }
  void OpenWaitDialog() override {}
  std::vector<std::string> told;
};

// Each test gets a private home from TempDir, with the config and data folders inside it. LANG is
// set to Chinese, which restoring the factory settings takes as the language. Members are built in
// the order they are declared, so each one is made after the members it is given.
class ProgramSettingsActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_env = FakeEnvironment({{"HOME", m_home.path()},
                             {"XDG_CONFIG_HOME", m_home.File("config")},
                             {"XDG_DATA_HOME", m_home.File("data")},
                             {"LANG", "zh_CN.UTF-8"}});
    LoadDeviceName(GetModuleDirectory());
    // Two models are listed, each with its number and layout file name, and device type 201 makes
    // K201 the current model.
    m_config.models = {{"Tervane K201", 201, "tervane_k201"},
                       {"Tervane K101", 101, "tervane_k101"}};
    m_state.SetDeviceType(201);
    SetCurrentLanguage(kLanguageEnglish);
  }
  // The key filter is stopped and the store closed before the members are destroyed. The
  // process-wide language is put back to English because some tests change it.
  void TearDown() override {
    m_filter.StopAndClear();
    m_store.Close();
    SetCurrentLanguage(kLanguageEnglish);
  }
  // The actions on the settings file and autostart entry at these paths.
  ProgramSettingsActions Actions(const std::string& settings_path,
                                 const std::string& autostart_path) {
    // Each call replaces the settings file, the settings and the autostart objects the returned
    // actions are built on. The program path holds a blank, a quote, a $ and a %, so the quoting
    // of the Exec line is exercised.
    m_file = std::make_unique<SettingsFile>(settings_path);
    m_settings = std::make_unique<Settings>(*m_file);
    m_autostart =
        std::make_unique<Autostart>(autostart_path, "Tervane", "/opt/my tervane/tervane\"$x%");
    return ProgramSettingsActions({*m_settings, settings_path, *m_autostart, nullptr, m_profiles,
                                   m_lighting, m_macros, m_models, m_updates, m_env});
  }
  ProgramSettingsActions UserActions() {
    return Actions(GetSettingsFilePath(m_env), GetAutostartEntryPath(m_env));
  }
  // The K201 database lies in Tervane Files/db under the data home and is named from the model
  // name.
  std::string DatabasePath() const {
    return m_home.File("data/Tervane Files/db/Tervane K201_data_v1.db");
  }

  TempDir m_home;
  Environment m_env;
  SharedState m_state;
  Configuration m_config;
  KeyboardLayout m_layout;
  UpdateState m_updates;
  ProfileStore m_store;
  NoWindow m_window;
  ModelLoader m_models{{m_store, m_window, m_state, m_config, m_layout, m_updates, m_window},
                       GetModuleDirectory(),
                       m_home.File("data/Tervane Files/")};
  VirtualKeyboardRig m_virtual;
  // The unique_ptr in m_filter owns the source, and this raw pointer is kept so the test can drive
  // it. It is declared before m_filter, so it is set before m_filter is built.
  ScriptedKeySource* m_source = new ScriptedKeySource;
  KeyFilter m_filter{std::unique_ptr<KeyEventSource>(m_source), m_virtual.vhidev};
  std::unique_ptr<SettingsFile> m_file;
  std::unique_ptr<Settings> m_settings;
  std::unique_ptr<Autostart> m_autostart;
  MemorySettings m_memory;
  Settings m_lighting_settings{m_memory};
  RecordingJobs m_jobs;
  SimRig m_sim;
  LightProtocol m_light{*m_sim.manager};
  UiThread m_ui;
  LightingEngines m_engines{
      m_state, m_layout, m_light, m_ui, {nullptr, [] { return nullptr; }, nullptr, false}};
  ProfileSession m_profiles{{m_store, m_state, m_filter, m_jobs}};
  LightingSession m_lighting{
      {m_store, m_state, m_layout, m_light, m_jobs, m_engines, m_lighting_settings}};
  MacroLibrary m_macros{m_store, m_profiles};
};

// SetLanguage switches the current language and also writes it to the settings file. The autostart
// entry goes to autostart/Tervane.desktop under the config home. Turning autostart off deletes the
// file, and turning it off again when the entry is already gone still succeeds.
TEST_F(ProgramSettingsActionsTest, LanguageAndAutostartGoToTheUsersFiles) {
  ProgramSettingsActions actions = UserActions();
  ASSERT_TRUE(actions.SetLanguage(kLanguageChinese));
  EXPECT_EQ(CurrentLanguage(), kLanguageChinese);
  EXPECT_EQ(m_settings->ReadLanguageSetting(), kLanguageChinese);

  const std::string entry = m_home.File("config/autostart/Tervane.desktop");
  EXPECT_EQ(actions.AutostartPath(), entry);
  ASSERT_TRUE(actions.SetAutostart(true));
  EXPECT_TRUE(actions.IsAutostartEnabled());
  const std::string text = TempDir::Read(entry);
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Tervane\n"), std::string::npos);
  // Quoted for the Exec rules: the space kept inside quotes, ", $ escaped, % doubled.
  EXPECT_NE(text.find("Exec=\"/opt/my tervane/tervane\\\\\"\\\\$x%%\"\n"), std::string::npos)
      << text;
  ASSERT_TRUE(actions.SetAutostart(false));
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_TRUE(actions.SetAutostart(false)) << "already off";
}

TEST_F(ProgramSettingsActionsTest, StoresThatCannotBeWrittenRefuseTheChange) {
  // A file where the folders should be: writing fails, even for root.
  m_home.Write("blocked", "");
  ProgramSettingsActions actions =
      Actions(m_home.File("blocked/settings.ini"), m_home.File("blocked/autostart/T.desktop"));
  EXPECT_FALSE(actions.SetLanguage(kLanguageChinese));
  EXPECT_EQ(CurrentLanguage(), kLanguageEnglish) << "nothing changes";
  EXPECT_FALSE(actions.SetAutostart(true));
  EXPECT_FALSE(actions.IsAutostartEnabled());
  EXPECT_FALSE(actions.RestoreFactorySettings());

  // A settings file the user made read-only, in a folder that may be written: once replaced
  // with its permissions kept, now refused.
  const std::string stored = "[settings]\nLCID=1033\n";
  // A read-only settings file sits in a writable folder. SetLanguage must refuse rather than
  // replace it, leaving the language English and the file's bytes as they were.
  const std::string read_only = m_home.Write("config/Tervane/settings.ini", stored);
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  ProgramSettingsActions user = UserActions();
  // The language is set again so the check below starts from English.
  SetCurrentLanguage(kLanguageEnglish);
  EXPECT_FALSE(user.SetLanguage(kLanguageChinese));
  EXPECT_EQ(CurrentLanguage(), kLanguageEnglish);
  EXPECT_EQ(TempDir::Read(read_only), stored);
}

// Saving an assignment makes the filter take key 0x3B. The reset must empty the stored assignments
// of the current profile and make the filter let the key go.
TEST_F(ProgramSettingsActionsTest, ResetKeyAssignmentsEmptiesTheProfileAndTheFilter) {
  ProgramSettingsActions actions = UserActions();
  ASSERT_TRUE(m_models.Load(201).database_open);
  ASSERT_EQ(m_profiles.Reload(), ProfileSession::Result::kDone);
  KeyAssignmentRow row = Assign(0x3B, 2, 0x05);
  ASSERT_EQ(m_profiles.SaveAssignment(row), ProfileSession::Result::kDone);
  ASSERT_TRUE(m_filter.Lookup(0x3B));

  EXPECT_TRUE(actions.ResetKeyAssignments());
  std::vector<KeyAssignmentRow> rows;
  m_store.GetKeyAssignments(m_profiles.Current(), 0, rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(m_filter.Lookup(0x3B)) << "the filter takes the key no more";
}

// The custom slot has one owner: after a reset of the key assignments the page, the keyboard and
// what painting stores all take the first slot, also when the lighting is read again later.
TEST_F(ProgramSettingsActionsTest, ResetKeyAssignmentsTakesTheCustomSlotBackToTheFirstEverywhere) {
  // Records the change bits of each notice the lighting session sends.
  struct Listener final : LightingSession::Listener {
    void OnLightingChanged(unsigned changes) override { told.push_back(changes); }
    std::vector<unsigned> told;
  } listener;
  ProgramSettingsActions actions = UserActions();
  // A simulated family-1 keyboard is connected as model 101, custom mode 8 is chosen and slot 2
  // selected. The keyboard is confirmed to show slot 2 before the reset.
  const int keyboard = m_sim.AddFamily1();
  m_sim.Connect(101);
  ASSERT_TRUE(m_models.Load(101).database_open);
  ASSERT_EQ(m_profiles.Reload(), ProfileSession::Result::kDone);
  ASSERT_EQ(m_lighting.Reload(), LightingSession::Result::kDone);
  constexpr int kCustom = 8;
  ASSERT_EQ(m_lighting.ChooseMode(kCustom), LightingSession::Result::kDone);
  ASSERT_TRUE(m_lighting.Mask() & lighting::kMaskCustom);
  ASSERT_EQ(m_lighting.SelectSlot(2), LightingSession::Result::kDone);
  ASSERT_EQ(m_sim.sim->GetState(keyboard).custom_slot, 2);
  m_lighting.AddListener(listener);

  EXPECT_TRUE(actions.ResetKeyAssignments());
  m_lighting.RemoveListener(listener);
  EXPECT_EQ(m_lighting.Slot(), 0);
  EXPECT_EQ(m_sim.sim->GetState(keyboard).custom_slot, 0) << "the keyboard shows the first slot";
  // The reset must send one notice with both kSlot and kKeyLights set, not one notice per change.
  EXPECT_EQ(listener.told,
            std::vector<unsigned>{LightingSession::kSlot | LightingSession::kKeyLights})
      << "the views are told once";
  // Painting after the reset must land in kCustomLightSet, the first slot's set, and must stay
  // there after a reload. The set two further on stays empty.
  ASSERT_EQ(m_lighting.SaveKeyLights({{0x04, 0x0000FF}}), LightingSession::Result::kDone);
  ASSERT_EQ(m_lighting.Reload(), LightingSession::Result::kDone);
  EXPECT_EQ(m_lighting.Slot(), 0) << "a reload keeps the first slot";
  std::vector<KeyLightRow> first;
  m_store.GetKeyLights(ProfileStore::kCustomLightSet, first);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].key_code, 0x04);
  std::vector<KeyLightRow> third;
  EXPECT_EQ(m_store.GetKeyLights(ProfileStore::kCustomLightSet + 2, third), 0);
}

// Before the restore, the store holds an assignment in profile 1, exit_mode is 2, autostart is on
// and profile 2 is chosen. The restore must undo all of it: exit_mode goes to 0, the language
// follows LANG, autostart is off and profile 1 is current. The database at the same path is new,
// with no rows in t_key_macro_data and three default profiles, which the session also shows.
// Nothing is told to the user.
TEST_F(ProgramSettingsActionsTest, RestoringMakesTheCurrentModelsDatabaseAnewAndForgetsChoices) {
  ProgramSettingsActions actions = UserActions();
  ASSERT_TRUE(m_models.Load(201).database_open);
  ASSERT_TRUE(AddDefaultProfiles(m_store));
  KeyAssignmentRow row = Assign(0x3B, 2, 0x05);
  row.profile = 1;
  ASSERT_GT(m_store.SaveKeyAssignment(row), 0);
  ASSERT_TRUE(m_settings->WriteSettingString("exit_mode", "2"));
  ASSERT_TRUE(actions.SetAutostart(true));
  ASSERT_EQ(m_profiles.Reload(), ProfileSession::Result::kDone);
  ASSERT_EQ(m_profiles.Choose(2), ProfileSession::Result::kDone);

  ASSERT_TRUE(actions.RestoreFactorySettings());
  EXPECT_EQ(m_settings->ReadSettingInt("exit_mode"), 0) << "the next close asks again";
  EXPECT_EQ(m_settings->ReadLanguageSetting(), kLanguageChinese) << "the locale's language";
  EXPECT_EQ(CurrentLanguage(), kLanguageChinese);
  EXPECT_FALSE(actions.IsAutostartEnabled());
  EXPECT_EQ(m_state.CurrentProfile(), 1);
  ASSERT_TRUE(m_store.IsOpen());
  EXPECT_EQ(m_store.DatabasePath(), DatabasePath());
  EXPECT_EQ(QueryOne(DatabasePath(), "SELECT COUNT(*) FROM t_key_macro_data"), "0");
  EXPECT_EQ(QueryOne(DatabasePath(), "SELECT COUNT(*) FROM t_profile_data"), "3")
      << "the defaults of a new database";
  EXPECT_EQ(m_profiles.Profiles().size(), 3u) << "the session shows the new database";
  EXPECT_TRUE(m_window.told.empty());
}

TEST_F(ProgramSettingsActionsTest, ADatabaseSetAsideIsToldWithWhereItWasKept) {
  // A file that is not a database sits where the K201 database belongs. Loading still opens a
  // database and sets the file aside under a name holding ".unreadable-". The user is told exactly
  // once, with that name in the text.
  std::filesystem::create_directories(std::filesystem::path(DatabasePath()).parent_path());
  m_home.Write("data/Tervane Files/db/Tervane K201_data_v1.db", "this is not a database");
  const LayoutLoadResult loaded = m_models.Load(201);
  EXPECT_TRUE(loaded.database_open);
  ASSERT_EQ(m_window.told.size(), 1u);
  EXPECT_NE(m_window.told[0].find(m_store.SetAsideFile()), std::string::npos) << m_window.told[0];
  EXPECT_NE(m_store.SetAsideFile().find(".unreadable-"), std::string::npos);
}

}  // namespace
