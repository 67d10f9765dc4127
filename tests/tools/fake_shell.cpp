// fake_shell kwin|gnome [--plasma5] [--extension-state N]: a desktop shell on the session bus
// of DBUS_SESSION_BUS_ADDRESS whose peer reports the focus to Tervane as the real ones do, for
// the tests and the benchmark of the program's side of that bus interface.
//
// As KWin it owns "org.kde.KWin" and answers loadScript/unloadScript at /Scripting; a script
// that is loaded and run (at /Scripting/Script<id>, or /<id> with --plasma5 as Plasma 5 does)
// reports the current focus and windows at once, as the real script does at its start. As GNOME
// Shell it owns "org.gnome.Shell", answers GetExtensionInfo with the state given (1, enabled, by
// default) and reports whenever Tervane's name gets an owner, as the extension does.
//
// It prints "ready", then answers each line on standard input with one line:
//   focus APP_ID         the focus becomes APP_ID (may be empty); reported while reporting
//   windows GVARIANT     the windows become GVARIANT (text of type av); reported likewise
//   call METHOD GVARIANT calls METHOD of Tervane's interface with GVARIANT (text of a tuple)
//   stranger METHOD GVARIANT   the same from a connection that does not own the shell's name
//   script               "loaded PLUGIN PATH running|stopped", or "none"
// A call answers "ok", or "error NAME MESSAGE" with the D-Bus error. It ends with its input,
// or when the bus goes away.
#include <gio/gio.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr char kTervane[] = "org.tervane.Tervane";
constexpr char kTervanePath[] = "/org/tervane/Tervane/Focus";
constexpr char kTervaneInterface[] = "org.tervane.Tervane.Focus1";

constexpr char kKwinXml[] =
    "<node><interface name='org.kde.kwin.Scripting'>"
    "<method name='loadScript'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='i' direction='out'/></method>"
    "<method name='unloadScript'><arg type='s' direction='in'/><arg type='b' direction='out'/>"
    "</method></interface>"
    "<interface name='org.kde.kwin.Script'><method name='run'/></interface></node>";
constexpr char kGnomeXml[] =
    "<node><interface name='org.gnome.Shell.Extensions'>"
    "<method name='GetExtensionInfo'><arg type='s' direction='in'/>"
    "<arg type='a{sv}' direction='out'/></method></interface></node>";

struct Shell {
  bool kwin = true;
  bool plasma5 = false;
  double extension_state = 1;
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* node = nullptr;
  std::string focus;
  std::string windows = "@av []";
  bool reporting = false;
  // The loaded script.
  std::string plugin;
  std::string path;
  guint script_object = 0;
  int next_id = 0;
  GMainLoop* loop = nullptr;
  std::string input;
};

// Calls Tervane; "ok", or "error NAME MESSAGE".
std::string Call(GDBusConnection* bus, const std::string& method, const std::string& text) {
  GError* error = nullptr;
  GVariant* parameters = g_variant_parse(nullptr, text.c_str(), nullptr, nullptr, &error);
  if (!parameters) {
    std::string answer = std::string("error parse ") + error->message;
    g_error_free(error);
    return answer;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kTervane, kTervanePath, kTervaneInterface, method.c_str(), parameters, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
  if (reply) {
    g_variant_unref(reply);
    return "ok";
  }
  gchar* name = g_dbus_error_get_remote_error(error);
  g_dbus_error_strip_remote_error(error);
  std::string answer = std::string("error ") + (name ? name : "local") + " " + error->message;
  g_free(name);
  g_error_free(error);
  return answer;
}

void Report(Shell& shell) {
  if (!shell.reporting) return;
  Call(shell.bus, "SetFocus", "('" + std::string(shell.focus) + "',)");
  Call(shell.bus, "SetWindows", "(" + shell.windows + ",)");
}

void OnMethodCall(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  const std::string name = method;
  if (name == "GetExtensionInfo") {
    GVariantBuilder info;
    g_variant_builder_init(&info, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&info, "{sv}", "state", g_variant_new_double(shell.extension_state));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &info));
  } else if (name == "unloadScript") {
    const char* plugin = "";
    g_variant_get(parameters, "(&s)", &plugin);
    const bool loaded = shell.script_object && shell.plugin == plugin;
    if (loaded) {
      g_dbus_connection_unregister_object(shell.bus, shell.script_object);
      shell.script_object = 0;
      shell.reporting = false;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", loaded));
  } else if (name == "loadScript") {
    if (shell.script_object) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", -1));
      return;
    }
    const char* script = "";
    const char* plugin = "";
    g_variant_get(parameters, "(&s&s)", &script, &plugin);
    shell.path = script;
    shell.plugin = plugin;
    const int id = shell.next_id++;
    static const GDBusInterfaceVTable vtable = {&OnMethodCall, nullptr, nullptr, {}};
    const std::string object =
        shell.plasma5 ? "/" + std::to_string(id) : "/Scripting/Script" + std::to_string(id);
    shell.script_object = g_dbus_connection_register_object(
        shell.bus, object.c_str(), shell.node->interfaces[1], &vtable, &shell, nullptr, nullptr);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", id));
  } else if (name == "run" && std::strcmp(path, "/Scripting") != 0) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    shell.reporting = true;
    Report(shell);
  } else {
    g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.UnknownMethod", "not here");
  }
}

std::string Answer(Shell& shell, const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (command == "focus") {
    shell.focus = rest;
    return shell.reporting ? Call(shell.bus, "SetFocus", "('" + rest + "',)") : "ok";
  }
  if (command == "windows") {
    shell.windows = rest;
    return shell.reporting ? Call(shell.bus, "SetWindows", "(" + rest + ",)") : "ok";
  }
  if (command == "call" || command == "stranger") {
    const std::size_t split = rest.find(' ');
    const std::string method = rest.substr(0, split);
    const std::string text = split == std::string::npos ? "()" : rest.substr(split + 1);
    if (command == "call") return Call(shell.bus, method, text);
    GDBusConnection* stranger = g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!stranger) return "error local no connection";
    std::string answer = Call(stranger, method, text);
    g_object_unref(stranger);
    return answer;
  }
  if (command == "script") {
    if (!shell.script_object) return "none";
    return "loaded " + shell.plugin + " " + shell.path +
           (shell.reporting ? " running" : " stopped");
  }
  return "error usage unknown command";
}

gboolean OnInput(gint fd, GIOCondition, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) {
    g_main_loop_quit(shell.loop);
    return G_SOURCE_REMOVE;
  }
  shell.input.append(buffer, static_cast<std::size_t>(got));
  for (std::size_t end; (end = shell.input.find('\n')) != std::string::npos;) {
    const std::string line = shell.input.substr(0, end);
    shell.input.erase(0, end + 1);
    std::cout << Answer(shell, line) << std::endl;
  }
  return G_SOURCE_CONTINUE;
}

void OnTervaneAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  shell.reporting = true;
  Report(shell);
}

void OnTervaneVanished(GDBusConnection*, const gchar*, gpointer data) {
  static_cast<Shell*>(data)->reporting = false;
}

}  // namespace

int main(int argc, char** argv) {
  Shell shell;
  if (argc < 2 || (std::strcmp(argv[1], "kwin") != 0 && std::strcmp(argv[1], "gnome") != 0)) {
    std::cerr << "usage: fake_shell kwin|gnome [--plasma5] [--extension-state N]\n";
    return 2;
  }
  shell.kwin = std::strcmp(argv[1], "kwin") == 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plasma5") == 0) shell.plasma5 = true;
    if (std::strcmp(argv[i], "--extension-state") == 0 && i + 1 < argc) {
      shell.extension_state = std::stod(argv[++i]);
    }
  }
  GError* error = nullptr;
  // GIO's shared connection ends this process when the bus goes away.
  shell.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!shell.bus) {
    std::cerr << "fake_shell: no session bus: " << error->message << "\n";
    return 1;
  }
  shell.node = g_dbus_node_info_new_for_xml(shell.kwin ? kKwinXml : kGnomeXml, nullptr);
  static const GDBusInterfaceVTable vtable = {&OnMethodCall, nullptr, nullptr, {}};
  g_dbus_connection_register_object(shell.bus, shell.kwin ? "/Scripting" : "/org/gnome/Shell",
                                    shell.node->interfaces[0], &vtable, &shell, nullptr, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(
      shell.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", shell.kwin ? "org.kde.KWin" : "org.gnome.Shell", 4u),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint32 result = 0;
  if (reply) {
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
  }
  if (result != 1) {
    std::cerr << "fake_shell: cannot own the shell's name\n";
    return 1;
  }
  if (!shell.kwin) {
    g_bus_watch_name_on_connection(shell.bus, kTervane, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   &OnTervaneAppeared, &OnTervaneVanished, &shell, nullptr);
  }
  shell.loop = g_main_loop_new(nullptr, FALSE);
  g_unix_fd_add(0, G_IO_IN, &OnInput, &shell);
  std::cout << "ready" << std::endl;
  g_main_loop_run(shell.loop);
  return 0;
}
