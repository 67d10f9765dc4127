// The floor of a GTK program's first frame: an undecorated 1280 x 720
// GtkWindow with a GtkDrawingArea that fills itself. It prints when its first
// draw ended, as bench_qorui_first_paint --gtk does, then quits; with --stay
// it keeps running until closed or killed, so bench/main_window.py can read
// its RSS and compare it with the program's. Like the QorUI host, it writes
// the paint log named by QORUI_PAINT_LOG.
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gtk/paint_log.h"

namespace {

struct BareWindow {
  std::unique_ptr<PaintLog> log = PaintLog::FromEnvironment();
  bool stay = false;
  bool drawn = false;
};

// CPU time of the whole process so far (every thread), in microseconds.
long CpuUs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* bare = static_cast<BareWindow*>(data);
  cairo_set_source_rgb(cr, 0.035, 0.05, 0.075);
  cairo_paint(cr);
  if (bare->log) bare->log->Note("draw");
  if (!bare->drawn) {
    bare->drawn = true;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("first-frame %llu rss-kb %ld cpu-us %ld\n",
                static_cast<unsigned long long>(ts.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(ts.tv_nsec),
                RssKb(), CpuUs());
    std::fflush(stdout);
    if (!bare->stay) {
      g_idle_add(
          [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
          },
          nullptr);
    }
  }
  return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data) {
  auto* bare = static_cast<BareWindow*>(data);
  if (bare->log && e->type == GDK_BUTTON_PRESS) bare->log->Note("press");
  if (bare->log && e->type == GDK_BUTTON_RELEASE) bare->log->Note("release");
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  BareWindow bare;
  bare.stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare GTK window");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), &bare);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), &bare);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), &bare);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
