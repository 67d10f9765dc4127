// Enumeration rules, device choice and the transfers of the device manager,
// against the simulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "device/hid_device_manager.h"
#include "device/key_commands.h"
#include "tests/device/sim_fixture.h"

namespace {

// The empty interface list gives the default four interfaces. The test checks that only the vendor
// interface becomes a record and that interface 3 is kept as the auxiliary one.
TEST(HidDeviceManager, KeepsOnlyTheVendorCollectionAndTakesInterface3AsAuxiliary) {
  SimRig rig;
  rig.AddFamily2();
  rig.Connect(201);
  std::vector<HidDeviceRecord> devices;
  ASSERT_TRUE(rig.manager->GetDevices(devices));
  // The boot keyboard and the usage-2 vendor collection are left out; interface 3
  // becomes the auxiliary interface, never a record.
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].path, "sim:0:0");
  EXPECT_EQ(devices[0].device_type, 201);
  EXPECT_TRUE(devices[0].mode0);
  EXPECT_TRUE(rig.manager->HasAuxInterface());
  EXPECT_EQ(rig.manager->GetActiveDevice(), 0);
}

// Each case adds one keyboard with kPid2 and a set of filters, and checks how many records result
// and which filter's device type and mode they carry.
TEST(HidDeviceManager, FilterRules) {
  struct Case {
    const char* name;
    std::vector<DeviceFilter> filters;
    int records;
    int device_type;
    int mode;
  };
  // In the last case the unnamed later filter lets the keyboard in, but the first filter with the
  // same ids supplies type 202 and mode 2.
  const Case cases[] = {
      {"a filter naming a product accepts nothing", {{kVid, kPid2, "K201", 201, 0, ""}}, 0, 0, 0},
      {"other ids accept nothing", {{kVid, 0x1234, "", 201, 0, ""}}, 0, 0, 0},
      {"the first of two filters with the same ids decides",
       {{kVid, kPid2, "", 201, 1, ""}, {kVid, kPid2, "", 205, 2, ""}},
       1,
       201,
       1},
      {"a later unnamed filter accepts, the first still decides",
       {{kVid, kPid2, "Named", 202, 2, ""}, {kVid, kPid2, "", 201, 0, ""}},
       1,
       202,
       2},
  };
  for (const Case& c : cases) {
    SimRig rig;
    rig.sim->AddKeyboard(KeyboardConfig(kPid2));
    for (const DeviceFilter& f : c.filters) {
      rig.manager->AddDeviceFilter(f.vendor_id, f.product_id, f.product_name, f.device_type,
                                   f.connection_mode, f.interface_pattern);
    }
    rig.Connect(0);
    std::vector<HidDeviceRecord> devices;
    rig.manager->GetDevices(devices);
    ASSERT_EQ(static_cast<int>(devices.size()), c.records) << c.name;
    if (c.records == 0) continue;
    EXPECT_EQ(devices[0].device_type, c.device_type) << c.name;
    EXPECT_EQ(devices[0].connection_mode, c.mode) << c.name;
  }
}

// Two keyboards are matched by filters with modes 2 and 1. The reported connection mode is 2, yet
// commands go to keyboard 1, the F001 keyboard matched by the mode-1 filter, which the log
// confirms.
TEST(HidDeviceManager, ModeTwoIsReportedWhileCommandsGoToTheModeOneRecord) {
  SimRig rig;
  rig.manager->AddDeviceFilter(kVid, 0xF002, "", 201, 2, "");
  rig.manager->AddDeviceFilter(kVid, 0xF001, "", 201, 1, "");
  rig.sim->AddKeyboard(KeyboardConfig(0xF002));
  rig.sim->AddKeyboard(KeyboardConfig(0xF001));
  rig.Connect(201);
  EXPECT_EQ(rig.manager->GetConnectionMode(), 2);
  EXPECT_EQ(rig.manager->GetActiveDevice(), 1);
  EXPECT_TRUE(rig.manager->SendReport(MakeOutputReport(0x88)));
  ASSERT_EQ(rig.sim->GetLog().size(), 1u);
  EXPECT_EQ(rig.sim->GetLog()[0].keyboard, 1);
}

TEST(HidDeviceManager, TheStreamGoesToTheActiveKeyboardsInterface3) {
  SimRig rig;
  rig.AddFamily2();
  const int k101 = rig.AddFamily1();
  for (int type : {101, 201}) {
    rig.Connect(type);
    ASSERT_TRUE(rig.manager->SendAuxReport(MakeOutputReport(0xF1)));
    const SimReport sent = rig.sim->GetLog().at(0);
    EXPECT_EQ(sent.keyboard == k101, type == 101) << type;
    EXPECT_EQ(sent.interface_number, kAuxInterfaceNumber);
  }
}

// Stream frames only ever reach the active keyboard's own interface 3, also
// when another keyboard (of the same model or another) has one open.
TEST(HidDeviceManager, TheStreamNeverGoesToAnotherKeyboard) {
  // vendor_only has only interface 0. stream_only has only interface 3, which gives that keyboard
  // no record of its own.
  const std::vector<SimInterface> vendor_only = {{kVendorUsagePage, kVendorUsage, 0}};
  const std::vector<SimInterface> stream_only = {
      {kVendorUsagePage, kVendorUsage, kAuxInterfaceNumber}};
  struct Case {
    const char* name;
    int second_pid;
    std::vector<SimInterface> first;
    std::vector<SimInterface> second;
    int selected_type;
    int receiver;  // keyboard whose interface 3 gets the frame, -1 when none
  };
  // Second case: the first keyboard has only interface 3 and so no record, which makes the default
  // second keyboard active; the frame must go to that keyboard's own interface 3. Third case: only
  // the 101 keyboard has interface 3 while 201 is active, so nothing is sent.
  const Case cases[] = {
      {"same model, the active one has no interface 3", kPid2, vendor_only, {}, 201, -1},
      {"same model, the other one's interface 3 is found first", kPid2, stream_only, {}, 201, 1},
      {"other model has the only interface 3", kPid1, vendor_only, {}, 201, -1},
      {"no keyboard of the selected type", kPid1, {}, {}, 205, -1},
  };
  for (const Case& c : cases) {
    SimRig rig;
    rig.manager->AddDeviceFilter(kVid, kPid2, "", 201, 0, "");
    rig.manager->AddDeviceFilter(kVid, kPid1, "", 101, 0, "");
    SimKeyboardConfig first = KeyboardConfig(kPid2);
    first.interfaces = c.first;
    SimKeyboardConfig second = KeyboardConfig(c.second_pid);
    second.interfaces = c.second;
    rig.sim->AddKeyboard(first);
    rig.sim->AddKeyboard(second);
    rig.Connect(c.selected_type);
    // The send reports success exactly when some keyboard is meant to receive the frame.
    EXPECT_EQ(rig.manager->SendAuxReport(MakeOutputReport(0xF1)), c.receiver >= 0) << c.name;
    const std::vector<SimReport> log = rig.sim->GetLog();
    if (c.receiver < 0) {
      EXPECT_TRUE(log.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(log[0].keyboard, c.receiver) << c.name;
    EXPECT_EQ(log[0].interface_number, kAuxInterfaceNumber) << c.name;
  }
}

TEST(HidDeviceManager, NothingIsSentWhileNotReadyOrWithoutDevice) {
  SimRig rig;
  rig.AddFamily2();
  rig.Connect(201);
  // While the manager is not ready, each of these sends and reads fails without any transfer and
  // without a pause, which the virtual clock still at 0 confirms.
  rig.manager->SetReady(false);
  SlotTable table{};
  std::uint16_t version = 0;
  EXPECT_FALSE(rig.manager->SendReport(MakeOutputReport(0x88)));
  EXPECT_FALSE(rig.manager->SendAuxReport(MakeOutputReport(0xF1)));
  EXPECT_FALSE(rig.manager->SendLongReport(LongPayload{}));
  EXPECT_FALSE(rig.manager->SendFeatureNow(MakeFeatureReport(0xF7)));
  EXPECT_FALSE(rig.manager->ReadSlotTable(MakeFeatureReport(0xFB), table));
  EXPECT_FALSE(rig.manager->ReadFirmwareVersion(version));
  EXPECT_TRUE(rig.sim->GetLog().empty());
  EXPECT_EQ(rig.clock.Now().count(), 0) << "no pause is taken either";

  // A selected type with no record: no active device.
  rig.manager->SetReady(true);
  // Type 101 has no record here, so after forgetting the active device none is chosen and sends
  // fail.
  rig.manager->SetSelectedDeviceType(101);
  rig.manager->ForgetActiveDevice();
  EXPECT_EQ(rig.manager->GetActiveDevice(), -1);
  EXPECT_FALSE(rig.manager->SendReport(MakeOutputReport(0x88)));
  EXPECT_TRUE(rig.sim->GetLog().empty());
}

// UnplugAfter with 0 makes the very first transfer fail. Each send is then tried exactly once
// more, with the gap before the retry being 10 ms for output and aux writes and 32 ms for the long
// report. Only the aux send reports success despite the failure.
TEST(HidDeviceManager, FailedWritesAreRetriedOnceAfterTheirPause) {
  struct Case {
    const char* name;
    std::function<bool(HidDeviceManager&)> send;
    double retry_ms;
    bool result;
    int interface_number;
  };
  const Case cases[] = {
      {"output", [](HidDeviceManager& m) { return m.SendReport(MakeOutputReport(0x88)); }, 10,
       false, 0},
      {"long", [](HidDeviceManager& m) { return m.SendLongReport(LongPayload{}); }, 32, false, 0},
      {"aux counts as sent",
       [](HidDeviceManager& m) { return m.SendAuxReport(MakeOutputReport(0xF1)); }, 10, true, 3},
  };
  for (const Case& c : cases) {
    SimRig rig;
    const int kb = rig.AddFamily2();
    rig.Connect(201);
    rig.sim->UnplugAfter(kb, 0);
    EXPECT_EQ(c.send(*rig.manager), c.result) << c.name;
    const std::vector<SimReport> log = rig.sim->GetLog();
    ASSERT_EQ(log.size(), 2u) << c.name;
    EXPECT_FALSE(log[0].ok);
    EXPECT_EQ(log[0].interface_number, c.interface_number) << c.name;
    EXPECT_DOUBLE_EQ(Gaps(log)[1], c.retry_ms) << c.name;
    EXPECT_EQ(rig.manager->GetLastError(), "No such device") << "cut at the line break";
  }
}

TEST(HidDeviceManager, SendFeaturePausesFirstAndReportsNothingUsable) {
  SimRig rig;
  rig.AddFamily2();
  rig.Connect(201);
  EXPECT_FALSE(rig.manager->SendFeature(MakeFeatureReport(0xF7)));
  EXPECT_TRUE(rig.manager->SendFeatureNow(MakeFeatureReport(0xF7)));
  const std::vector<SimReport> log = rig.sim->GetLog();
  ASSERT_EQ(log.size(), 2u);
  // The first gap, 16 ms, is SendFeature's pause before its transfer. SendFeatureNow then goes out
  // with no gap.
  EXPECT_DOUBLE_EQ(Gaps(log)[0], 16.0);
  EXPECT_DOUBLE_EQ(Gaps(log)[1], 0.0);
}

// The device's output report is 129 bytes. The program's report keeps its content up to byte 64,
// and bytes 65 to 128 are zero-filled.
TEST(HidDeviceManager, OutputReportsArePaddedToALongerDeviceReport) {
  SimRig rig;
  rig.manager->AddDeviceFilter(kVid, kPid2, "", 201, 0, "");
  SimKeyboardConfig config = KeyboardConfig(kPid2);
  config.output_report_length = 129;
  rig.sim->AddKeyboard(config);
  rig.Connect(201);
  OutputReport report = MakeOutputReport(0x88);
  report[64] = 0x5A;
  ASSERT_TRUE(rig.manager->SendReport(report));
  const std::vector<std::uint8_t> bytes = rig.sim->GetLog().at(0).bytes;
  ASSERT_EQ(bytes.size(), 129u);
  EXPECT_EQ(bytes[64], 0x5A);
  EXPECT_EQ(bytes[65], 0);
  EXPECT_EQ(bytes[128], 0);
}

TEST(HidDeviceManager, SlotTableReads) {
  struct Case {
    ReadBehaviour behaviour;
    int fresh_bytes;
  };
  for (const Case& c : {Case{ReadBehaviour::kNormal, 28}, Case{ReadBehaviour::kFirstTwoReads, 14},
                        Case{ReadBehaviour::kNever, 0}}) {
    SimRig rig;
    const int kb = rig.AddFamily2();
    rig.Connect(201);
    // Fill the keyboard's slots so every fresh byte is recognisable: macro slots
    // 1-13 bound to keys 0x11.., remap slots 1-10 to keys 0x31...
    for (int s = 1; s <= 13; ++s) {
      for (const FeatureReport& r :
           SplitMacroSlotBlock(BuildMacroSlotBlock(0x10 + s, s, kKindShortcut, 1, {}))) {
        rig.manager->SendFeatureNow(r);
      }
    }
    for (int s = 1; s <= 10; ++s) {
      rig.manager->SendFeatureNow(*BuildRemapSlotReport(s, Assign(0x30 + s, kKindFunction, 4)));
    }
    rig.sim->SetReadBehaviour(kb, c.behaviour);
    rig.sim->ClearLog();
    SlotTable table;
    // Filling the table with 0xEE first shows which bytes the read actually wrote.
    table.fill(0xEE);
    const auto start = rig.clock.Now();
    FeatureReport request = MakeFeatureReport(kCmdReadSlotTable);
    request[2] = kSlotTableSubcommand;
    ASSERT_TRUE(rig.manager->ReadSlotTable(request, table));
    // The request goes out at once, each of the four reads 16 ms later.
    const std::vector<SimReport> log = rig.sim->GetLog();
    ASSERT_EQ(log.size(), 5u);
    // The four reads are spaced 16 ms apart, measured from the moment the request went out.
    EXPECT_EQ(Gaps(log, start), (std::vector<double>{0, 16, 16, 16, 16}));
    for (int i = 0; i < 28; ++i) {
      std::uint8_t expected = 0xEE;
      if (i < c.fresh_bytes)
        expected = i == 0 ? 0 : i <= 13 ? 0x10 + i : i <= 23 ? 0x30 + i - 13 : 0;
      EXPECT_EQ(table[i], expected) << "byte " << i << " fresh " << c.fresh_bytes;
    }
  }
}

TEST(HidDeviceManager, FirmwareVersion) {
  SimRig rig;
  const int kb = rig.AddFamily2();
  rig.Connect(201);
  rig.sim->SetFirmwareVersion(kb, 0x0203);
  std::uint16_t version = 0;
  ASSERT_TRUE(rig.manager->ReadFirmwareVersion(version));
  EXPECT_EQ(version, 0x0203);
  // The get reply carries the version as 02 then 03, after a set and a get each preceded by a 16
  // ms gap.
  ExpectTrace({"set 07 FD", "get 07 02 03"}, Trace(rig.sim->GetLog()));
  EXPECT_EQ(Gaps(rig.sim->GetLog()), (std::vector<double>{16, 16}));

  // A keyboard that never answers gives no version (not the request's 0xFD00),
  // after exactly one repeated read.
  rig.sim->SetReadBehaviour(kb, ReadBehaviour::kNever);
  rig.sim->ClearLog();
  version = 0x1234;
  // On failure the output argument keeps its earlier value rather than taking anything from the
  // request.
  EXPECT_FALSE(rig.manager->ReadFirmwareVersion(version));
  EXPECT_EQ(version, 0x1234);
  ExpectTrace({"set 07 FD", "get! 07 FD", "get! 07 FD"}, Trace(rig.sim->GetLog()));
}

TEST(HidDeviceManager, TraceFileHasOneLinePerReportAndNamesEachKeyboardChosen) {
  const std::string path = ::testing::TempDir() + "hid_trace.txt";
  std::remove(path.c_str());
  // The variable is unset right after Connect, yet later reports are still traced, so the manager
  // must have read it by then.
  setenv("TERVANE_HID_TRACE", path.c_str(), 1);
  {
    SimRig rig;
    rig.AddFamily2();
    rig.AddFamily1();
    rig.Connect(201);
    unsetenv("TERVANE_HID_TRACE");
    rig.manager->SendFeature(MakeFeatureReport(0xF7));
    rig.manager->SendAuxReport(MakeOutputReport(0xF1));
    rig.Connect(101);
    rig.manager->SendFeature(MakeFeatureReport(0xF7));
  }
  std::ifstream in(path);
  std::vector<std::string> lines;  // without their times, which the virtual clock sets
  for (std::string line; std::getline(in, line);) {
    // Each line starts with seconds to three decimals and a space. That prefix is stripped because
    // the virtual clock decides it.
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d+\.\d{3} )"))) << line;
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "active 3554f001");
  EXPECT_EQ(lines[1], "set-feature 07f7000000000000");
  EXPECT_EQ(lines[2].rfind("aux-write 00f1", 0), 0u) << lines[2];
  // The aux line carries 130 hex digits, that is 65 bytes of report.
  EXPECT_EQ(lines[2].size(), std::string("aux-write ").size() + 130);
  EXPECT_EQ(lines[3], "active 3554f101");
  EXPECT_EQ(lines[4], "set-feature 07f7000000000000");
}

// Only an interface numbered -1 with the vendor usage page and the virtual aux usage is changed:
// it becomes interface 3 with the vendor usage. Every other combination comes back unchanged.
TEST(HidDeviceManager, VirtualDevicesMarkTheirStreamInterfaceByUsage) {
  struct Case {
    int interface_number;
    std::uint16_t usage_page, usage;
    int want_interface;
    std::uint16_t want_usage;
  };
  const Case cases[] = {
      {-1, kVendorUsagePage, kVirtualAuxUsage, kAuxInterfaceNumber, kVendorUsage},
      {-1, kVendorUsagePage, kVendorUsage, -1, kVendorUsage},
      {0, kVendorUsagePage, kVirtualAuxUsage, 0, kVirtualAuxUsage},  // a USB device keeps its own
      {-1, 0x0001, kVirtualAuxUsage, -1, kVirtualAuxUsage},
  };
  for (const Case& c : cases) {
    HidDeviceInfo info;
    info.interface_number = c.interface_number;
    info.usage_page = c.usage_page;
    info.usage = c.usage;
    const HidDeviceInfo out = ApplyVirtualInterfaceRule(info);
    EXPECT_EQ(out.interface_number, c.want_interface);
    EXPECT_EQ(out.usage, c.want_usage);
  }
}

}  // namespace
