// A stand-in desktop for the focus tests, scenarios and benchmarks: it maps
// top-level windows and keeps the root window's EWMH properties as a window
// manager would, driven by commands on its standard input.
//
//   fake_desktop --window CLASS:TITLE[:RRGGBB] ...     (the display from DISPLAY)
//
// Each window gets WM_CLASS (instance the lower-case class), _NET_WM_NAME,
// _NET_WM_PID and, with a colour, a 32 x 32 and a 16 x 16 _NET_WM_ICON of it.
// Other clients' top-level windows are listed in _NET_CLIENT_LIST too, and can
// be focused and closed by class. It prints "ready" once every window is
// mapped, then answers each command line with one line, after XSync:
//   focus CLASS   raise the window, make it active and focused: "ok <id in hex>"
//   focus none    no active window: "ok"
//   close CLASS   destroy the window and drop it from the list: "ok"
//   quit (or EOF) exit 0; anything else: "error <reason>"
// Pending X events are taken before each command, so a window another client
// mapped before sending a command is listed by the time that command is answered.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct WindowSpec {
  std::string app_class;
  std::string title;
  std::optional<unsigned long> rgb;
};

std::optional<WindowSpec> ParseSpec(const std::string& arg) {
  const std::size_t colon = arg.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  WindowSpec spec{arg.substr(0, colon), arg.substr(colon + 1), std::nullopt};
  const std::size_t last = spec.title.rfind(':');
  if (last != std::string::npos && spec.title.size() - last == 7) {
    const std::string hex = spec.title.substr(last + 1);
    if (std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); })) {
      spec.rgb = std::stoul(hex, nullptr, 16);
      spec.title.resize(last);
    }
  }
  return spec;
}

int g_last_error = 0;

int RecordError(Display*, XErrorEvent* event) {
  g_last_error = event->error_code;
  return 0;
}

class Desktop {
 public:
  explicit Desktop(Display* display)
      : m_display(display),
        m_root(DefaultRootWindow(display)),
        m_active_window(Intern("_NET_ACTIVE_WINDOW")),
        m_client_list(Intern("_NET_CLIENT_LIST")),
        m_supported(Intern("_NET_SUPPORTED")),
        m_wm_name(Intern("_NET_WM_NAME")),
        m_wm_icon(Intern("_NET_WM_ICON")),
        m_wm_pid(Intern("_NET_WM_PID")),
        m_utf8(Intern("UTF8_STRING")) {
    // Chosen before the windows already there are read, so none slips between.
    XSelectInput(m_display, m_root, SubstructureNotifyMask);
    AdoptMappedWindows();
    const long supported[] = {static_cast<long>(m_active_window), static_cast<long>(m_client_list),
                              static_cast<long>(m_wm_name), static_cast<long>(m_wm_icon),
                              static_cast<long>(m_wm_pid)};
    SetRootWindows(m_supported, XA_ATOM, supported, std::size(supported));
    SetRootWindows(m_active_window, XA_WINDOW, nullptr, 0);
  }

  void Open(const WindowSpec& spec) {
    const int index = static_cast<int>(m_mapping.size());
    const Window window =
        XCreateSimpleWindow(m_display, m_root, 40 + 30 * index, 40 + 30 * index, 240, 120, 0,
                            BlackPixel(m_display, 0), WhitePixel(m_display, 0));
    std::string instance = spec.app_class;
    for (char& c : instance) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    XClassHint hint{instance.data(), const_cast<char*>(spec.app_class.c_str())};
    XSetClassHint(m_display, window, &hint);
    XChangeProperty(m_display, window, m_wm_name, m_utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(spec.title.data()),
                    static_cast<int>(spec.title.size()));
    const long pid = getpid();
    XChangeProperty(m_display, window, m_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (spec.rgb) SetIcon(window, 0xFF000000UL | *spec.rgb);
    m_mapping.push_back(window);
    XMapWindow(m_display, window);
  }

  // Until the server has mapped every window opened.
  void WaitForMaps() {
    while (std::any_of(m_mapping.begin(), m_mapping.end(), [this](Window w) {
      return std::find(m_clients.begin(), m_clients.end(), w) == m_clients.end();
    })) {
      XEvent event;
      XNextEvent(m_display, &event);
      Handle(event);
    }
    XSync(m_display, False);
  }

  void TakeEvents() {
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      Handle(event);
    }
  }

  // A desktop that stops leaves the display as one without a window manager.
  void Leave() {
    for (Atom property : {m_active_window, m_client_list, m_supported}) {
      XDeleteProperty(m_display, m_root, property);
    }
    XSync(m_display, False);
  }

  std::string Run(const std::string& line) {
    XSync(m_display, False);
    TakeEvents();
    g_last_error = 0;
    std::string answer = Command(line);
    XSync(m_display, False);
    TakeEvents();
    if (g_last_error && answer.starts_with("ok")) {
      answer = "error the X server refused it (error " + std::to_string(g_last_error) + ")";
    }
    return answer;
  }

 private:
  std::string Command(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string target = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "focus" && target == "none") {
      SetActive(None);
      XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
      return "ok";
    }
    if (verb != "focus" && verb != "close") return "error unknown command: " + line;
    if (target.empty()) return "error " + verb + " needs a class";
    const std::optional<Window> window = FindByClass(target);
    if (!window) return "error no window of class " + target;
    if (verb == "close") {
      XDestroyWindow(m_display, *window);
      Drop(*window);
      return "ok";
    }
    XRaiseWindow(m_display, *window);
    SetActive(*window);
    XSetInputFocus(m_display, *window, RevertToPointerRoot, CurrentTime);
    char id[32];
    std::snprintf(id, sizeof id, "ok 0x%lx", *window);
    return id;
  }

  Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

  void AdoptMappedWindows() {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(m_display, children[i], &attributes) &&
          attributes.map_state == IsViewable && !attributes.override_redirect) {
        m_clients.push_back(children[i]);
      }
    }
    if (children) XFree(children);
    PublishClients();
  }

  void Handle(const XEvent& event) {
    if (event.type == MapNotify && event.xmap.event == m_root && !event.xmap.override_redirect &&
        std::find(m_clients.begin(), m_clients.end(), event.xmap.window) == m_clients.end()) {
      m_clients.push_back(event.xmap.window);
      PublishClients();
    } else if (event.type == UnmapNotify && event.xunmap.event == m_root) {
      Drop(event.xunmap.window);
    } else if (event.type == DestroyNotify && event.xdestroywindow.event == m_root) {
      Drop(event.xdestroywindow.window);
    }
  }

  std::optional<Window> FindByClass(const std::string& app_class) {
    for (Window window : m_clients) {
      XClassHint hint{};
      if (!XGetClassHint(m_display, window, &hint)) continue;
      const bool match = hint.res_class && app_class == hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      if (match) return window;
    }
    return std::nullopt;
  }

  // As a window manager would, a window that goes away stops being active.
  void Drop(Window window) {
    const auto found = std::find(m_clients.begin(), m_clients.end(), window);
    if (found == m_clients.end()) return;
    m_clients.erase(found);
    PublishClients();
    if (m_active == window) SetActive(None);
  }

  void SetActive(Window window) {
    m_active = window;
    const long value = static_cast<long>(window);
    SetRootWindows(m_active_window, XA_WINDOW, &value, 1);
  }

  void PublishClients() {
    const std::vector<long> list(m_clients.begin(), m_clients.end());
    SetRootWindows(m_client_list, XA_WINDOW, list.data(), list.size());
  }

  void SetRootWindows(Atom property, Atom type, const long* items, std::size_t count) {
    XChangeProperty(m_display, m_root, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items), static_cast<int>(count));
  }

  void SetIcon(Window window, unsigned long argb) {
    std::vector<long> data;
    for (long side : {16L, 32L}) {
      data.push_back(side);
      data.push_back(side);
      data.insert(data.end(), side * side, static_cast<long>(argb));
    }
    XChangeProperty(m_display, window, m_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  }

  Display* m_display;
  Window m_root;
  Atom m_active_window;
  Atom m_client_list;
  Atom m_supported;
  Atom m_wm_name;
  Atom m_wm_icon;
  Atom m_wm_pid;
  Atom m_utf8;
  std::vector<Window> m_mapping;  // this program's windows, in the order opened
  std::vector<Window> m_clients;  // what _NET_CLIENT_LIST holds, in the order mapped
  Window m_active = None;
};

void Answer(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<WindowSpec> specs;
  for (int i = 1; i < argc; ++i) {
    const std::optional<WindowSpec> spec =
        std::strcmp(argv[i], "--window") == 0 && i + 1 < argc ? ParseSpec(argv[++i]) : std::nullopt;
    if (!spec) {
      std::fprintf(stderr, "usage: fake_desktop --window CLASS:TITLE[:RRGGBB] ...\n");
      return 2;
    }
    specs.push_back(*spec);
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "fake_desktop: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(&RecordError);
  Desktop desktop(display);
  for (const WindowSpec& spec : specs) desktop.Open(spec);
  desktop.WaitForMaps();
  Answer("ready");

  std::string pending;
  pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (bool running = true; running;) {
    desktop.TakeEvents();
    if (poll(fds, 2, -1) < 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[512];
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      running = line != "quit";
      if (running) Answer(desktop.Run(line));
    }
  }
  desktop.Leave();
  XCloseDisplay(display);
  return 0;
}
