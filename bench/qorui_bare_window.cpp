// The floor of a GTK program's first frame: an undecorated 1280 x 720
// GtkWindow with a GtkDrawingArea that fills itself. It prints when its first
// draw ended, as bench_qorui_first_paint --gtk does, then quits; with --stay
// it keeps running until closed or killed, so bench/main_window.py can read
// its RSS and compare it with the program's. Like the QorUI host, it writes
// the paint log named by QORUI_PAINT_LOG.
//
// With --stay --repaint HZ it is the floor of streamed lighting's preview: HZ
// times a second the keyboard picture's area (764 x 284, as on the lighting
// page) is invalidated and its 104 keys are painted in new colours, drawn in
// the program (as QorUI draws) and put on the window: the least a GTK program
// does to show key colours at the keyboard's frame rate.
//
// With --picture PNG it is the floor of a skinned window instead: the picture
// (the skin's window background) is decoded on a thread of its own while the
// window maps, as QorUI decodes a shown window's background ahead, and every
// draw puts it on the window from the program's memory, with a few labels
// drawn through Pango over it. That is what any window costs that shows a
// full-size picture and text drawn by the program on X11: the decoded
// picture, cairo's shared-memory upload of it, and the font machinery.
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/gtk/paint_log.h"

namespace {

struct BareWindow {
  std::unique_ptr<PaintLog> log = PaintLog::FromEnvironment();
  bool stay = false;
  bool drawn = false;
  GtkWidget* area = nullptr;
  unsigned frame = 0;
  cairo_surface_t* keys = nullptr;
  const char* picture_path = nullptr;
  bool failed = false;
  std::thread decoding;
  cairo_surface_t* picture = nullptr;  // written by `decoding`, read once it is joined
};

// The pixbuf's pixels as a premultiplied ARGB32 surface, the form QorUI keeps
// a decoded picture in.
cairo_surface_t* DecodePicture(const char* path) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, nullptr);
  if (!pixbuf) return nullptr;
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  g_object_unref(pixbuf);
  return surface;
}

// Labels of about the number and size a page of the program shows.
void PaintLabels(cairo_t* cr) {
  static constexpr const char* kLabels[] = {"Home",      "Keys",      "Macros",    "Lighting",
                                            "Settings",  "Profile 1", "Profile 2", "Profile 3"};
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 11");
  pango_layout_set_font_description(layout, font);
  cairo_set_source_rgb(cr, 0.9, 0.92, 0.95);
  int y = 100;
  for (const char* label : kLabels) {
    pango_layout_set_text(layout, label, -1);
    cairo_move_to(cr, 20, y);
    pango_cairo_show_layout(cr, layout);
    y += 70;
  }
  pango_font_description_free(font);
  g_object_unref(layout);
}

// The keyboard picture's place on the lighting page and its grid of keys.
constexpr int kKeysLeft = 417, kKeysTop = 90, kKeysWidth = 764, kKeysHeight = 284;
constexpr int kKeyColumns = 18, kKeyRows = 6, kKeyCount = 104;

void PaintKeys(BareWindow& bare, cairo_t* window) {
  if (!bare.keys) bare.keys = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kKeysWidth, kKeysHeight);
  cairo_t* cr = cairo_create(bare.keys);
  cairo_set_source_rgb(cr, 0.035, 0.05, 0.075);
  cairo_paint(cr);
  const double w = static_cast<double>(kKeysWidth) / kKeyColumns;
  const double h = static_cast<double>(kKeysHeight) / kKeyRows;
  for (int i = 0; i < kKeyCount; ++i) {
    const unsigned step = bare.frame * 7 + static_cast<unsigned>(i) * 3;
    const double hue = static_cast<double>(step % 256) / 255;
    cairo_set_source_rgb(cr, hue, 1 - hue, 0.5);
    cairo_rectangle(cr, (i % kKeyColumns) * w + 2, (i / kKeyColumns) * h + 2, w - 4, h - 4);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_set_source_surface(window, bare.keys, kKeysLeft, kKeysTop);
  cairo_paint(window);
}

gboolean OnRepaint(gpointer data) {
  auto* bare = static_cast<BareWindow*>(data);
  ++bare->frame;
  gtk_widget_queue_draw_area(bare->area, kKeysLeft, kKeysTop, kKeysWidth, kKeysHeight);
  return G_SOURCE_CONTINUE;
}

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
  if (bare->decoding.joinable()) bare->decoding.join();
  if (bare->picture_path && !bare->picture) {
    std::fprintf(stderr, "cannot decode %s\n", bare->picture_path);
    bare->failed = true;
    gtk_main_quit();
    return TRUE;
  }
  if (bare->picture) {
    cairo_set_source_surface(cr, bare->picture, 0, 0);
    cairo_paint(cr);
    PaintLabels(cr);
  } else {
    cairo_set_source_rgb(cr, 0.035, 0.05, 0.075);
    cairo_paint(cr);
  }
  if (bare->frame > 0) PaintKeys(*bare, cr);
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
  int repaint_hz = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stay") == 0) {
      bare.stay = true;
    } else if (std::strcmp(argv[i], "--repaint") == 0 && i + 1 < argc) {
      repaint_hz = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--picture") == 0 && i + 1 < argc) {
      bare.picture_path = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--stay [--repaint HZ]] [--picture PNG]\n", argv[0]);
      return 2;
    }
  }
  if (!bare.stay) repaint_hz = 0;
  if (bare.picture_path)
    bare.decoding = std::thread([&bare] { bare.picture = DecodePicture(bare.picture_path); });
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare GTK window");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  GtkWidget* area = gtk_drawing_area_new();
  bare.area = area;
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), &bare);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), &bare);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), &bare);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
  if (repaint_hz > 0) g_timeout_add(static_cast<guint>(1000 / repaint_hz), OnRepaint, &bare);
  gtk_main();
  if (bare.decoding.joinable()) bare.decoding.join();
  if (bare.keys) cairo_surface_destroy(bare.keys);
  if (bare.picture) cairo_surface_destroy(bare.picture);
  return bare.failed ? 1 : 0;
}
