// JSON from a compositor's IPC, read with json-glib by the focus watchers.
#pragma once

#include <json-glib/json-glib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct JsonParserUnref {
  void operator()(JsonParser* parser) const { g_object_unref(parser); }
};

// A parsed text, which owns the nodes it holds; no root when the text was refused.
struct ParsedJson {
  std::unique_ptr<JsonParser, JsonParserUnref> parser;
  JsonNode* root = nullptr;

  JsonObject* Object() const {
    return root && JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr;
  }
};

// json-glib parses nested arrays and objects by recursion, so a text of endless
// brackets would exhaust the stack: one nesting deeper than `max_depth` is
// refused before parsing, as is a text that is not JSON.
ParsedJson ParseIpcJson(std::string_view text, int max_depth);

// A member holding a value of `type`; null when it is absent or of another kind.
JsonNode* ValueMember(JsonObject* object, const char* name, GType type);
// The member's text; empty when it is absent or not a string.
std::string StringMember(JsonObject* object, const char* name);
std::optional<gint64> IntMember(JsonObject* object, const char* name);
