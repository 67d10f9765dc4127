// fake_sni_watcher ADDRESS: the desktop's StatusNotifierWatcher for the end-to-end scenarios, on
// the session bus at ADDRESS, with no host registered. It prints "ready" once it owns the name;
// then for each line on standard input, "host" (a panel that shows tray icons registers), "nohost"
// (it goes) or "leave" (the watcher leaves the bus), it acts and prints "done". It answers the
// bus meanwhile, prints "read" whenever a program reads whether a host is registered, and ends
// with its input.
#include <glib-unix.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "support/fake_sni_watcher.h"

namespace {

struct Run {
  FakeSniWatcher& watcher;
  GMainLoop* loop;
  std::string pending;
};

bool Act(FakeSniWatcher& watcher, const std::string& line) {
  if (line == "host" || line == "nohost") return watcher.SetHost(line == "host");
  if (line == "leave") {
    watcher.Leave();
    return true;
  }
  std::cerr << "fake_sni_watcher: unknown line '" << line << "'\n";
  return false;
}

gboolean OnInput(gint fd, GIOCondition, gpointer data) {
  auto* run = static_cast<Run*>(data);
  char buffer[256];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) {
    g_main_loop_quit(run->loop);
    return G_SOURCE_REMOVE;
  }
  run->pending.append(buffer, static_cast<std::size_t>(got));
  for (std::size_t end; (end = run->pending.find('\n')) != std::string::npos;) {
    const std::string line = run->pending.substr(0, end);
    run->pending.erase(0, end + 1);
    if (Act(run->watcher, line)) std::cout << "done" << std::endl;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fake_sni_watcher BUS-ADDRESS\n";
    return 2;
  }
  FakeSniWatcher watcher(argv[1]);
  if (!watcher.OwnsName()) {
    std::cerr << "fake_sni_watcher: cannot own org.kde.StatusNotifierWatcher on " << argv[1]
              << "\n";
    return 1;
  }
  watcher.OnHostRead([] { std::cout << "read" << std::endl; });
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Run run{watcher, loop, {}};
  g_unix_fd_add(0, G_IO_IN, &OnInput, &run);
  std::cout << "ready" << std::endl;
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
