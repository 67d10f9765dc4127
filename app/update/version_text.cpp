// Dotted version comparison and the acceptance rule of version replies.
#include "update/version_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "QorUI/text.h"

namespace {

// Applied after the byte-order mark and the blanks are trimmed, so "1.2.3" followed by line ends
// passes, while an 11-character text fails.
constexpr std::size_t kMaxVersionLength = 10;

// Every dot ends a part and the last part runs to the end: "1.0.9" gives three parts, while an
// empty text and the middle of "1..2" each give an empty part.
std::vector<std::string_view> SplitAtDots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsVersionChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> pa = SplitAtDots(a);
  const std::vector<std::string_view> pb = SplitAtDots(b);
  // The loop runs to the longer part count. With "2.1" against "2.0.5", the first parts are equal,
  // then 1 > 0 returns -1 at once, and the third part is never read.
  for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const int va = i < pa.size() ? text::ParseDecimal(pa[i]) : 0;
    const int vb = i < pb.size() ? text::ParseDecimal(pb[i]) : 0;
    if (va > vb) return -1;
    if (vb > va) return 1;
  }
  return 0;
}

std::optional<std::string> AcceptVersionReply(std::string_view reply) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (reply.starts_with(kBom)) reply.remove_prefix(kBom.size());
  while (!reply.empty() && IsBlank(reply.front())) reply.remove_prefix(1);
  while (!reply.empty() && IsBlank(reply.back())) reply.remove_suffix(1);
  if (reply.empty() || reply.size() > kMaxVersionLength) return std::nullopt;
  for (char c : reply) {
    if (!IsVersionChar(c)) return std::nullopt;
  }
  return std::string(reply);
}

int FirmwareVersionAsDecimal(int firmware_version) {
  char hex[16];
  // The value is printed in hex and that text is then parsed as decimal: 0x0106 prints "106". The
  // cast gives %x the unsigned argument it requires.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(firmware_version));
  return text::ParseDecimal(hex);
}
