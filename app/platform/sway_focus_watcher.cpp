// Window and workspace events arrive on a connection subscribed to them, read
// on GLib's default main context as the compositor sends them: nothing runs
// while the focus stays put. The tree (the first focus, the window list) is
// asked for on a second connection, so a reply never mixes with the events.
#include "platform/sway_focus_watcher.h"

#include <glib-unix.h>
#include <json-glib/json-glib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/desktop_entry_icon.h"
#include "platform/sway_ipc.h"

namespace {

// An event names one container; a tree holds every window of the session.
constexpr std::size_t kMaxEventBytes = 1024 * 1024;
constexpr std::size_t kMaxTreeBytes = 16 * 1024 * 1024;
constexpr int kTreeTimeoutMs = 500;
// Sway's trees are a few levels deep; anything deeper is not a tree of windows.
constexpr int kMaxTreeDepth = 64;
// Each tree level nests an object in an array.
constexpr int kMaxJsonDepth = 4 * kMaxTreeDepth;

struct ParserUnref {
  void operator()(JsonParser* parser) const { g_object_unref(parser); }
};
using ParserPtr = std::unique_ptr<JsonParser, ParserUnref>;

// The parsed payload, which owns the object it holds; no object when the
// payload is not a JSON object.
struct Parsed {
  ParserPtr parser;
  JsonObject* object = nullptr;
};

// json-glib parses nested arrays and objects by recursion, so a payload of
// endless brackets would exhaust the stack; such a payload is refused first.
bool NestsDeeperThan(std::string_view json, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : json) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

Parsed ParseObject(const std::string& payload) {
  Parsed parsed{ParserPtr(json_parser_new_immutable()), nullptr};
  if (NestsDeeperThan(payload, kMaxJsonDepth)) return parsed;
  if (!json_parser_load_from_data(parsed.parser.get(), payload.data(),
                                  static_cast<gssize>(payload.size()), nullptr)) {
    return parsed;
  }
  JsonNode* root = json_parser_get_root(parsed.parser.get());
  if (root && JSON_NODE_HOLDS_OBJECT(root)) parsed.object = json_node_get_object(root);
  return parsed;
}

JsonNode* ValueMember(JsonObject* object, const char* name, GType type) {
  JsonNode* node = json_object_get_member(object, name);
  return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == type ? node
                                                                                       : nullptr;
}

std::string StringMember(JsonObject* object, const char* name) {
  JsonNode* node = ValueMember(object, name, G_TYPE_STRING);
  return node ? json_node_get_string(node) : "";
}

std::optional<gint64> IntMember(JsonObject* object, const char* name) {
  JsonNode* node = ValueMember(object, name, G_TYPE_INT64);
  if (!node) return std::nullopt;
  return json_node_get_int(node);
}

JsonObject* ObjectMember(JsonObject* object, const char* name) {
  JsonNode* node = json_object_get_member(object, name);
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

class SwayFocusWatcher final : public FocusWatcher {
 public:
  SwayFocusWatcher(std::string socket_path, UniqueFd events, FocusHandler on_focus)
      : m_socket_path(std::move(socket_path)),
        m_events(std::move(events)),
        m_reader(kMaxEventBytes),
        m_on_focus(std::move(on_focus)) {
    m_source =
        g_unix_fd_add(m_events.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                      &SwayFocusWatcher::OnReadable, this);
    m_first_read = g_idle_add(&SwayFocusWatcher::OnFirstRead, this);
  }

  ~SwayFocusWatcher() override {
    if (m_first_read) g_source_remove(m_first_read);
    if (m_source) g_source_remove(m_source);
  }

  SwayFocusWatcher(const SwayFocusWatcher&) = delete;
  SwayFocusWatcher& operator=(const SwayFocusWatcher&) = delete;

  std::vector<AppWindow> ListWindows() override {
    const Parsed tree = ReadTree();
    if (!tree.object) return {};
    const gint64 own_pid = getpid();
    std::set<std::string> listed;
    std::vector<AppWindow> list;
    Walk(tree.object, [&](JsonObject* node) {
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
  static gboolean OnFirstRead(gpointer self) {
    auto* watcher = static_cast<SwayFocusWatcher*>(self);
    watcher->m_first_read = 0;
    watcher->m_focus = watcher->ReadTreeFocus();
    watcher->Tell(watcher->m_focus.app_id);
    return G_SOURCE_REMOVE;
  }

  // The compositor's tree, asked for on a connection of its own; no object
  // when it does not answer in time.
  Parsed ReadTree() const {
    const std::optional<std::string> reply =
        sway_ipc::Request(m_socket_path, sway_ipc::kGetTree, "", kTreeTimeoutMs, kMaxTreeBytes);
    return reply ? ParseObject(*reply) : Parsed{};
  }

  // The focused container of the tree; a focused workspace or output is none.
  Focus ReadTreeFocus() const {
    Focus focus;
    const Parsed tree = ReadTree();
    if (!tree.object) return focus;
    Walk(tree.object, [&](JsonObject* node) {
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
        const Parsed reply = ParseObject(message->payload);
        JsonNode* success =
            reply.object ? ValueMember(reply.object, "success", G_TYPE_BOOLEAN) : nullptr;
        if (!success || !json_node_get_boolean(success)) return false;
      }
    }
    return !m_reader.Spoilt();
  }

  // False when the event is not the protocol's.
  bool TakeWindowEvent(const std::string& payload) {
    const Parsed event = ParseObject(payload);
    JsonObject* container = event.object ? ObjectMember(event.object, "container") : nullptr;
    if (!container) return false;
    const std::string change = StringMember(event.object, "change");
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
    const Parsed event = ParseObject(payload);
    if (!event.object) return false;
    JsonObject* current = ObjectMember(event.object, "current");
    JsonNode* focused = current ? ValueMember(current, "focused", G_TYPE_BOOLEAN) : nullptr;
    if (StringMember(event.object, "change") == "focus" && focused &&
        json_node_get_boolean(focused)) {
      m_focus = {};
    }
    return true;
  }

  // The compositor is gone or spoke out of protocol: the watcher stops and
  // no application has the focus any more.
  void End() {
    m_source = 0;
    if (m_first_read) g_source_remove(std::exchange(m_first_read, 0));
    m_events = UniqueFd();
    m_focus = {};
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
  sway_ipc::Reader m_reader;
  FocusHandler m_on_focus;
  guint m_source = 0;
  guint m_first_read = 0;
  Focus m_focus;
  bool m_told = false;
  std::string m_last_told;
};

}  // namespace

std::unique_ptr<FocusWatcher> CreateSwayFocusWatcher(FocusWatcher::FocusHandler on_focus) {
  const char* path = std::getenv("SWAYSOCK");
  if (!path || !*path) return nullptr;
  UniqueFd events = sway_ipc::Connect(path);
  // The request is a few bytes on an empty socket: it goes at once or not at all.
  if (!events ||
      !sway_ipc::WriteAll(events.Get(),
                          sway_ipc::Encode(sway_ipc::kSubscribe, "[\"window\",\"workspace\"]"))) {
    return nullptr;
  }
  return std::make_unique<SwayFocusWatcher>(path, std::move(events), std::move(on_focus));
}
