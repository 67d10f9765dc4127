// fake_screencast_portal [--pattern WIDTHxHEIGHT] [--fixed-size]: the screen cast back end of
// the desktop portal on the tests' sway desktop, in place of xdg-desktop-portal-wlr, which
// cannot stream there: its version 0.7 refuses to start a cast without a GPU buffer format
// once the compositor's screencopy is version 3, and sway 1.7 with its software renderer
// offers none. The real xdg-desktop-portal talks to it as to any back end (it owns
// org.freedesktop.impl.portal.desktop.tervane_test); the program under test talks to the real
// portal and receives a real PipeWire stream.
//
// What it streams: the compositor's output as grim reads it (sway's real pixels), sent only
// when it changed, as a compositor sends only damaged frames; with --pattern, a picture of
// that size whose colour changes 20 times a second (for the benchmark). It offers any size up
// to the output's and scales to the size agreed; --fixed-size offers only the output's, as
// xdg-desktop-portal-wlr does.
//
// The user's answer comes from the file named by TERVANE_SWAY_CHOOSER: its first line is the
// output to share, or "refuse"; each time it is asked, a line is added to that file's ".log".
// An earlier choice handed back through the portal's restore data is taken without asking.
// SIGUSR1 ends every session, as the user stopping the sharing from the desktop does.
#include <gio/gio.h>
#include <glib-unix.h>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kBusName = "org.freedesktop.impl.portal.desktop.tervane_test";
constexpr const char* kVendor = "tervane-test";
constexpr auto kFramePeriod = std::chrono::milliseconds(50);

constexpr const char* kInterfaces = R"(
<node>
  <interface name="org.freedesktop.impl.portal.ScreenCast">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="SelectSources">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <property name="AvailableSourceTypes" type="u" access="read"/>
    <property name="AvailableCursorModes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// 0x00RRGGBB pixels, which are BGRx bytes in memory.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// A binary PPM from grim's standard output.
std::shared_ptr<const Frame> ReadScreen() {
  FILE* pipe = popen("grim -t ppm -", "r");
  if (!pipe) return nullptr;
  auto frame = std::make_shared<Frame>();
  int max = 0;
  const bool header = std::fscanf(pipe, "P6 %d %d %d", &frame->width, &frame->height, &max) == 3 &&
                      std::fgetc(pipe) != EOF && max == 255 && frame->width > 0 &&
                      frame->height > 0;
  bool whole = header;
  if (header) {
    const std::size_t n = static_cast<std::size_t>(frame->width) * frame->height;
    std::vector<unsigned char> rgb(n * 3);
    whole = std::fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size();
    frame->pixels.resize(n);
    for (std::size_t i = 0; i < n && whole; ++i) {
      frame->pixels[i] =
          (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    }
  }
  pclose(pipe);
  return whole ? frame : nullptr;
}

// A PipeWire video source that drives its own graph: a frame goes out when shown. The frame is
// filled on the data thread as the graph runs (so the cycle never starts before its buffer).
class VideoSource {
 public:
  VideoSource(int width, int height, bool fixed_size)
      : m_out_width(width), m_out_height(height), m_fixed(fixed_size) {}
  ~VideoSource() { Stop(); }
  VideoSource(const VideoSource&) = delete;
  VideoSource& operator=(const VideoSource&) = delete;

  // The node's id once it is on the graph; 0 when it could not be made.
  std::uint32_t Start() {
    m_loop = pw_thread_loop_new("fake-screencast", nullptr);
    if (!m_loop) return 0;
    pw_thread_loop_lock(m_loop);
    m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
    m_core = m_context ? pw_context_connect(m_context, nullptr, 0) : nullptr;
    if (m_core) {
      m_stream = pw_stream_new(m_core, "tervane-test-screencast",
                               pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
    }
    if (m_stream) {
      static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &OnStateChanged;
        e.param_changed = &OnParamChanged;
        e.process = &OnProcess;
        return e;
      }();
      pw_stream_add_listener(m_stream, &m_hook, &events, this);
      std::uint8_t storage[1024];
      spa_pod_builder b{};
      spa_pod_builder_init(&b, storage, sizeof storage);
      const spa_pod* format = Format(b);
      const auto flags = static_cast<pw_stream_flags>(
          PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
      if (pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, &format, 1) < 0) {
        pw_stream_destroy(m_stream);
        m_stream = nullptr;
      }
    }
    pw_thread_loop_unlock(m_loop);
    if (!m_stream) return 0;
    pw_thread_loop_start(m_loop);
    for (int i = 0; i < 200; ++i) {
      pw_thread_loop_lock(m_loop);
      const std::uint32_t node = pw_stream_get_node_id(m_stream);
      pw_thread_loop_unlock(m_loop);
      if (node != SPA_ID_INVALID) return node;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  // BGRx at any size up to the output's, or at the output's alone (as a plain value, the way
  // xdg-desktop-portal-wlr offers it); frames as they come, at most 60 a second.
  const spa_pod* Format(spa_pod_builder& b) const {
    const auto width = static_cast<std::uint32_t>(m_out_width);
    const auto height = static_cast<std::uint32_t>(m_out_height);
    spa_pod_frame object{};
    spa_pod_builder_push_object(&b, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(&b, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
                        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
                        SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), 0);
    spa_pod_builder_prop(&b, SPA_FORMAT_VIDEO_size, 0);
    if (m_fixed) {
      spa_pod_builder_rectangle(&b, width, height);
    } else {
      spa_pod_frame range{};
      spa_pod_builder_push_choice(&b, &range, SPA_CHOICE_Range, 0);
      spa_pod_builder_rectangle(&b, width, height);
      spa_pod_builder_rectangle(&b, 1, 1);
      spa_pod_builder_rectangle(&b, width, height);
      spa_pod_builder_pop(&b, &range);
    }
    spa_fraction variable{0, 1};
    spa_fraction rate{60, 1};
    spa_fraction slowest{1, 1};
    spa_pod_builder_add(&b, SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&variable),
                        SPA_FORMAT_VIDEO_maxFramerate,
                        SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &rate), 0);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &object));
  }

  void Show(std::shared_ptr<const Frame> frame) {
    {
      std::lock_guard lock(m_frame_lock);
      m_frame = std::move(frame);
    }
    pw_thread_loop_lock(m_loop);
    if (m_stream && pw_stream_get_state(m_stream, nullptr) == PW_STREAM_STATE_STREAMING)
      pw_stream_trigger_process(m_stream);
    pw_thread_loop_unlock(m_loop);
  }

  // Shows the last frame again when it could not be sent.
  void SendOwed() {
    std::shared_ptr<const Frame> frame;
    {
      std::lock_guard lock(m_frame_lock);
      frame = m_frame;
    }
    if (m_owed && frame) Show(frame);
  }

  void Stop() {
    if (m_loop) pw_thread_loop_stop(m_loop);
    if (m_stream) pw_stream_destroy(m_stream);
    if (m_core) pw_core_disconnect(m_core);
    if (m_context) pw_context_destroy(m_context);
    if (m_loop) pw_thread_loop_destroy(m_loop);
    m_stream = nullptr;
    m_core = nullptr;
    m_context = nullptr;
    m_loop = nullptr;
  }

 private:
  // A stream starts with the screen as it is, as a compositor's does: a moment after the
  // stream runs (the next tick), as the compositor's first copy comes. Sent at once, it
  // could go before the consumer's end of the link is in the graph, and be lost.
  static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
    if (state == PW_STREAM_STATE_STREAMING) static_cast<VideoSource*>(data)->m_owed = true;
  }

  static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto& self = *static_cast<VideoSource*>(data);
    if (id != SPA_PARAM_Format || !param) return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) return;
    self.m_width = static_cast<int>(info.size.width);
    self.m_height = static_cast<int>(info.size.height);
    std::uint8_t storage[256];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, storage, sizeof storage);
    const int stride = self.m_width * 4;
    const auto* buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_size, SPA_POD_Int(stride * self.m_height), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int(stride), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
    pw_stream_update_params(self.m_stream, &buffers, 1);
  }

  // The newest frame, scaled to the agreed size by taking the nearest pixel.
  static void OnProcess(void* data) {
    auto& self = *static_cast<VideoSource*>(data);
    std::shared_ptr<const Frame> frame;
    {
      std::lock_guard lock(self.m_frame_lock);
      frame = self.m_frame;
    }
    const int width = self.m_width;
    const int height = self.m_height;
    pw_buffer* buffer = frame && width > 0 ? pw_stream_dequeue_buffer(self.m_stream) : nullptr;
    // Without a free buffer the frame is owed, and sent again at the next tick.
    self.m_owed = !buffer;
    if (!buffer) return;
    spa_data& d = buffer->buffer->datas[0];
    const int stride = width * 4;
    if (d.data && d.maxsize >= static_cast<std::uint32_t>(stride * height)) {
      auto* out = static_cast<std::uint32_t*>(d.data);
      for (int y = 0; y < height; ++y) {
        const int sy = y * frame->height / height;
        for (int x = 0; x < width; ++x) {
          out[static_cast<std::size_t>(y) * width + x] =
              frame->pixels[static_cast<std::size_t>(sy) * frame->width + x * frame->width / width];
        }
      }
      d.chunk->offset = 0;
      d.chunk->stride = stride;
      d.chunk->size = static_cast<std::uint32_t>(stride * height);
    }
    pw_stream_queue_buffer(self.m_stream, buffer);
  }

  int m_out_width;
  int m_out_height;
  bool m_fixed;
  pw_thread_loop* m_loop = nullptr;
  pw_context* m_context = nullptr;
  pw_core* m_core = nullptr;
  pw_stream* m_stream = nullptr;
  spa_hook m_hook{};
  std::atomic<int> m_width{0};  // agreed
  std::atomic<int> m_height{0};
  std::mutex m_frame_lock;
  std::shared_ptr<const Frame> m_frame;
  std::atomic<bool> m_owed{false};
};

// Where the pictures come from: the compositor through grim, or a changing pattern.
class Frames {
 public:
  Frames(int pattern_width, int pattern_height)
      : m_pattern_width(pattern_width), m_pattern_height(pattern_height) {}

  std::shared_ptr<const Frame> First() {
    std::lock_guard lock(m_lock);
    if (!m_last) m_last = Next(0);
    return m_last;
  }

  // Runs until `stop`, handing each new picture to `show` while one is `wanted`; `unchanged`
  // when the picture stayed as it was.
  void Run(const std::atomic<bool>& stop, const std::function<bool()>& wanted,
           const std::function<void(std::shared_ptr<const Frame>)>& show,
           const std::function<void()>& unchanged) {
    for (int n = 1; !stop; ++n) {
      std::this_thread::sleep_for(kFramePeriod);
      if (!wanted()) continue;
      std::shared_ptr<const Frame> next = Next(n);
      std::lock_guard lock(m_lock);
      if (!next || (m_last && m_last->pixels == next->pixels)) {
        unchanged();
        continue;
      }
      m_last = next;
      show(next);
    }
  }

 private:
  std::shared_ptr<const Frame> Next(int n) const {
    if (m_pattern_width == 0) return ReadScreen();
    auto frame = std::make_shared<Frame>();
    frame->width = m_pattern_width;
    frame->height = m_pattern_height;
    const std::uint32_t colour = ((n * 37) & 0xFF) << 16 | ((n * 11) & 0xFF) << 8 | 0x40;
    frame->pixels.assign(static_cast<std::size_t>(m_pattern_width) * m_pattern_height, colour);
    return frame;
  }

  int m_pattern_width;
  int m_pattern_height;
  std::mutex m_lock;
  std::shared_ptr<const Frame> m_last;
};

struct Session {
  guint registration = 0;
  bool chosen = false;
  std::unique_ptr<VideoSource> source;
};

struct Portal {
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* info = nullptr;
  std::string chooser;
  bool fixed_size = false;
  Frames* frames = nullptr;
  std::mutex sessions_lock;  // the frame thread shows frames to the sessions' sources
  std::map<std::string, Session> sessions;
};

GVariant* Answer(guint32 response, GVariantBuilder* results) {
  return g_variant_new("(ua{sv})", response, results);
}

// The user's answer: an output name, or nothing when refused.
bool AskTheUser(const std::string& chooser) {
  std::ofstream(chooser + ".log", std::ios::app) << "asked\n";
  std::ifstream in(chooser);
  std::string answer;
  std::getline(in, answer);
  return !answer.empty() && answer != "refuse";
}

void OnSessionCall(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                   const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                   gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  if (std::strcmp(method, "Close") == 0) {
    std::lock_guard lock(portal.sessions_lock);
    auto it = portal.sessions.find(path);
    if (it != portal.sessions.end()) {
      g_dbus_connection_unregister_object(portal.bus, it->second.registration);
      portal.sessions.erase(it);
    }
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void OnScreenCastCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  const gchar* session_handle = nullptr;
  g_variant_get_child(parameters, 1, "&o", &session_handle);
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  std::lock_guard lock(portal.sessions_lock);
  if (std::strcmp(method, "CreateSession") == 0) {
    static const GDBusInterfaceVTable vtable{&OnSessionCall, nullptr, nullptr, {}};
    Session& session = portal.sessions[session_handle];
    session.registration = g_dbus_connection_register_object(
        portal.bus, session_handle,
        g_dbus_node_info_lookup_interface(portal.info, "org.freedesktop.impl.portal.Session"),
        &vtable, &portal, nullptr, nullptr);
    g_variant_builder_add(&results, "{sv}", "session_id", g_variant_new_string(session_handle));
    g_dbus_method_invocation_return_value(invocation, Answer(0, &results));
    return;
  }
  auto it = portal.sessions.find(session_handle);
  if (it == portal.sessions.end()) {
    g_dbus_method_invocation_return_value(invocation, Answer(2, &results));
    return;
  }
  Session& session = it->second;
  if (std::strcmp(method, "SelectSources") == 0) {
    GVariant* options = g_variant_get_child_value(parameters, 3);
    GVariant* restore = g_variant_lookup_value(options, "restore_data", G_VARIANT_TYPE("(suv)"));
    const gchar* vendor = nullptr;
    if (restore) g_variant_get(restore, "(&suv)", &vendor, nullptr, nullptr);
    session.chosen = (vendor && std::strcmp(vendor, kVendor) == 0) || AskTheUser(portal.chooser);
    if (restore) g_variant_unref(restore);
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(invocation, Answer(session.chosen ? 0 : 1, &results));
    return;
  }
  // Start
  std::shared_ptr<const Frame> first = portal.frames->First();
  if (!session.chosen || !first) {
    g_dbus_method_invocation_return_value(invocation, Answer(2, &results));
    return;
  }
  session.source = std::make_unique<VideoSource>(first->width, first->height, portal.fixed_size);
  const std::uint32_t node = session.source->Start();
  if (node == 0) {
    g_dbus_method_invocation_return_value(invocation, Answer(2, &results));
    return;
  }
  GVariantBuilder stream;
  g_variant_builder_init(&stream, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&stream, "{sv}", "source_type", g_variant_new_uint32(1));
  g_variant_builder_add(&stream, "{sv}", "size",
                        g_variant_new("(ii)", first->width, first->height));
  GVariantBuilder streams;
  g_variant_builder_init(&streams, G_VARIANT_TYPE("a(ua{sv})"));
  g_variant_builder_add(&streams, "(ua{sv})", node, &stream);
  g_variant_builder_add(&results, "{sv}", "streams", g_variant_builder_end(&streams));
  g_variant_builder_add(&results, "{sv}", "persist_mode", g_variant_new_uint32(2));
  g_variant_builder_add(&results, "{sv}", "restore_data",
                        g_variant_new("(suv)", kVendor, 1u, g_variant_new_string("output")));
  g_dbus_method_invocation_return_value(invocation, Answer(0, &results));
  session.source->Show(first);
}

GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* name, GError**, gpointer) {
  if (std::strcmp(name, "version") == 0) return g_variant_new_uint32(4);
  return g_variant_new_uint32(1);  // monitors; the cursor hidden
}

}  // namespace

int main(int argc, char** argv) {
  int pattern_width = 0;
  int pattern_height = 0;
  bool fixed_size = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fixed-size") {
      fixed_size = true;
    } else if (arg == "--pattern" && i + 1 < argc &&
               std::sscanf(argv[++i], "%dx%d", &pattern_width, &pattern_height) == 2 &&
               pattern_width > 0 && pattern_height > 0) {
    } else {
      std::cerr << "usage: fake_screencast_portal [--pattern WIDTHxHEIGHT] [--fixed-size]\n";
      return 2;
    }
  }
  const char* chooser = std::getenv("TERVANE_SWAY_CHOOSER");
  pw_init(&argc, &argv);
  Frames frames(pattern_width, pattern_height);
  Portal portal;
  portal.chooser = chooser ? chooser : "";
  portal.fixed_size = fixed_size;
  portal.frames = &frames;
  GError* error = nullptr;
  portal.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  portal.info = g_dbus_node_info_new_for_xml(kInterfaces, &error);
  if (!portal.bus || !portal.info) {
    std::cerr << "fake_screencast_portal: " << (error ? error->message : "no session bus") << "\n";
    return 1;
  }
  static const GDBusInterfaceVTable vtable{&OnScreenCastCall, &OnGetProperty, nullptr, {}};
  g_dbus_connection_register_object(
      portal.bus, "/org/freedesktop/portal/desktop",
      g_dbus_node_info_lookup_interface(portal.info, "org.freedesktop.impl.portal.ScreenCast"),
      &vtable, &portal, nullptr, &error);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      portal.bus, kBusName, G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
      [](GDBusConnection*, const gchar*, gpointer main_loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(main_loop));
      },
      loop, nullptr);

  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    const auto streaming = [&portal] {
      std::lock_guard lock(portal.sessions_lock);
      for (auto& [path, session] : portal.sessions) {
        if (session.source) return true;
      }
      return false;
    };
    const auto show = [&portal](std::shared_ptr<const Frame> frame) {
      std::lock_guard lock(portal.sessions_lock);
      for (auto& [path, session] : portal.sessions) {
        if (session.source) session.source->Show(frame);
      }
    };
    const auto send_owed = [&portal] {
      std::lock_guard lock(portal.sessions_lock);
      for (auto& [path, session] : portal.sessions) {
        if (session.source) session.source->SendOwed();
      }
    };
    frames.Run(stop, streaming, show, send_owed);
  });
  g_unix_signal_add(
      SIGUSR1,
      [](gpointer data) -> gboolean {
        auto& portal = *static_cast<Portal*>(data);
        std::lock_guard lock(portal.sessions_lock);
        for (auto& [path, session] : portal.sessions) {
          g_dbus_connection_emit_signal(portal.bus, nullptr, path.c_str(),
                                        "org.freedesktop.impl.portal.Session", "Closed", nullptr,
                                        nullptr);
          g_dbus_connection_unregister_object(portal.bus, session.registration);
        }
        portal.sessions.clear();
        return G_SOURCE_CONTINUE;
      },
      &portal);
  g_unix_signal_add(
      SIGTERM,
      [](gpointer main_loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(main_loop));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  stop = true;
  feeder.join();
  {
    std::lock_guard lock(portal.sessions_lock);
    portal.sessions.clear();
  }
  g_main_loop_unref(loop);
  return 0;
}
