// Window and workspace events arrive on a connection subscribed to them, read
// on GLib's default main context as the compositor sends them: nothing runs
// while the focus stays put. The tree (the first focus, the window list) is
// asked for on a second connection, so a reply never mixes with the events.
// A connection that closes or says what is not the protocol is dropped and
// made again (ReconnectBackoff), and the focus of the tree told once more.
#include "platform/sway_focus_watcher.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/desktop_entry_icon.h"
#include "platform/ipc_json.h"
#include "platform/reconnect_backoff.h"
#include "platform/sway_ipc.h"
#include "platform/unix_socket.h"

namespace {

// An event names one container; a tree holds every window of the session.
constexpr std::size_t kMaxEventBytes = 1024 * 1024;
constexpr std::size_t kMaxTreeBytes = 16 * 1024 * 1024;
constexpr int kTreeTimeoutMs = 500;
// Sway's trees are a few levels deep; anything deeper is not a tree of windows.
constexpr int kMaxTreeDepth = 64;
// Each tree level nests an object in an array.
constexpr int kMaxJsonDepth = 4 * kMaxTreeDepth;

JsonObject* ObjectMember(JsonObject* object, const char* name) {
  JsonNode* node = object ? json_object_get_member(object, name) : nullptr;
  return node && JSON_NODE_HOLDS_OBJECT(node) ? json_node_get_object(node) : nullptr;
}

// A native window's app_id, else an XWayland window's class; empty for a
// container that is no window.
std::string AppIdOf(JsonObject* container) {
  std::string app_id = StringMember(container, "app_id");
  if (!app_id.empty()) return app_id;
  JsonObject* properties = ObjectMember(container, "window_properties");
  return properties ? StringMember(properties, "class") : "";
}

// Calls `visit` for every container under `node` in the tree's order, tiled
// ones before floating ones.
template <typename Visit>
void Walk(JsonObject* node, const Visit& visit, int depth = 0) {
  if (depth > kMaxTreeDepth) return;
  visit(node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    JsonNode* list = json_object_get_member(node, children);
    if (!list || !JSON_NODE_HOLDS_ARRAY(list)) continue;
    JsonArray* array = json_node_get_array(list);
    for (guint i = 0; i < json_array_get_length(array); ++i) {
      JsonNode* child = json_array_get_element(array, i);
      if (JSON_NODE_HOLDS_OBJECT(child)) Walk(json_node_get_object(child), visit, depth + 1);
    }
  }
}

struct Focus {
  std::optional<gint64> container;
  std::string app_id;
};

// A connection subscribed to the window and workspace events; empty when the
// socket does not answer.
UniqueFd SubscribeToEvents(const std::string& socket_path) {
  UniqueFd events = ConnectUnixSocket(socket_path);
  // The request is a few bytes on an empty socket: it goes at once or not at all.
  if (!events ||
      !sway_ipc::WriteAll(events.Get(),
                          sway_ipc::Encode(sway_ipc::kSubscribe, "[\"window\",\"workspace\"]"))) {
    return {};
  }
  return events;
}

class SwayFocusWatcher final : public FocusWatcher {
 public:
  SwayFocusWatcher(std::string socket_path, UniqueFd events, FocusHandler on_focus)
      : m_socket_path(std::move(socket_path)),
        m_on_focus(std::move(on_focus)),
        m_backoff([this] { return Reconnect(); }) {
    Follow(std::move(events));
    m_backoff.Connected();
  }

  ~SwayFocusWatcher() override { Drop(); }

  SwayFocusWatcher(const SwayFocusWatcher&) = delete;
  SwayFocusWatcher& operator=(const SwayFocusWatcher&) = delete;

  std::vector<AppWindow> ListWindows() override {
    const ParsedJson tree = ReadTree();
    if (!tree.Object()) return {};
    const gint64 own_pid = getpid();
    std::set<std::string> listed;
    std::vector<AppWindow> list;
    Walk(tree.Object(), [&](JsonObject* node) {
      AppWindow entry;
      entry.app_id = AppIdOf(node);
      if (entry.app_id.empty() || listed.count(entry.app_id)) return;
      if (IntMember(node, "pid") == own_pid) return;
      entry.title = StringMember(node, "name");
      if (entry.title.empty()) entry.title = entry.app_id;
      SetDesktopEntryIcon(entry);
      listed.insert(entry.app_id);
      list.push_back(std::move(entry));
    });
    return list;
  }

 private:
  // Reads the events of `events` from now on, and the tree's focus first.
  void Follow(UniqueFd events) {
    m_events = std::move(events);
    m_reader = sway_ipc::Reader(kMaxEventBytes);
    m_source =
        g_unix_fd_add(m_events.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                      &SwayFocusWatcher::OnReadable, this);
    m_first_read = g_idle_add(&SwayFocusWatcher::OnFirstRead, this);
  }

  bool Reconnect() {
    UniqueFd events = SubscribeToEvents(m_socket_path);
    if (!events) return false;
    Follow(std::move(events));
    return true;
  }

  void Drop() {
    if (m_first_read) g_source_remove(std::exchange(m_first_read, 0));
    if (m_source) g_source_remove(std::exchange(m_source, 0));
    m_events = UniqueFd();
  }

  static gboolean OnFirstRead(gpointer self) {
    auto* watcher = static_cast<SwayFocusWatcher*>(self);
    watcher->m_first_read = 0;
    watcher->m_focus = watcher->ReadTreeFocus();
    watcher->Tell(watcher->m_focus.app_id);
    return G_SOURCE_REMOVE;
  }

  // The compositor's tree, asked for on a connection of its own; no object
  // when it does not answer in time.
  ParsedJson ReadTree() const {
    const std::optional<std::string> reply =
        sway_ipc::Request(m_socket_path, sway_ipc::kGetTree, "", kTreeTimeoutMs, kMaxTreeBytes);
    return reply ? ParseIpcJson(*reply, kMaxJsonDepth) : ParsedJson{};
  }

  // The focused container of the tree; a focused workspace or output is none.
  Focus ReadTreeFocus() const {
    Focus focus;
    const ParsedJson tree = ReadTree();
    if (!tree.Object()) return focus;
    Walk(tree.Object(), [&](JsonObject* node) {
      JsonNode* focused = ValueMember(node, "focused", G_TYPE_BOOLEAN);
      if (!focused || !json_node_get_boolean(focused)) return;
      focus.app_id = AppIdOf(node);
      if (!focus.app_id.empty()) focus.container = IntMember(node, "id");
    });
    return focus;
  }

  static gboolean OnReadable(gint, GIOCondition, gpointer self) {
    return static_cast<SwayFocusWatcher*>(self)->TakeEvents();
  }

  // Several events waiting at once are told once, as where they leave the
  // focus: a closed window followed by the next one's focus is one change.
  gboolean TakeEvents() {
    bool open = true;
    for (ReadState state = Read(); state != ReadState::kDrained; state = Read()) {
      open = state == ReadState::kMore && TakeMessages();
      if (!open) break;
    }
    if (!open) {
      End();
      return G_SOURCE_REMOVE;
    }
    // Until the first read the tree's focus is told, which is the newer.
    if (!m_first_read) Tell(m_focus.app_id);
    return G_SOURCE_CONTINUE;
  }

  enum class ReadState { kMore, kDrained, kClosed };

  // One chunk of what the socket holds into the reader.
  ReadState Read() {
    char chunk[16384];
    for (;;) {
      const ssize_t got = ::recv(m_events.Get(), chunk, sizeof chunk, 0);
      if (got > 0) {
        m_reader.Append(chunk, static_cast<std::size_t>(got));
        return ReadState::kMore;
      }
      if (got < 0 && errno == EINTR) continue;
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? ReadState::kDrained
                                                                  : ReadState::kClosed;
    }
  }

  // Takes the whole messages read so far; false when one is not the protocol's.
  bool TakeMessages() {
    while (std::optional<sway_ipc::Message> message = m_reader.Next()) {
      if (message->type == sway_ipc::kWindowEvent) {
        if (!TakeWindowEvent(message->payload)) return false;
      } else if (message->type == sway_ipc::kWorkspaceEvent) {
        if (!TakeWorkspaceEvent(message->payload)) return false;
      } else if (message->type == sway_ipc::kSubscribe) {
        const ParsedJson reply = ParseIpcJson(message->payload, kMaxJsonDepth);
        JsonNode* success =
            reply.Object() ? ValueMember(reply.Object(), "success", G_TYPE_BOOLEAN) : nullptr;
        if (!success || !json_node_get_boolean(success)) return false;
      }
    }
    return !m_reader.Spoilt();
  }

  // False when the event is not the protocol's.
  bool TakeWindowEvent(const std::string& payload) {
    const ParsedJson event = ParseIpcJson(payload, kMaxJsonDepth);
    JsonObject* container = event.Object() ? ObjectMember(event.Object(), "container") : nullptr;
    if (!container) return false;
    const std::string change = StringMember(event.Object(), "change");
    const std::optional<gint64> id = IntMember(container, "id");
    if (change == "focus") {
      m_focus = {id, AppIdOf(container)};
    } else if (m_focus.container && id == m_focus.container) {
      if (change == "close") {
        m_focus = {};
      } else if (change == "title") {
        m_focus.app_id = AppIdOf(container);
      }
    }
    return true;
  }

  // An empty workspace taking the focus brings no window event; one with
  // windows is followed by its window's focus.
  bool TakeWorkspaceEvent(const std::string& payload) {
    const ParsedJson event = ParseIpcJson(payload, kMaxJsonDepth);
    if (!event.Object()) return false;
    JsonObject* current = ObjectMember(event.Object(), "current");
    JsonNode* focused = current ? ValueMember(current, "focused", G_TYPE_BOOLEAN) : nullptr;
    if (StringMember(event.Object(), "change") == "focus" && focused &&
        json_node_get_boolean(focused)) {
      m_focus = {};
    }
    return true;
  }

  // The compositor is gone or spoke out of protocol: no application is known
  // to have the focus until a new connection reads it again.
  void End() {
    m_source = 0;
    Drop();
    m_focus = {};
    m_backoff.Lost();
    Tell("");
  }

  // The handler comes last: it may end this watcher.
  void Tell(const std::string& app_id) {
    if (m_told && app_id == m_last_told) return;
    m_told = true;
    m_last_told = app_id;
    m_on_focus(app_id);
  }

  std::string m_socket_path;
  UniqueFd m_events;
  sway_ipc::Reader m_reader{kMaxEventBytes};
  FocusHandler m_on_focus;
  guint m_source = 0;
  guint m_first_read = 0;
  Focus m_focus;
  bool m_told = false;
  std::string m_last_told;
  ReconnectBackoff m_backoff;
};

}  // namespace

std::unique_ptr<FocusWatcher> CreateSwayFocusWatcher(FocusWatcher::FocusHandler on_focus) {
  const char* path = std::getenv("SWAYSOCK");
  if (!path || !*path) return nullptr;
  UniqueFd events = SubscribeToEvents(path);
  if (!events) return nullptr;
  return std::make_unique<SwayFocusWatcher>(path, std::move(events), std::move(on_focus));
}
