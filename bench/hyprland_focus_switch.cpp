// How soon the Hyprland focus watcher tells a change of application: the time
// from the compositor's writing an `activewindow` line to the watcher's
// handler, over changes between two applications; and how long the list of 20
// clients takes, each with a desktop entry whose icon is a 48 px file (found,
// not decoded: the link dialog decodes it off the UI thread). Serves the IPC
// from the tests' fake compositor in a temporary folder.
// Usage: bench_hyprland_focus_switch [changes]
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/focus_bench_report.h"
#include "platform/hyprland_focus_watcher.h"
#include "tests/platform_hyprland/fake_hyprland.h"
#include "tests/support/temp_dir.h"

namespace {

using focus_bench::Clock;
using focus_bench::Micros;
using focus_bench::Report;

constexpr int kClients = 20;

// Desktop entries App0..App19 with one icon file, and the clients' JSON.
std::string WriteClients(const TempDir& dir) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  const std::string png = dir.File("icon.png");
  gdk_pixbuf_save(pixbuf, png.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  std::string clients = "[";
  for (int i = 0; i < kClients; ++i) {
    const std::string id = "App" + std::to_string(i);
    dir.Write("share/applications/" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nExec=true\nName=" + id + "\nIcon=" + png + "\n");
    clients += (i ? "," : "") + std::string(R"({"class":")") + id +
               R"(","title":"Window","pid":1,"mapped":true,"hidden":false})";
  }
  setenv("XDG_DATA_HOME", dir.File("share").c_str(), 1);
  setenv("XDG_DATA_DIRS", "/usr/share", 1);
  return clients + "]";
}

}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
  const TempDir dir;
  const std::string clients = WriteClients(dir);
  FakeHyprland compositor(dir.path(), "bench");
  compositor.Answer("j/activewindow", R"({"class":"App0"})");
  compositor.Answer("j/clients", clients);
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  setenv("HYPRLAND_INSTANCE_SIGNATURE", "bench", 1);

  Clock::time_point told{};
  int calls = 0;
  const auto watcher = CreateHyprlandFocusWatcher([&](const std::string&) {
    told = Clock::now();
    ++calls;
  });
  if (!watcher || !compositor.AcceptEvents()) {
    std::printf("the watcher did not connect\n");
    return 1;
  }
  while (calls < 1) g_main_context_iteration(nullptr, TRUE);

  std::vector<double> switches;
  for (int i = 0; i < changes; ++i) {
    const int before = calls;
    const Clock::time_point written = Clock::now();
    compositor.Send(i % 2 ? "activewindow>>App0,Window\n" : "activewindow>>App1,Window\n");
    while (calls == before) g_main_context_iteration(nullptr, TRUE);
    switches.push_back(Micros(told - written).count());
  }
  Report("activewindow line to handler", switches);

  focus_bench::ReportWindowLists(*watcher, "client list");
  return 0;
}
