/*
 * Parses compositor IPC JSON with json-glib and reads typed members from its objects. ParseIpcJson
 * first scans the bracket depth, then parses. The returned ParsedJson's parser owns every node, so
 * a root or member taken from it is valid only while that ParsedJson lives. The member readers
 * give null, empty or nullopt for a null object, a missing member or a member of another type.
 */
#include "platform/ipc_json.h"

namespace {

// Counts brackets only outside strings and skips the character after a backslash, so "[\"]\"]" has
// depth 1. With limit 2, "[[[" turns true at its third bracket.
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

}  // namespace

ParsedJson ParseIpcJson(std::string_view text, int max_depth) {
  // The parser is made even for a refused text, so the caller always gets an owner and only the
  // root stays null.
  ParsedJson parsed{std::unique_ptr<JsonParser, JsonParserUnref>(json_parser_new_immutable())};
  if (NestsDeeperThan(text, max_depth) ||
      !json_parser_load_from_data(parsed.parser.get(), text.data(),
                                  static_cast<gssize>(text.size()), nullptr)) {
    return parsed;
  }
  parsed.root = json_parser_get_root(parsed.parser.get());
  return parsed;
}

JsonNode* ValueMember(JsonObject* object, const char* name, GType type) {
  JsonNode* node = object ? json_object_get_member(object, name) : nullptr;
  // json-glib keeps whole numbers as G_TYPE_INT64 and fractions as G_TYPE_DOUBLE, so 1.5 read as
  // an integer gives null here, and a JSON null is no value at all.
  return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == type ? node
                                                                                       : nullptr;
}

std::string StringMember(JsonObject* object, const char* name) {
  JsonNode* node = ValueMember(object, name, G_TYPE_STRING);
  return node ? json_node_get_string(node) : std::string();
}

std::optional<gint64> IntMember(JsonObject* object, const char* name) {
  JsonNode* node = ValueMember(object, name, G_TYPE_INT64);
  if (!node) return std::nullopt;
  return json_node_get_int(node);
}
