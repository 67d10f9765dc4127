// Ensure drivers with fakes for the virtual device, the node access and the installer run, and
// the install script itself writing its rules into a scratch root.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/store/store_fixture.h"
#include "tests/vkeyboard/vkeyboard_fakes.h"
#include "vkeyboard/driver_setup.h"

namespace {

// Records every argv it is asked to run. When `starts` is true it calls on_run before returning,
// so a test can change what the other fakes grant as if the install had taken effect. The result
// tells whether the tool could be started.
class FakeRunner final : public ProcessRunner {
 public:
  bool starts = true;
  std::function<void()> on_run;
  std::vector<std::vector<std::string>> runs;
  bool Run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    if (starts && on_run) on_run();
    return starts;
  }
};

// Flattens each failure message into one "title|text|background|WxH" string so a whole dialog is
// compared at once. exit_code stays -1 until EndProcess is called, so -1 means the process was
// never ended.
class FakeDriverHost final : public DriverHost {
 public:
  std::vector<std::string> shown;
  int exit_code = -1;
  void ShowDriverFailure(const DriverFailureMessage& m) override {
    shown.push_back(m.title + "|" + m.text + "|" + m.background + "|" + std::to_string(m.width) +
                    "x" + std::to_string(m.height));
  }
  void EndProcess(int code) override { exit_code = code; }
};

// Answers every filtered key with 1 and keeps nothing; it exists only to give EnsureDrivers a
// proxy to pass on.
class NullProxy final : public MonitorProxy {
 public:
  int OnFilteredKey(int, bool) override { return 1; }
};

struct DriverRig {
  // The driver folder beside the program, with its install script as a build or a plain install
  // has it; the Debian package has none.
  TempDir driver_folder;
  // Members are initialised in declaration order, so driver_folder exists before the script is
  // written into it and before setup receives its path. `script` holds the path Write returns,
  // which a test may delete to mimic a package install.
  std::string script = driver_folder.Write("install.sh", "#!/bin/sh\n");
  VirtualKeyboardRig keyboard;
  // The filter's unique_ptr owns this source. The raw pointer is kept to script it and inspect its
  // calls, and it is valid only while `filter` lives.
  ScriptedKeySource* source = new ScriptedKeySource;
  KeyFilter filter{std::unique_ptr<KeyEventSource>(source), keyboard.vhidev};
  FakeRunner runner;
  FakeDriverHost host;
  NullProxy proxy;
  DriverSetup setup{keyboard.vhidev, filter, runner, driver_folder.path()};
  // Two ids. The install command carries them as lower-case hex "vvvv:pppp" after the script path;
  // for example, {0x3554, 0xF001} becomes "3554:f001".
  const std::vector<UsbId> ids = {{0x3554, 0xF001}, {0x3554, 0xF101}};

  std::vector<std::vector<std::string>> InstallRun() const {
    return {{"pkexec", script, "3554:f001", "3554:f101"}};
  }
};

TEST(EnsureDrivers, WithAccessNothingIsInstalled) {
  DriverRig rig;
  rig.keyboard.vhidev.Key(0x04, true);  // would stay down on a reused device
  EXPECT_TRUE(rig.setup.EnsureDrivers(rig.ids, &rig.proxy, rig.host));
  EXPECT_TRUE(rig.runner.runs.empty());
  EXPECT_EQ(rig.source->keyboards, rig.ids);
  EXPECT_EQ(rig.keyboard.opened, 1);
  EXPECT_TRUE(rig.keyboard.log.HeldKeys().empty());
  EXPECT_EQ(rig.host.exit_code, -1);
}

TEST(EnsureDrivers, InstallsWhenTheDeviceOrTheNodesAreOutOfReach) {
  struct Case {
    const char* name;
    bool can_open;
    NodeAccess access;
    bool install_grants;
    bool tool_starts;
    bool ok;
  };
  // Fields in order: uinput opens, node access, whether the install grants both, whether pkexec
  // starts, and the expected result. Case three still succeeds because denied nodes only cost the
  // filter keys. In case five on_run never runs, so nothing is granted, the dialog shows and
  // EndProcess(0) follows.
  const Case cases[] = {
      {"no uinput, install helps", false, NodeAccess::kAllowed, true, true, true},
      {"nodes denied, install helps", true, NodeAccess::kDenied, true, true, true},
      {"nodes still denied: the key filter only misses keys", true, NodeAccess::kDenied, false,
       true, true},
      {"no uinput, install does not help", false, NodeAccess::kNoKeyboard, false, true, false},
      {"no uinput, pkexec cannot start", false, NodeAccess::kAllowed, true, false, false},
  };
  for (const Case& c : cases) {
    DriverRig rig;
    rig.keyboard.can_open = c.can_open;
    rig.source->access = c.access;
    rig.runner.starts = c.tool_starts;
    // Captures rig and c by reference; both outlive the EnsureDrivers call of this iteration.
    rig.runner.on_run = [&rig, &c] {
      if (c.install_grants) {
        rig.keyboard.can_open = true;
        rig.source->access = NodeAccess::kAllowed;
      }
    };
    EXPECT_EQ(rig.setup.EnsureDrivers(rig.ids, &rig.proxy, rig.host), c.ok) << c.name;
    // Every case, including the one where pkexec cannot start, records exactly one install
    // attempt.
    EXPECT_EQ(rig.runner.runs, rig.InstallRun()) << c.name;
    if (c.ok) {
      EXPECT_TRUE(rig.host.shown.empty()) << c.name;
      EXPECT_EQ(rig.host.exit_code, -1) << c.name;
    } else {
      EXPECT_EQ(
          rig.host.shown,
          std::vector<std::string>{"Install Driver|InstallDriver Error!|bk_prompt.png|380x200"})
          << c.name;
      EXPECT_EQ(rig.host.exit_code, 0) << c.name;
    }
  }
}

TEST(EnsureDrivers, WithoutAnInstallScriptPkexecIsNeverAsked) {
  // With the script gone, the result depends only on whether the virtual device opens. Denied
  // nodes alone never fail, and a closed device ends the process with 0.
  for (const bool can_open : {true, false}) {
    DriverRig rig;
    std::filesystem::remove(rig.script);
    rig.keyboard.can_open = can_open;
    rig.source->access = NodeAccess::kDenied;
    EXPECT_EQ(rig.setup.EnsureDrivers(rig.ids, &rig.proxy, rig.host), can_open);
    EXPECT_TRUE(rig.runner.runs.empty()) << "the package's own rules grant access, or nothing can";
    EXPECT_EQ(rig.host.exit_code, can_open ? -1 : 0);
  }
}

TEST(EnsureDrivers, InstallSucceedsAtOnceWithAccess) {
  DriverRig rig;
  EXPECT_TRUE(rig.setup.Install(rig.ids));
  EXPECT_TRUE(rig.runner.runs.empty());
  // "driver" is appended to the given folder without doubling the trailing slash: "/opt/tervane/"
  // gives "/opt/tervane/driver".
  EXPECT_EQ(DriverSetup::DriverFolder("/opt/tervane/"), "/opt/tervane/driver");
}

// The install script, run against a scratch root instead of /.
std::string ScriptCommand(const std::string& root, const std::string& args) {
  // TERVANE_SOURCE_DIR is a string literal joined at compile time to the opening quote. Root and
  // script path are single-quoted for the shell. Standard error is discarded, so only standard
  // output reaches ScriptOutput.
  return "TERVANE_DRIVER_ROOT='" + root + "' '" TERVANE_SOURCE_DIR +
         std::string("/install/driver/install.sh' ") + args + " 2>/dev/null";
}

int RunScript(const std::string& root, const std::string& args) {
  const int status = std::system(ScriptCommand(root, args).c_str());
  // A script ended by a signal gives -1 instead of an exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the script writes to standard output; its exit status in `status`.
std::string ScriptOutput(const std::string& root, const std::string& args, int& status) {
  std::string out;
  FILE* pipe = ::popen(ScriptCommand(root, args).c_str(), "r");
  // On a failed popen the output is empty and `status` keeps whatever the caller preset, here -1.
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(InstallScript, GrantsTheSeatUserTheDeviceAndTheNamedKeyboardsOnly) {
  TempDir root;
  // The ids are given in upper case, but the rules below expect "f001", so the script must
  // lower-case them.
  ASSERT_EQ(RunScript(root.path(), "3554:F001 abcd:0123"), 0);
  const std::string rules = ReadFile(root.File("etc/udev/rules.d/70-tervane.rules"));
  EXPECT_NE(rules.find(R"(KERNEL=="uinput", SUBSYSTEM=="misc", TAG+="uaccess")"),
            std::string::npos);
  for (
      const char* line :
      {R"(SUBSYSTEM=="input", KERNEL=="event*", ATTRS{idVendor}=="3554", ATTRS{idProduct}=="f001", TAG+="uaccess")",
       R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="3554", ATTRS{idProduct}=="f001", TAG+="uaccess")",
       R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="abcd", ATTRS{idProduct}=="0123", TAG+="uaccess")"}) {
    EXPECT_NE(rules.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(rules.find("MODE"), std::string::npos) << "access comes from the seat, not a mode";
  EXPECT_EQ(ReadFile(root.File("etc/modules-load.d/tervane.conf")), "uinput\n");
}

TEST(InstallScript, PrintsTheRulesItWouldInstallAndTouchesNothing) {
  TempDir installed;
  ASSERT_EQ(RunScript(installed.path(), "3554:F001 abcd:0123"), 0);
  TempDir printed;
  int status = -1;
  EXPECT_EQ(ScriptOutput(printed.path(), "--print 3554:F001 abcd:0123", status),
            ReadFile(installed.File("etc/udev/rules.d/70-tervane.rules")));
  EXPECT_EQ(status, 0);
  // Printing creates nothing under the root. The next call shows that one malformed id empties the
  // whole output and exits with 2.
  EXPECT_TRUE(std::filesystem::is_empty(printed.path()));
  EXPECT_EQ(ScriptOutput(printed.path(), "--print 3554:f001 nonsense", status), "");
  EXPECT_EQ(status, 2);
}

TEST(InstallScript, RefusesAnythingButIdPairsAndWritesNothing) {
  // Each bad argument follows a valid id, so the whole list must be refused: too short, too long,
  // non-hex, a single quoted argument holding a semicolon, an empty argument, and a path.
  for (const char* bad : {"3554", "3554:f0011", "35g4:f001", "'3554:f001;rm'", "'' ", "../x:y"}) {
    TempDir root;
    EXPECT_EQ(RunScript(root.path(), std::string("3554:f001 ") + bad), 2) << bad;
    EXPECT_FALSE(std::filesystem::exists(root.File("etc/udev/rules.d/70-tervane.rules"))) << bad;
  }
}

}  // namespace
