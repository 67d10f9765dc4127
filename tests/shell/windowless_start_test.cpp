// The window-less start on the installed data set: config.xml, the device
// manager over the simulator, the layout loader and the profile database
// fit together, and hot-plug notices become one report per change.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "device/device_notice.h"
#include "shell/windowless_start.h"
#include "sim/keyboard_simulator.h"
#include "sim/sim_clock.h"
#include "state/shared_state.h"
#include "store/profile_store.h"
#include "support/temp_dir.h"

namespace {

// Sysfs path of a hidraw node, used in every removal and arrival notice of the unplug test, so
// each notice names the same device path.
constexpr const char* kK201Syspath =
    "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/0003:3554:F001.0001/hidraw/hidraw0";

// Builds the simulator, hands it to a HidDeviceManager and keeps a raw pointer to drive plugging
// and firmware; everything ConsoleStatus prints is gathered in m_out.
class WindowlessStart : public testing::Test {
 protected:
  WindowlessStart() {
    // The simulator and, below, the manager run on the same m_clock, so both read one virtual
    // time.
    auto simulator = std::make_unique<KeyboardSimulator>(m_clock);
    // The pointer is taken before the move; after the next line the manager owns the simulator,
    // and m_simulator is valid only while m_manager lives.
    m_simulator = simulator.get();
    m_manager = std::make_unique<HidDeviceManager>(std::move(simulator), m_clock);
  }

  // Everything printed since the last call.
  std::string TakeOutput() {
    std::string text = m_out.str();
    // Emptying the buffer lets each test step check only what that step printed.
    m_out.str({});
    return text;
  }

  // Both folder arguments end in a slash, and the same ConsoleStatus is passed for both reporting
  // roles, so every message lands in m_out.
  void Load() {
    LoadModels(std::string(TERVANE_BIN_DIR) + "/", m_data.path() + "/", m_store,
               {m_config, m_layout, m_state}, *m_manager, m_status, m_status);
  }

  VirtualClock m_clock;
  TempDir m_data;
  // Starts closed; LoadModels opens the configured model's database inside m_data.
  ProfileStore m_store;
  std::ostringstream m_out;
  Configuration m_config;
  SharedState m_state;
  // Built from m_out, m_config and m_state, which are declared above it; members are initialised
  // in declaration order, so moving this line above them would hand it unconstructed objects.
  ConsoleStatus m_status{m_out, m_config, m_state};
  KeyboardLayout m_layout;
  KeyboardSimulator* m_simulator = nullptr;
  std::unique_ptr<HidDeviceManager> m_manager;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(WindowlessStart, ConfiguredModelsAreFoundConnectedAndTheirDatabaseIsCreated) {
  Load();
  ASSERT_EQ(m_manager->GetDeviceFilters().size(), 4u) << "one filter per configured mode";
  // One simulated keyboard per filter, so keyboard index 0 belongs to the first filter, the device
  // type 201 model.
  m_simulator->AddKeyboardsFor(m_manager->GetDeviceFilters());
  // The version is printed byte by byte as major.minor: 0x0203 gives 2 and 03, hence "firmware
  // 2.03" below.
  m_simulator->SetFirmwareVersion(0, 0x0203);
  DeviceConnection connection(*m_manager, m_state, m_status, m_status);
  ScanDevices(connection, *m_manager, m_status);

  const std::string out = TakeOutput();
  for (const char* line : {
           "Configured keyboard model: Tervane K201 (device type 201)\n",
           "Configured keyboard model: Tervane K101 (device type 101)\n",
           "Layout of Tervane K201: 104 keys",
           "Keyboard found: Tervane K201 over USB (connection mode 0)\n",
           "Keyboard found: Tervane K101 over USB (connection mode 0)\n",
           "Connected: Tervane K201 over USB (connection mode 0), firmware 2.03\n",
       }) {
    EXPECT_TRUE(Has(out, line)) << line << "\n---\n" << out;
  }
  // The file name is the model name plus "_data_v1.db" under db/ of the data folder, the same
  // pattern the store test checks with K1.
  const std::string db = m_data.File("db/Tervane K201_data_v1.db");
  EXPECT_TRUE(Has(out, "Profile database: " + db + "\n")) << out;
  EXPECT_TRUE(std::filesystem::exists(db));
  EXPECT_TRUE(m_store.IsOpen());
  EXPECT_FALSE(m_status.TakeRefreshRequest()) << "the start-up scan needs no second one";
}

TEST_F(WindowlessStart, UnplugAndReplugReportOncePerChange) {
  Load();
  m_simulator->AddKeyboardsFor(m_manager->GetDeviceFilters());
  DeviceConnection connection(*m_manager, m_state, m_status, m_status);
  ScanDevices(connection, *m_manager, m_status);
  // Drops the start-up output so the checks below see only what the unplug causes.
  TakeOutput();

  m_simulator->SetPlugged(0, false);
  connection.OnDeviceChange({NoticeKind::kRemoval, NoticePathFromSyspath(kK201Syspath)});
  // The removal notice leads to a refresh request; the test answers it with a rescan, as the
  // program's loop does.
  ASSERT_TRUE(m_status.TakeRefreshRequest());
  ScanDevices(connection, *m_manager, m_status);
  std::string out = TakeOutput();
  EXPECT_TRUE(Has(out, "Unplugged: the keyboard in connection mode 0\n")) << out;
  // The other model is still found, but the connection reports that the unplugged model is
  // missing.
  EXPECT_FALSE(Has(out, "Keyboard found: Tervane K201")) << out;
  EXPECT_TRUE(Has(out, "Keyboard found: Tervane K101")) << out;
  EXPECT_TRUE(Has(out, "Not connected: no Tervane K201 found")) << out;

  // A keyboard arrives as several hidraw nodes, each one a notice and a refresh.
  m_simulator->SetPlugged(0, true);
  // The exact comparison below shows that across all three notices and scans each line is printed
  // once, so notices and scans for a keyboard already back print nothing more.
  for (int node = 0; node < 3; ++node) {
    connection.OnDeviceChange({NoticeKind::kArrival, NoticePathFromSyspath(kK201Syspath)});
    ASSERT_TRUE(m_status.TakeRefreshRequest());
    ScanDevices(connection, *m_manager, m_status);
  }
  out = TakeOutput();
  EXPECT_EQ(out,
            "Plugged in: a Tervane K201\n"
            "Keyboard found: Tervane K201 over USB (connection mode 0)\n"
            "Keyboard found: Tervane K101 over USB (connection mode 0)\n"
            "Connected: Tervane K201 over USB (connection mode 0), firmware 1.06\n");
}

TEST_F(WindowlessStart, UnreadableDatabaseIsKeptAsideAndTheUserIsTold) {
  // 4096 bytes of 'x' are not an SQLite file, placed where the store will look for the model's
  // database.
  const std::string db = m_data.Write("db/Tervane K201_data_v1.db", std::string(4096, 'x'));
  Load();
  const std::string out = TakeOutput();
  ASSERT_FALSE(m_store.SetAsideFile().empty());
  EXPECT_TRUE(Has(out, "The profile database " + db + " could not be read; it was kept as " +
                           m_store.SetAsideFile()))
      << out;
  // The set-aside file holds the original bytes unchanged.
  EXPECT_EQ(TempDir::Read(m_store.SetAsideFile()), std::string(4096, 'x'));
  // The store still ends up open, so the start goes on with a usable database.
  EXPECT_TRUE(m_store.IsOpen());
}

// A start on an installed data set of the test's own: each file that cannot
// be read is named with the reason the reader found, and only a missing
// layout hints at an incomplete install.
TEST_F(WindowlessStart, FilesThatCannotBeReadAreToldWithTheirReason) {
  // A minimal config naming one model, K, of device type 201, whose device_info k selects
  // layouts/k.xml.
  constexpr const char* kK201 =
      "<config><device.info><keyboard name='K' device_type='201' device_info='k'/>"
      "</device.info></config>";
  // lines are substrings the output must contain; absent are substrings it must not contain.
  struct Case {
    const char* what;
    std::string config;  // empty: no config.xml
    std::string layout;  // empty: no layout file
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"no config.xml",
       "",
       "",
       {"config.xml could not be read (no such file): no keyboard can be recognised",
        "No keyboard model of device type 201 is configured"},
       {"Profile database"}},
      {"a config.xml that is not XML",
       "<config><device.info></config>",
       "",
       {"config.xml could not be read (not well-formed XML: start tag never ended at offset 8)"},
       {"Profile database"}},
      {"another root",
       "<settings/>",
       "",
       {"config.xml could not be read (its root element is not config)"},
       {}},
      {"a missing layout",
       kK201,
       "",
       {"layouts/k.xml of K could not be read (no such file): its keys and light modes are "
        "missing (is the layouts folder beside the program complete?)",
        "Profile database: "},
       {}},
      {"a damaged layout",
       kK201,
       "<device.info><menu></device.info>",
       {"layouts/k.xml of K could not be read (not well-formed XML: start tag never ended at "
        "offset 13): its keys and light modes are missing\n"},
       {"is the layouts folder"}},
      {"a layout of another kind",
       kK201,
       "<layout/>",
       {"(its root element is not device.info)"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh program and data folder for each case, so no file carries over; the fixture's store,
    // status and manager do carry over.
    TempDir program;
    TempDir data;
    // An empty string means the file is not written at all, which gives the "no such file" reason.
    if (!c.config.empty()) program.Write("config.xml", c.config);
    if (!c.layout.empty()) program.Write("layouts/k.xml", c.layout);
    // The reported XML offset is the 0-based start of the tag left open: "<config>" is 8
    // characters, so "<device.info>" starts at offset 8; "<device.info>" is 13, so "<menu>" starts
    // at 13.
    LoadModels(program.path() + "/", data.path() + "/", m_store, {m_config, m_layout, m_state},
               *m_manager, m_status, m_status);
    const std::string out = TakeOutput();
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(out, line)) << line << "\n" << out;
    for (const std::string& line : c.absent) EXPECT_FALSE(Has(out, line)) << line << "\n" << out;
    // Whatever fails, no database named with an empty model name appears; the missing-layout case
    // does open one, under the model's own name.
    EXPECT_FALSE(std::filesystem::exists(data.File("db/_data_v1.db")));
  }
}

// Each DatabaseProblem value gets its own parenthesised reason inside one fixed sentence.
TEST(ConsoleStatusDatabase, EachUnusableDatabaseIsToldWithItsCase) {
  // The folder reasons quote this path up to and including db/, with its trailing slash.
  const std::string path = "/home/u/.local/share/T Files/db/K_data_v1.db";
  struct Case {
    DatabaseProblem problem;
    std::string line;
  };
  const Case cases[] = {
      {DatabaseProblem::kNotWritable, "(the file is read-only)"},
      {DatabaseProblem::kOwnedByAnotherUser, "(the file belongs to another user)"},
      {DatabaseProblem::kFolderNotWritable,
       "(its folder /home/u/.local/share/T Files/db/ may not be written)"},
      {DatabaseProblem::kFolderInPlace, "(a folder of that name stands in its place)"},
      {DatabaseProblem::kNoFolder,
       "(its folder /home/u/.local/share/T Files/db/ cannot be made: a file stands in the way)"},
      {DatabaseProblem::kDiskFull, "(the disk is full)"},
      {DatabaseProblem::kLocked, "(another program keeps it locked)"},
      {DatabaseProblem::kUnknown, "(the reason is not known)"},
  };
  Configuration config;
  SharedState state;
  for (const Case& c : cases) {
    std::ostringstream out;
    // A new stream and status per case, so the expected text is the whole output.
    ConsoleStatus status(out, config, state);
    LayoutLoadResult loaded;
    // The report is checked with the model marked as configured.
    loaded.model_configured = true;
    loaded.database_problem = c.problem;
    status.ReportDatabase(loaded, path, "");
    // The full line is "The profile database <path> cannot be used (<reason>): settings cannot be
    // kept" plus a newline.
    EXPECT_EQ(out.str(), "The profile database " + path + " cannot be used " + c.line +
                             ": settings cannot be kept\n");
  }
}

}  // namespace
