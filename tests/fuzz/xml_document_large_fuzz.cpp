// Fuzzes XmlDocument with texts of about a megabyte. The input is cut into
// a head, two pieces and a tail; each piece is repeated until the text is
// about 1 MB long (head, piece 1 many times, piece 2 as many times, tail):
// the shape of the texts that once made reading quadratic, such as many
// start tags followed by as many end tags that match none. libFuzzer's
// -timeout catches any read that is not linear in the size of the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "xml/xml_document.h"

namespace {

constexpr std::size_t kTextBytes = 1 << 20;

// The cut at `share`/256 of the way through `rest`, and what is left after it.
std::string_view Take(std::string_view& rest, std::uint8_t share) {
  const std::size_t size = rest.size() * share / 256;
  const std::string_view taken = rest.substr(0, size);
  rest.remove_prefix(size);
  return taken;
}

void Walk(XmlDocument& doc, int depth) {
  for (const char* name : {"a", "b", "item"}) {
    while (doc.FindElement(name)) {
      doc.GetAttribute("x");
      if (depth < 4 && doc.EnterElement()) {
        Walk(doc, depth + 1);
        doc.LeaveElement();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string_view head = Take(rest, data[0]);
  const std::string_view first = Take(rest, data[1]);
  const std::string_view second = Take(rest, data[2]);
  const std::string_view tail = rest;
  const std::size_t per_round = std::max<std::size_t>(first.size() + second.size(), 1);
  const std::size_t rounds = kTextBytes / per_round;

  std::string text(head);
  text.reserve(kTextBytes + head.size() + tail.size());
  for (std::size_t i = 0; i < rounds; ++i) text += first;
  for (std::size_t i = 0; i < rounds; ++i) text += second;
  text += tail;

  XmlDocument doc;
  doc.SetText(text);
  doc.FindElement("r");
  doc.EnterElement();
  Walk(doc, 0);
  return 0;
}
