// The focus watcher over Hyprland's event socket, read on GLib's default main
// context as its lines arrive: nothing runs while the focus stays put. The
// window list and the first focus come from the request socket. A socket that
// closes or sends what cannot be read is dropped and connected again
// (ReconnectBackoff), and the focus asked for once more.
#include "platform/hyprland_focus_watcher.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/desktop_entry_icon.h"
#include "platform/hyprland_ipc.h"
#include "platform/ipc_json.h"
#include "platform/reconnect_backoff.h"

namespace {

// A line longer than this is not an event; the compositor is not followed on.
constexpr std::size_t kMaxEventBytes = 1 << 20;
constexpr std::size_t kMaxAnswerBytes = 16 << 20;
constexpr int kRequestTimeoutMs = 500;

// Hyprland's answers are an array of flat objects or one such object.
constexpr int kMaxJsonDepth = 16;

// The answer to `request`; no root when none came or it is not JSON.
ParsedJson RequestJson(const std::string& socket_path, const char* request) {
  const std::optional<std::string> answer =
      HyprlandRequest(socket_path, request, kRequestTimeoutMs, kMaxAnswerBytes);
  return answer ? ParseIpcJson(*answer, kMaxJsonDepth) : ParsedJson{};
}

class HyprlandFocusWatcher final : public FocusWatcher {
 public:
  HyprlandFocusWatcher(HyprlandConnection connection, FocusHandler on_focus)
      : m_on_focus(std::move(on_focus)), m_backoff([this] { return Reconnect(); }) {
    Follow(std::move(connection));
    m_backoff.Connected();
  }

  ~HyprlandFocusWatcher() override {
    *m_alive = false;
    Drop();
  }

  HyprlandFocusWatcher(const HyprlandFocusWatcher&) = delete;
  HyprlandFocusWatcher& operator=(const HyprlandFocusWatcher&) = delete;

  std::vector<AppWindow> ListWindows() override {
    std::vector<AppWindow> list;
    const ParsedJson json = RequestJson(m_request_path, "j/clients");
    if (!json.root || !JSON_NODE_HOLDS_ARRAY(json.root)) return list;
    JsonArray* clients = json_node_get_array(json.root);
    const gint64 own_pid = getpid();
    std::set<std::string> listed;
    for (guint i = 0; i < json_array_get_length(clients); ++i) {
      JsonNode* node = json_array_get_element(clients, i);
      if (!JSON_NODE_HOLDS_OBJECT(node)) continue;
      JsonObject* client = json_node_get_object(node);
      AppWindow entry;
      entry.app_id = StringMember(client, "class");
      if (entry.app_id.empty() || listed.count(entry.app_id)) continue;
      JsonNode* mapped = ValueMember(client, "mapped", G_TYPE_BOOLEAN);
      if (mapped && !json_node_get_boolean(mapped)) continue;
      JsonNode* pid = ValueMember(client, "pid", G_TYPE_INT64);
      if (pid && json_node_get_int(pid) == own_pid) continue;
      entry.title = StringMember(client, "title");
      if (entry.title.empty()) entry.title = entry.app_id;
      SetDesktopEntryIcon(entry);
      listed.insert(entry.app_id);
      list.push_back(std::move(entry));
    }
    return list;
  }

 private:
  // Reads the events of `connection` from now on, and the focus it answers first.
  void Follow(HyprlandConnection connection) {
    m_events = std::move(connection.events);
    m_request_path = std::move(connection.request_path);
    m_watch =
        g_unix_fd_add(m_events.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                      &HyprlandFocusWatcher::OnReadable, this);
    m_first_read = g_idle_add(&HyprlandFocusWatcher::OnFirstRead, this);
  }

  bool Reconnect() {
    std::optional<HyprlandConnection> connection = ConnectHyprland();
    if (!connection) return false;
    Follow(std::move(*connection));
    return true;
  }

  void Drop() {
    if (m_first_read) g_source_remove(std::exchange(m_first_read, 0));
    if (m_watch) g_source_remove(std::exchange(m_watch, 0));
    m_events.Close();
    m_pending.clear();
    m_pending.shrink_to_fit();
  }

  static gboolean OnFirstRead(gpointer self) {
    auto* watcher = static_cast<HyprlandFocusWatcher*>(self);
    watcher->m_first_read = 0;
    watcher->Tell(watcher->RequestFocusedAppId());
    return G_SOURCE_REMOVE;
  }

  static gboolean OnReadable(gint, GIOCondition, gpointer self) {
    return static_cast<HyprlandFocusWatcher*>(self)->TakeEvents();
  }

  // An empty class (or no window) reads as none; a failed request too.
  std::string RequestFocusedAppId() {
    const ParsedJson json = RequestJson(m_request_path, "j/activewindow");
    return json.Object() ? StringMember(json.Object(), "class") : std::string();
  }

  gboolean TakeEvents() {
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::recv(m_events.Get(), buffer, sizeof buffer, 0);
      if (n > 0) {
        m_pending.append(buffer, static_cast<std::size_t>(n));
        if (!TellLines()) return G_SOURCE_REMOVE;
        if (m_pending.size() > kMaxEventBytes) return Stop();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
      // The compositor closed the socket, or it failed.
      return Stop();
    }
  }

  // Tells the focus of each complete line in order. False when the watcher is
  // gone or stopped meanwhile.
  bool TellLines() {
    const std::shared_ptr<bool> alive = m_alive;
    std::size_t start = 0;
    for (std::size_t end; (end = m_pending.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string_view line(m_pending.data() + start, end - start);
      const std::size_t mark = line.find(">>");
      if (mark == std::string_view::npos) return Stop(), false;
      if (line.substr(0, mark) != "activewindow") continue;
      const std::string_view data = line.substr(mark + 2);
      const std::size_t comma = data.find(',');
      if (comma == std::string_view::npos) return Stop(), false;
      // An event is newer than what the first request would read.
      if (m_first_read) g_source_remove(std::exchange(m_first_read, 0));
      Tell(std::string(data.substr(0, comma)));
      if (!*alive) return false;
    }
    m_pending.erase(0, start);
    return true;
  }

  // Drops the connection and tells that no application is known to have the
  // focus until a new connection answers it.
  gboolean Stop() {
    Drop();
    m_backoff.Lost();
    Tell({});
    return G_SOURCE_REMOVE;
  }

  // The handler comes last: it may end this watcher.
  void Tell(std::string app_id) {
    if (m_told && app_id == m_last_told) return;
    m_told = true;
    m_last_told = app_id;
    m_on_focus(app_id);
  }

  UniqueFd m_events;
  std::string m_request_path;
  FocusHandler m_on_focus;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::string m_pending;
  guint m_watch = 0;
  guint m_first_read = 0;
  bool m_told = false;
  std::string m_last_told;
  ReconnectBackoff m_backoff;
};

}  // namespace

std::unique_ptr<FocusWatcher> CreateHyprlandFocusWatcher(FocusWatcher::FocusHandler on_focus) {
  std::optional<HyprlandConnection> connection = ConnectHyprland();
  if (!connection) return nullptr;
  return std::make_unique<HyprlandFocusWatcher>(std::move(*connection), std::move(on_focus));
}
