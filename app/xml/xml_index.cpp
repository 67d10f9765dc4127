// One-pass scan of an XML text into an element index. It recognises tags,
// attributes, comments, processing instructions, CDATA sections and a
// document type declaration, and records every well-formedness fault.
//
// The scan is linear in the text on every input, however hostile: each
// search either moves the position past what it searched or ends the scan,
// and an end tag looks for its start tag among a bounded number of the
// innermost open elements only.
#include "xml/xml_index.h"

namespace xml {
namespace {

// The four XML whitespace characters only. Form feed and vertical tab count as text.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Scans one text into `m_index`. `m_open` is the stack of elements still awaiting their end tag,
// with the document slot 0 always at the bottom. `m_last_child` runs parallel to `m_index`.
class Parser {
 public:
  Parser(std::string_view text, Index& index, std::string& diagnostics)
      : m_text(text), m_index(index), m_diagnostics(diagnostics) {}

  // Resets the index to slot 0 spanning the whole text, then alternates text runs with markup.
  // Every Markup branch returns a position past `lt`, so the loop always advances. Returns true
  // only if no fault was noted and a root was seen.
  bool Run() {
    m_index.assign(1, IndexedElement{});
    m_index[0].end = m_index[0].close_start = m_text.size();
    m_open.assign(1, 0);
    m_last_child.assign(1, 0);
    std::size_t pos = 0;
    while (pos < m_text.size()) {
      const std::size_t lt = m_text.find('<', pos);
      CheckText(pos, lt == std::string_view::npos ? m_text.size() : lt);
      if (lt == std::string_view::npos) break;
      pos = Markup(lt);
    }
    // Elements still open at the end are closed at the end of the text, innermost first, each with
    // its own fault.
    while (m_open.size() > 1) {
      Fault(m_open.back(), "start tag never ended");
      m_index[m_open.back()].end = m_index[m_open.back()].close_start = m_text.size();
      m_open.pop_back();
    }
    if (!m_root_seen) Note("no root element");
    return m_well_formed && m_root_seen;
  }

 private:
  // Every call clears `m_well_formed`. Only the first kMaxNotes notes are written; the one after
  // them adds a single summary line, and later ones add nothing.
  void Note(std::string_view what) {
    m_well_formed = false;
    // A hostile text can hold a fault every few bytes; the first ones say
    // what is wrong, the rest are only counted.
    if (++m_notes <= kMaxNotes) {
      m_diagnostics.append(what).append("\n");
    } else if (m_notes == kMaxNotes + 1) {
      m_diagnostics.append("further faults not listed\n");
    }
  }
  // Marks the element itself and reports the offset of its '<'.
  void Fault(int element, std::string_view what) {
    m_index[element].ill_formed = true;
    Note(std::string(what) + " at offset " + std::to_string(m_index[element].start));
  }
  void FaultAt(std::size_t pos, std::string_view what) {
    Note(std::string(what) + " at offset " + std::to_string(pos));
  }

  // Only the document slot is on the stack, so no element is open.
  bool AtTopLevel() const { return m_open.size() == 1; }

  // Text inside elements is not checked. At top level only whitespace is allowed, and at most one
  // fault is reported per run, at its first offending byte.
  void CheckText(std::size_t from, std::size_t to) {
    if (!AtTopLevel()) return;
    for (std::size_t i = from; i < to; ++i) {
      if (!IsSpace(m_text[i])) {
        FaultAt(i, "text outside the root element");
        return;
      }
    }
  }

  // Skips to just past `terminator`; the end of the text when it is missing.
  std::size_t SkipPast(std::size_t from, std::string_view terminator, std::size_t lt,
                       std::string_view what) {
    // A missing terminator makes Run's loop end, because the returned position is the end of the
    // text.
    const std::size_t at = m_text.find(terminator, from);
    if (at == std::string_view::npos) {
      FaultAt(lt, std::string("unterminated ") + std::string(what));
      return m_text.size();
    }
    return at + terminator.size();
  }

  // The order of the tests matters. "<!--", "<![CDATA[" and "<!DOCTYPE" must be tried before the
  // general "<!". A '<' that starts nothing, as in "< a" or "<1", is reported, and scanning
  // resumes one byte later so the rest reads as text.
  std::size_t Markup(std::size_t lt) {
    const std::string_view rest = m_text.substr(lt);
    if (rest.starts_with("<?")) return SkipPast(lt + 2, "?>", lt, "processing instruction");
    if (rest.starts_with("<!--")) return SkipPast(lt + 4, "-->", lt, "comment");
    if (rest.starts_with("<![CDATA[")) {
      // Reported, but still skipped as a whole, so its content is not scanned for markup.
      if (AtTopLevel()) FaultAt(lt, "CDATA section outside the root element");
      return SkipPast(lt + 9, "]]>", lt, "CDATA section");
    }
    if (rest.starts_with("<!DOCTYPE")) return Doctype(lt);
    if (rest.starts_with("<!")) {
      FaultAt(lt, "malformed comment, CDATA section or declaration");
      return SkipPast(lt + 2, ">", lt, "declaration");
    }
    if (rest.starts_with("</")) return EndTag(lt);
    if (rest.size() > 1 && IsNameStart(rest[1])) return StartTag(lt);
    FaultAt(lt, "'<' that starts no markup");
    return lt + 1;
  }

  // Scans from just after "<!DOCTYPE". A quoted literal is jumped over whole, so a '>' or bracket
  // inside it does not count. Brackets track an internal subset. In "<!DOCTYPE a [<!ENTITY x
  // \"y\">]>", the entity's '>' is at depth 1 and is passed; the last '>' is at depth 0 and ends
  // the declaration. A quote with no partner ends the loop as unterminated.
  std::size_t Doctype(std::size_t lt) {
    if (m_root_seen || !AtTopLevel()) FaultAt(lt, "document type declaration after the root");
    int depth = 0;
    for (std::size_t i = lt + 9; i < m_text.size(); ++i) {
      const char c = m_text[i];
      if (c == '"' || c == '\'') {
        const std::size_t close = m_text.find(c, i + 1);
        if (close == std::string_view::npos) break;
        i = close;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        if (depth < 0) FaultAt(lt, "malformed document type declaration");
        return i + 1;
      }
    }
    FaultAt(lt, "unterminated document type declaration");
    return m_text.size();
  }

  std::size_t NameEnd(std::size_t from) const {
    std::size_t i = from;
    while (i < m_text.size() && IsNameChar(m_text[i])) ++i;
    return i;
  }

  // The name runs to the first non-name byte and may be empty, as in "</>". For "</a x>" the fault
  // is reported, the next '>' is taken as the end, and "a" is still matched. An empty name is only
  // skipped.
  std::size_t EndTag(std::size_t lt) {
    const std::size_t name_end = NameEnd(lt + 2);
    const std::string_view name = m_text.substr(lt + 2, name_end - lt - 2);
    std::size_t i = name_end;
    while (i < m_text.size() && IsSpace(m_text[i])) ++i;
    if (i >= m_text.size() || m_text[i] != '>' || name.empty()) {
      FaultAt(lt, "unterminated or malformed end tag");
      const std::size_t gt = m_text.find('>', lt);
      if (gt == std::string_view::npos) return m_text.size();
      i = gt;
      if (name.empty()) return gt + 1;
    }
    const std::size_t end = i + 1;
    // A start tag further down than this leaves too many elements unended to
    // repair anything; searching the whole stack on every stray end tag
    // would make the scan quadratic.
    const std::size_t deepest =
        m_open.size() - 1 > kMaxEndTagSearch ? m_open.size() - kMaxEndTagSearch : 1;
    for (std::size_t depth = m_open.size() - 1; depth >= deepest; --depth) {
      const int e = m_open[depth];
      if (NameOf(e) != name) continue;
      // Elements opened inside the matched one end where this end tag begins.
      while (m_open.size() - 1 > depth) {
        const int unclosed = m_open.back();
        Fault(unclosed, "start tag never ended");
        m_index[unclosed].end = m_index[unclosed].close_start = lt;
        m_open.pop_back();
      }
      m_index[e].close_start = lt;
      m_index[e].end = end;
      m_open.pop_back();
      return end;
    }
    // No element is popped; the scan resumes after the stray tag.
    FaultAt(lt, "end tag without a start tag");
    return end;
  }

  std::string_view NameOf(int e) const {
    return m_text.substr(m_index[e].start + 1, m_index[e].name_len);
  }

  // Reads the name, then attributes until '>' or "/>". An attribute that will not parse sends the
  // scan to the next '>'. The element counts as empty when there is no '>' or the '>' follows a
  // '/'. A tag never closed runs to the end of the text. An empty element is never pushed on
  // `m_open`.
  std::size_t StartTag(std::size_t lt) {
    IndexedElement element;
    element.start = lt;
    element.name_len = NameEnd(lt + 1) - lt - 1;
    element.parent = m_open.back();
    const int id = static_cast<int>(m_index.size());
    bool malformed = false;
    std::size_t pos = lt + 1 + element.name_len;
    std::size_t tag_end = m_text.size();
    for (;;) {
      while (pos < m_text.size() && IsSpace(m_text[pos])) ++pos;
      if (pos >= m_text.size()) {
        // Never closed: the element runs to the end and has no content.
        malformed = element.empty_tag = true;
        break;
      }
      if (m_text[pos] == '>') {
        tag_end = pos + 1;
        break;
      }
      if (m_text.substr(pos).starts_with("/>")) {
        element.empty_tag = true;
        tag_end = pos + 2;
        break;
      }
      // The tag's end is not yet known, so the whole text is the limit, and a quoted value may
      // contain '>', as in a="x>y".
      if (!NextAttribute(m_text, pos, m_text.size())) {
        malformed = true;
        const std::size_t gt = m_text.find('>', pos);
        element.empty_tag = gt == std::string_view::npos || m_text[gt - 1] == '/';
        if (gt != std::string_view::npos) tag_end = gt + 1;
        break;
      }
    }
    element.tag_len = tag_end - lt;
    element.end = element.close_start = tag_end;
    // Only the first top-level element sets `m_root_seen`. A second one is reported but still
    // indexed as another child of slot 0.
    if (AtTopLevel()) {
      if (m_root_seen) FaultAt(lt, "second top-level element");
      m_root_seen = true;
    }
    // Pushing before Link matters because Link reads this slot. `m_last_child` grows in step with
    // `m_index`, so both share the id.
    m_index.push_back(element);
    m_last_child.push_back(0);
    Link(id);
    if (malformed) Fault(id, "unterminated or malformed start tag");
    if (!m_index[id].empty_tag) m_open.push_back(id);
    return tag_end;
  }

  // Appends in constant time. A last child of 0 means "no child yet", which works because slot 0
  // is never anyone's child.
  void Link(int id) {
    const int parent = m_index[id].parent;
    if (m_last_child[parent]) {
      m_index[m_last_child[parent]].next_sibling = id;
    } else {
      m_index[parent].first_child = id;
    }
    m_last_child[parent] = id;
  }

  std::string_view m_text;
  Index& m_index;
  std::string& m_diagnostics;
  static constexpr int kMaxNotes = 20;
  static constexpr std::size_t kMaxEndTagSearch = 64;

  std::vector<int> m_open;        // elements whose end tag is still due
  std::vector<int> m_last_child;  // per element, for linking siblings
  bool m_root_seen = false;
  bool m_well_formed = true;
  int m_notes = 0;
};

}  // namespace

// Any byte of 0x80 or above is accepted, so UTF-8 names pass without being decoded or checked.
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsValidName(std::string_view name) {
  if (name.empty() || !IsNameStart(name[0])) return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

bool ParseXml(std::string_view text, Index& index, std::string& diagnostics) {
  return Parser(text, index, diagnostics).Run();
}

// Advances `pos` past one name="value" pair; on failure `pos` is left where scanning stopped. The
// value must close with the same quote it opened with, before `tag_end`. The other quote character
// may appear inside. The offsets point at the raw value, with its references still undecoded.
std::optional<Attribute> NextAttribute(std::string_view text, std::size_t& pos,
                                       std::size_t tag_end) {
  while (pos < tag_end && IsSpace(text[pos])) ++pos;
  if (pos >= tag_end || !IsNameStart(text[pos])) return std::nullopt;
  const std::size_t name_start = pos;
  while (pos < tag_end && IsNameChar(text[pos])) ++pos;
  Attribute attribute;
  attribute.name = text.substr(name_start, pos - name_start);
  while (pos < tag_end && IsSpace(text[pos])) ++pos;
  if (pos >= tag_end || text[pos] != '=') return std::nullopt;
  ++pos;
  while (pos < tag_end && IsSpace(text[pos])) ++pos;
  if (pos >= tag_end || (text[pos] != '"' && text[pos] != '\'')) return std::nullopt;
  const std::size_t close = text.find(text[pos], pos + 1);
  if (close == std::string_view::npos || close >= tag_end) return std::nullopt;
  attribute.value_start = pos + 1;
  attribute.value_len = close - pos - 1;
  pos = close + 1;
  return attribute;
}

}  // namespace xml
