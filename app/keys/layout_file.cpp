// The layout file walk: `device.info`, then `menu`, `function`, `firmware`,
// `light` and `Keyboard` in that order, each optional.
#include "keys/layout_file.h"

#include <array>

#include "QorUI/text.h"
#include "xml/xml_document.h"
#include "xml/xml_encoding.h"

namespace {

// Every menu section turns on the keys page and the settings picture; only macros and lighting
// depend on attributes.
constexpr BYTE kMenuBaseFlags = kPageFlagKeys | kPageFlagSettingsPicture;

// Only the exact text "1" counts; "true" or " 1" read as false.
bool IsOne(const std::string& value) {
  return value == "1";
}

int Decimal(const XmlDocument& doc, std::string_view name) {
  return text::ParseDecimal(doc.GetAttribute(name));
}

// An index attribute that is absent or empty gives no index.
std::optional<int> OptionalDecimal(const XmlDocument& doc, std::string_view name) {
  const std::string value = doc.GetAttribute(name);
  // An empty value gives no index, while "0" gives index 0, so the two stay distinct.
  if (value.empty()) return std::nullopt;
  return text::ParseDecimal(value);
}

BYTE ReadMenu(const XmlDocument& doc) {
  // For example, macro="1" with light_mode="0" gives 0x01 | 0x40 | 0x02 = 0x43.
  BYTE flags = kMenuBaseFlags;
  if (IsOne(doc.GetAttribute("macro"))) flags |= kPageFlagMacros;
  if (IsOne(doc.GetAttribute("light_mode"))) flags |= kPageFlagLighting;
  return flags;
}

LightSettings ReadLightSettings(const XmlDocument& doc) {
  LightSettings s;
  s.rgb_keyboard = IsOne(doc.GetAttribute("rgb_keyboard"));
  s.default_mode = Decimal(doc, "default_mode");
  s.default_brightness = Decimal(doc, "default_brightness");
  s.default_speed = Decimal(doc, "default_speed");
  s.brightness_max = Decimal(doc, "brightness_max");
  s.speed_max = Decimal(doc, "speed_max");
  return s;
}

// Reads the `info` children of the current `light` element.
std::vector<LightModeTemplate> ReadLightModes(XmlDocument& doc) {
  std::vector<LightModeTemplate> modes;
  // Modes are read only after entering the light element; the matching LeaveElement runs only when
  // the enter succeeded.
  if (!doc.EnterElement()) return modes;
  while (doc.FindElement("info")) {
    // The mode name is kept as text, and the mode elements are kept in file order.
    modes.push_back({doc.GetAttribute("name"), Decimal(doc, "mode"), Decimal(doc, "attribute")});
  }
  doc.LeaveElement();
  return modes;
}

LayoutPicture ReadPicture(const XmlDocument& doc) {
  LayoutPicture p;
  const int x = Decimal(doc, "xpos");
  const int y = Decimal(doc, "ypos");
  // Width and height become right and bottom: xpos 10 and width 300 give left 10 and right 310.
  p.rect = CRect(x, y, x + Decimal(doc, "width"), y + Decimal(doc, "height"));
  p.image = doc.GetAttribute("image");
  p.row_count = Decimal(doc, "row_count");
  p.col_count = Decimal(doc, "col_count");
  return p;
}

LayoutKey ReadKey(const XmlDocument& doc) {
  LayoutKey k;
  // The key code is read as hexadecimal, unlike the indices, which are decimal: "1E" gives 30.
  k.code = text::ParseHex(doc.GetAttribute("code"));
  k.name = doc.GetAttribute("name");
  k.desc = doc.GetAttribute("desc");
  k.key_index = OptionalDecimal(doc, "key_index");
  k.light_index = OptionalDecimal(doc, "light_index");
  k.icon = doc.GetAttribute("icon");
  k.cell = ParseRowCol(doc.GetAttribute("row_col"));
  k.rect = ParseKeyRect(doc.GetAttribute("rect"));
  return k;
}

// Reads the `key` elements inside `KeyItems` of the current `Keyboard` element.
std::vector<LayoutKey> ReadKeys(XmlDocument& doc) {
  std::vector<LayoutKey> keys;
  if (!doc.EnterElement()) return keys;
  // A Keyboard element without a KeyItems child, or one whose KeyItems cannot be entered, yields
  // no keys; each Leave pairs with a successful Enter.
  if (doc.FindElement("KeyItems") && doc.EnterElement()) {
    while (doc.FindElement("key")) keys.push_back(ReadKey(doc));
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return keys;
}

}  // namespace

std::optional<GridCell> ParseRowCol(std::string_view t) {
  if (t.empty()) return std::nullopt;
  // The row is always the first character alone, so it is a single digit.
  const int row = text::ParseDecimal(t.substr(0, 1));
  // "3,5" has three characters, so its column is "5"; "3,12" has four, so its column is "12". A
  // one-character text such as "3" uses that character as both row and column.
  const std::size_t column_chars = t.size() == 3 ? 1 : 2;
  const int column = text::ParseDecimal(t.substr(t.size() - std::min(column_chars, t.size())));
  // A row of 8 or more, or a column of 32 or more, gives no cell.
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return std::nullopt;
  return GridCell{row, column};
}

CRect ParseKeyRect(std::string_view t) {
  if (t.find('#') == std::string_view::npos) return {};
  std::array<int, 4> v{};
  // At most four fields are read; missing ones stay 0, so "5#6" gives x 5, y 6, width 0, height 0.
  // Text after a fourth "#" is ignored.
  for (int& n : v) {
    const std::size_t sep = t.find('#');
    n = text::ParseDecimal(t.substr(0, sep));
    if (sep == std::string_view::npos) break;
    t.remove_prefix(sep + 1);
  }
  // "10#20#30#40" gives CRect(10, 20, 40, 60).
  return CRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
}

LayoutFileResult ReadLayoutFile(const std::string& path, int language) {
  LayoutFileResult result;
  XmlDocument doc;
  // On a load failure the status stays kUnreadable and only the document's problem text is
  // returned.
  if (!doc.LoadInstalledFile(path, LegacyEncodingFor(language))) {
    result.problem = doc.GetProblem();
    return result;
  }
  if (!doc.FindElement("device.info") || !doc.EnterElement()) {
    result.status = LayoutFileStatus::kNotALayout;
    result.problem = "its root element is not device.info";
    return result;
  }
  // From here on the file counts as read, even when every section is missing.
  result.status = LayoutFileStatus::kRead;
  LayoutFile& f = result.file;
  // FindElement moves forward, so these calls fix the order the sections must follow in the file.
  if (doc.FindElement("menu")) f.page_flags = ReadMenu(doc);
  if (doc.FindElement("function")) f.sleep_time = IsOne(doc.GetAttribute("sleep_time"));
  if (doc.FindElement("firmware")) {
    f.firmware = FirmwareInfo{doc.GetAttribute("version"), doc.GetAttribute("file"),
                              doc.GetAttribute("url")};
  }
  // Light settings and modes both come only from this element; without it, light stays unset and
  // the mode list stays empty.
  if (doc.FindElement("light")) {
    f.light = ReadLightSettings(doc);
    f.light_modes = ReadLightModes(doc);
  }
  if (doc.FindElement("Keyboard")) {
    f.picture = ReadPicture(doc);
    f.keys = ReadKeys(doc);
  }
  return result;
}
