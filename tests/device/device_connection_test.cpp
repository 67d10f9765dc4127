// Device refresh, the connection state it leads to, and hot-plug notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "device/device_connection.h"
#include "device/light_protocol.h"
#include "tests/device/recording_host.h"
#include "tests/device/sim_fixture.h"

namespace {

// Each case builds a fresh rig with the same two filters, optionally adds a family 2 keyboard, and
// checks the host calls, the queued jobs and the resulting state after one refresh and apply.
TEST(DeviceConnection, RefreshAndApply) {
  struct Case {
    const char* name;
    int keyboard_mode;  // -1: nothing attached
    std::vector<std::string> calls;
    bool attached;
    std::vector<JobCode> jobs;
    int connection_mode;
  };
  // In both cases the connection mode expected is the value listed last. The attached case takes 0
  // from the 201 filter's mode.
  const Case cases[] = {
      {"family 2 keyboard attached",
       0,
       {"reset status", "present 201", "tabs", "restore", "connected"},
       true,
       {JobCode::kFirmwareCheck, JobCode::kReloadSessions},
       0},
      {"nothing attached", -1, {"reset status", "tabs", "restore", "not connected"}, false, {}, -9},
  };
  for (const Case& c : cases) {
    SimRig rig;
    // Arguments in order: vendor id, product id, product name, device type, connection mode and
    // interface pattern, as the FilterRules test spells them out.
    rig.manager->AddDeviceFilter(kVid, kPid2, "", 201, 0, "0003:00003554:0000F001");
    rig.manager->AddDeviceFilter(kVid, kPid1, "", 101, 0, "0003:00003554:0000F101");
    if (c.keyboard_mode >= 0) {
      rig.sim->AddKeyboard(KeyboardConfig(kPid2));
    }
    RecordingHost host;
    DeviceConnection connection(*rig.manager, host.state, host, host);
    connection.RefreshDevices();
    connection.ApplyConnection();
    EXPECT_EQ(host.calls, c.calls) << c.name;
    EXPECT_EQ(host.state.IsAttached(), c.attached) << c.name;
    // The capability flags must come out the same whether or not a keyboard is attached.
    EXPECT_EQ(host.state.CapabilityFlags(), 71) << c.name;
    EXPECT_EQ(host.jobs, c.jobs) << c.name;
    EXPECT_EQ(host.state.ConnectionMode(), c.connection_mode) << c.name;
    EXPECT_EQ(rig.manager->IsReady(), true) << c.name;
  }
}

// Only a family 1 keyboard remains plugged while the host still selects type 201. The refresh
// presents 101, but no device becomes active.
TEST(DeviceConnection, AKeyboardOfAnotherTypeDoesNotReceiveCommands) {
  SimRig rig;
  rig.AddFamily2();
  const int k101 = rig.AddFamily1();
  // Keyboard 0, the family 2 one, is unplugged, so the family 1 keyboard is the only one
  // enumerated.
  rig.sim->SetPlugged(0, false);
  RecordingHost host;  // device type 201
  DeviceConnection connection(*rig.manager, host.state, host, host);
  connection.RefreshDevices();
  connection.ApplyConnection();
  EXPECT_EQ(host.calls.at(1), "present 101");
  EXPECT_EQ(rig.manager->GetActiveDevice(), -1)
      << "family 2 commands never reach a family 1 keyboard";
  EXPECT_EQ(host.state.ConnectionMode(), -1);

  // Once the host selects 101 and the connection is refreshed and applied again, commands do reach
  // the family 1 keyboard, and its reset count becomes 1.
  host.state.SetDeviceType(101);
  connection.RefreshDevices();
  connection.ApplyConnection();
  LightProtocol light(*rig.manager);
  light.Reset(101, 0);
  EXPECT_EQ(rig.sim->GetState(k101).resets, 1);
}

TEST(DeviceConnection, TheSimulatorPresentsOneKeyboardPerConfiguredModel) {
  SimRig rig;
  // What config.xml gives: a family 2 model with three modes, a family 1 model.
  rig.manager->AddDeviceFilter(kVid, kPid2, "", 201, 0, "0003:00003554:0000F001");
  // The three 201 filters share a model. AddKeyboardsFor adds one keyboard for it with the first
  // mode's ids (F001), plus one for the 101 model, so modes 1 and 2 stay absent and modes present
  // reads {true, false, false, true} in filter order.
  rig.manager->AddDeviceFilter(kVid, 0xF002, "", 201, 1, "0003:00003554:0000F002");
  rig.manager->AddDeviceFilter(kVid, 0xF003, "", 201, 2, "0003:00003554:0000F003");
  rig.manager->AddDeviceFilter(kVid, kPid1, "", 101, 0, "0003:00003554:0000F101");
  rig.sim->AddKeyboardsFor(rig.manager->GetDeviceFilters());
  RecordingHost host;
  DeviceConnection connection(*rig.manager, host.state, host, host);
  connection.RefreshDevices();
  connection.ApplyConnection();
  EXPECT_EQ(connection.GetModesPresent(), (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(host.state.ConnectionMode(), 0);
  LightProtocol light(*rig.manager);
  light.Reset(201, 0);
  // Here keyboard 0 is taken as the 201 model's keyboard and keyboard 1 as the 101 model's.
  EXPECT_EQ(rig.sim->GetState(0).resets, 1) << "the family 2 keyboard answers family 2 commands";
  EXPECT_EQ(rig.sim->GetState(1).resets, 0);
}

TEST(DeviceConnection, ModeOneWithoutAMatchedModeShowsNotConnected) {
  SimRig rig;
  // A mode-1 keyboard is attached but the controller's connected flag is clear
  // (no configured mode was matched): the keyboard is not shown as connected.
  rig.manager->AddDeviceFilter(kVid, kPid2, "", 201, 1, "");
  rig.sim->AddKeyboard(KeyboardConfig(kPid2));
  RecordingHost host;
  DeviceConnection connection(*rig.manager, host.state, host, host);
  connection.RefreshDevices();
  // The connected flag is cleared after the refresh and before the apply, so the apply step sees
  // it clear even though a record exists.
  host.state.SetConnected(false);
  connection.ApplyConnection();
  EXPECT_EQ(host.calls.back(), "not connected");
  EXPECT_TRUE(host.jobs.empty());
}

TEST(DeviceConnection, ADeviceGoneBetweenRefreshAndSendIsHarmless) {
  SimRig rig;
  const int kb = rig.AddFamily2();
  RecordingHost host;
  DeviceConnection connection(*rig.manager, host.state, host, host);
  connection.RefreshDevices();
  connection.ApplyConnection();
  rig.sim->SetPlugged(kb, false);
  LightProtocol light(*rig.manager);
  // The light command's result is not checked. What the test requires is that it returns, and that
  // a following plain send fails and leaves an error text.
  light.SendLightMode(201, 0, LightRow{}, 0, false);
  EXPECT_FALSE(rig.manager->SendReport(MakeOutputReport(0x8B)));
  EXPECT_FALSE(rig.manager->GetLastError().empty());
}

// The path is the upper-cased syspath. When a bus:vendor:product.instance component is found, "
// HID_ID=" follows, with vendor and product padded to eight digits: "0003:3554:F00a.000C" gives
// "HID_ID=0003:00003554:0000F00A". The last two cases lack such a component and are only
// upper-cased.
TEST(DeviceConnection, NoticePathCarriesTheHidId) {
  struct Case {
    const char* syspath;
    const char* path;
  };
  const Case cases[] = {
      {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.3/0003:3554:F00a.000C/hidraw/hidraw5",
       "/SYS/DEVICES/PCI0000:00/0000:00:14.0/USB1/1-2/1-2:1.3/0003:3554:F00A.000C/HIDRAW/HIDRAW5"
       " HID_ID=0003:00003554:0000F00A"},
      {"/sys/devices/virtual/misc/uhid/0005:046D:B342.0002/hidraw/hidraw1",
       "/SYS/DEVICES/VIRTUAL/MISC/UHID/0005:046D:B342.0002/HIDRAW/HIDRAW1 "
       "HID_ID=0005:0000046D:0000B342"},
      {"/sys/devices/virtual/misc/hidraw", "/SYS/DEVICES/VIRTUAL/MISC/HIDRAW"},
      {"/sys/x/0003:3554:F00", "/SYS/X/0003:3554:F00"},
  };
  for (const Case& c : cases) EXPECT_EQ(NoticePathFromSyspath(c.syspath), c.path);
}

TEST(DeviceConnection, Notices) {
  SimRig rig;
  rig.AddFamily2();
  rig.manager->AddDeviceFilter(kVid, kPid1, "", 101, 0, "0003:00003554:0000F101");
  RecordingHost host;
  DeviceConnection connection(*rig.manager, host.state, host, host);
  connection.RefreshDevices();  // the 201 keyboard is present, the 101 is not
  host.calls.clear();

  const std::string other = NoticePathFromSyspath(
      "/sys/devices/pci0000:00/usb1/1-1/1-1:1.0/0003:046D:C52B.0001/hidraw/hidraw3");
  const std::string hid201 =
      NoticePathFromSyspath("/sys/devices/virtual/misc/uhid/0003:3554:F001.0004/hidraw/hidraw0");
  const std::string hid101 =
      NoticePathFromSyspath("/sys/devices/virtual/misc/uhid/0003:3554:f101.0005/hidraw/hidraw1");
  const std::string bt201 =
      NoticePathFromSyspath("/sys/devices/virtual/misc/uhid/0005:3554:F001.0006/hidraw/hidraw2");
  // The Bluetooth LE HID service id is appended to a path that otherwise matches the 201 mode, and
  // the case expects the notice to be ignored anyway.
  const std::string ble = hid201 + " {00001812-0000-1000-8000-00805f9b34fb}";
  // Each case starts from this notice; one that names no configured mode leaves it.
  const SharedState::Notice untouched{NoticeKind::kArrival, -1};
  struct Case {
    const char* name;
    NoticeKind kind;
    std::string path;
    std::vector<JobCode> jobs;
    SharedState::Notice notice;
  };
  // The cases run in order on one connection. The last removal finds nothing only because the case
  // before it removed mode 0.
  const Case cases[] = {
      {"arrival of a configured device",
       NoticeKind::kArrival,
       hid201,
       {JobCode::kDeviceArrival},
       {NoticeKind::kArrival, 201}},
      {"lower-case hex digits in the syspath",
       NoticeKind::kArrival,
       hid101,
       {JobCode::kDeviceArrival},
       {NoticeKind::kArrival, 101}},
      {"an unknown device", NoticeKind::kArrival, other, {}, untouched},
      {"the Bluetooth LE HID service, whatever else matches",
       NoticeKind::kArrival,
       ble,
       {},
       untouched},
      {"a Bluetooth bus device", NoticeKind::kArrival, bt201, {}, untouched},
      {"removal of a mode not present", NoticeKind::kRemoval, hid101, {}, untouched},
      {"removal of a present mode",
       NoticeKind::kRemoval,
       hid201,
       {JobCode::kDeviceRemoval},
       {NoticeKind::kRemoval, 0}},
      {"a second removal finds it absent", NoticeKind::kRemoval, hid201, {}, untouched},
  };
  for (const Case& c : cases) {
    host.calls.clear();
    host.jobs.clear();
    // Resetting the last notice before each case lets cases that should leave it alone be checked
    // against untouched.
    host.state.SetLastNotice(untouched);
    // OnDeviceChange must return true exactly for the cases that queue an arrival job.
    const bool arrival = c.jobs == std::vector<JobCode>{JobCode::kDeviceArrival};
    EXPECT_EQ(connection.OnDeviceChange({c.kind, c.path}), arrival)
        << c.name << ": an arrival is what asks for the keyboard's state again";
    EXPECT_EQ(host.jobs, c.jobs) << c.name;
    EXPECT_EQ(host.state.LastNotice(), c.notice) << c.name;
    // Notices never call the host directly; they only queue jobs and record the notice.
    EXPECT_TRUE(host.calls.empty()) << c.name;
  }
}

// Refreshes run on the worker while removal notices arrive on the main loop:
// every removal reported must follow a refresh that found the keyboard, and
// the state left behind must still report one removal exactly once.
TEST(DeviceConnection, RefreshesAndNoticesFromTwoThreads) {
  SimRig rig;
  rig.AddFamily2();
  RecordingHost host;
  DeviceConnection connection(*rig.manager, host.state, host, host);
  // The removal names the 201 keyboard through the HID_ID in a uhid-style syspath, the same form
  // used in the Notices test.
  const DeviceNotice removal{
      NoticeKind::kRemoval,
      NoticePathFromSyspath("/sys/devices/virtual/misc/uhid/0003:3554:F001.0004/hidraw/hidraw0")};
  constexpr int kRefreshes = 200;
  std::atomic<bool> refreshing{true};
  std::thread worker([&] {
    for (int i = 0; i < kRefreshes; ++i) connection.RefreshDevices();
    refreshing = false;
  });
  // While the worker refreshes, the main thread keeps sending removals. At no point may more than
  // one mode entry be present.
  while (refreshing) {
    connection.OnDeviceChange(removal);
    EXPECT_LE(connection.GetModesPresent().size(), 1u);
  }
  worker.join();
  // Each removal job needs a refresh that found the keyboard, so there can never be more removal
  // jobs than refreshes.
  EXPECT_LE(std::count(host.jobs.begin(), host.jobs.end(), JobCode::kDeviceRemoval), kRefreshes);

  // One last refresh finds the keyboard again. Of the two removals that follow, only the first may
  // queue a job.
  connection.RefreshDevices();
  host.jobs.clear();
  connection.OnDeviceChange(removal);
  connection.OnDeviceChange(removal);
  EXPECT_EQ(host.jobs, std::vector<JobCode>{JobCode::kDeviceRemoval});
}

}  // namespace
