// Navigation, editing, loading and saving of XmlDocument.
#include "xml/xml_document.h"

#include <cerrno>
#include <cstring>

#include "platform/file_io.h"
#include "xml/xml_encoding.h"
#include "xml/xml_entities.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

XmlDocument::XmlDocument() {
  Clear();
}

void XmlDocument::Clear() {
  m_text.clear();
  m_problem.clear();
  // Entry 0 stands for the whole document. Index 0 therefore serves as "top level" in m_parent and
  // as "none" in m_current and in the child and sibling links.
  m_index.assign(1, xml::IndexedElement{});
  m_parent = m_current = 0;
  m_well_formed = false;
}

bool XmlDocument::SetText(std::string_view text) {
  // Only SetText clears the diagnostics. Parse keeps them, so when called from LoadFile the
  // decoding notes stay ahead of the parse notes.
  m_diagnostics.clear();
  return Parse(text);
}

bool XmlDocument::Parse(std::string_view text) {
  Clear();
  m_text.assign(text);
  // Only notes added by this parse are used for m_problem.
  const std::size_t notes_before = m_diagnostics.size();
  m_well_formed = xml::ParseXml(m_text, m_index, m_diagnostics);
  if (!m_well_formed) {
    // The first fault is the one to mend first.
    const std::string_view notes = std::string_view(m_diagnostics).substr(notes_before);
    // Only the first line of this parse's notes is used. When there is no newline, find returns
    // npos and substr keeps the whole text.
    m_problem = "not well-formed XML: " + std::string(notes.substr(0, notes.find('\n')));
  }
  return m_well_formed;
}

bool XmlDocument::LoadInstalledFile(const std::string& path, std::string_view legacy_encoding) {
  return LoadFile(path, legacy_encoding, kMaxInstalledFileBytes);
}

bool XmlDocument::LoadFile(const std::string& path, std::string_view legacy_encoding,
                           std::size_t max_bytes) {
  Clear();
  m_diagnostics.clear();
  std::string bytes;
  // errno is cleared so that kFailed can tell a system error left by ReadWholeFile from a path
  // that is not a readable file.
  errno = 0;
  switch (ReadWholeFile(path, max_bytes, bytes)) {
    case FileReadStatus::kOk:
      break;
    case FileReadStatus::kMissing:
      m_problem = "no such file";
      break;
    case FileReadStatus::kTooLarge:
      // The limit is shown in whole MiB by shifting right by 20: kMaxInstalledFileBytes gives
      // "larger than 4 MiB".
      m_problem = "larger than " + std::to_string(max_bytes >> 20) + " MiB";
      break;
    case FileReadStatus::kFailed:
      m_problem = errno != 0 ? std::string("cannot be read: ") + std::strerror(errno)
                             : std::string("not a file that can be read");
      break;
  }
  // A non-empty problem here means the read failed. The document stays as Clear left it, not
  // well-formed.
  if (!m_problem.empty()) {
    m_diagnostics += path + ": " + m_problem + "\n";
    return false;
  }
  return Parse(DecodeXmlBytes(bytes, legacy_encoding, m_diagnostics));
}

bool XmlDocument::SaveFile(const std::string& path) {
  std::string bytes;
  // The encoding is taken from the text's own declaration at the time of saving, so editing the
  // declaration changes the bytes written. When encoding fails, the file is left untouched.
  if (!EncodeXmlText(m_text, FindDeclaredEncoding(m_text), bytes, m_diagnostics)) return false;
  if (WriteFileAtomically(path, bytes)) return true;
  m_diagnostics += "cannot write " + path + "\n";
  return false;
}

std::string_view XmlDocument::NameOf(int element) const {
  const xml::IndexedElement& e = m_index[element];
  // The name begins just after the '<' at e.start.
  return std::string_view(m_text).substr(e.start + 1, e.name_len);
}

int XmlDocument::LastChild(int parent) const {
  int last = 0;
  // Follows the sibling links to the end of the list; the result is 0 when the parent has no
  // children.
  for (int e = m_index[parent].first_child; e; e = m_index[e].next_sibling) last = e;
  return last;
}

bool XmlDocument::FindElement(std::string_view name) {
  // The search starts after the current element, or from the parent's first child when nothing is
  // current. The position changes only when a match is found.
  int e = m_current ? m_index[m_current].next_sibling : m_index[m_parent].first_child;
  for (; e; e = m_index[e].next_sibling) {
    if (NameOf(e) == name) {
      m_current = e;
      return true;
    }
  }
  return false;
}

bool XmlDocument::EnterElement() {
  if (!m_current) return false;
  m_parent = m_current;
  m_current = 0;
  return true;
}

bool XmlDocument::LeaveElement() {
  if (!m_parent) return false;
  // The former parent becomes current, so a following FindElement goes on among its siblings.
  m_current = m_parent;
  m_parent = m_index[m_parent].parent;
  return true;
}

std::string XmlDocument::GetAttribute(std::string_view name) const {
  if (!m_current) return {};
  const xml::IndexedElement& e = m_index[m_current];
  const std::size_t tag_end = e.start + e.tag_len;
  std::size_t pos = e.start + 1 + e.name_len;
  // NextAttribute moves pos forward and stops at tag_end, so only the start tag is searched and
  // element content is never mistaken for an attribute.
  while (auto attribute = xml::NextAttribute(m_text, pos, tag_end)) {
    if (attribute->name == name) {
      return DecodeEntities(
          std::string_view(m_text).substr(attribute->value_start, attribute->value_len));
    }
  }
  return {};
}

void XmlDocument::Replace(std::size_t pos, std::size_t old_len, std::string_view replacement) {
  m_text.replace(pos, old_len, replacement);
  // delta may be negative, so offsets are moved through signed arithmetic. For example, replacing
  // 3 bytes with 5 moves every later offset by +2.
  const auto move = [delta = static_cast<std::ptrdiff_t>(replacement.size()) -
                             static_cast<std::ptrdiff_t>(old_len)](std::size_t& offset) {
    offset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) + delta);
  };
  const std::size_t old_end = pos + old_len;
  for (std::size_t i = 1; i < m_index.size(); ++i) {
    xml::IndexedElement& e = m_index[i];
    // An element that starts at or after the end of the replaced range moves as a whole.
    if (e.start >= old_end) {
      move(e.start);
      move(e.close_start);
      move(e.end);
    } else if (e.start < pos && e.end > pos) {
      // The tag grows only when the edit falls inside the start tag, as when SetAttribute inserts
      // into the tag.
      if (pos < e.start + e.tag_len) e.tag_len = e.tag_len + replacement.size() - old_len;
      if (e.close_start >= old_end) move(e.close_start);
      move(e.end);
    }
  }
  // Entry 0 is skipped by the loop and reset directly to span the whole text.
  m_index[0].end = m_index[0].close_start = m_text.size();
}

std::size_t XmlDocument::OpenEmptyElement(int element, std::string_view content) {
  xml::IndexedElement& e = m_index[element];
  // The tag ends in "/>", so slash starts at the '/'. The blanks before it are removed as well:
  // "<a />" becomes "<a>".
  std::size_t slash = e.start + e.tag_len - 2;
  while (slash > e.start && (m_text[slash - 1] == ' ' || m_text[slash - 1] == '\t')) --slash;
  Replace(slash, e.start + e.tag_len - slash, ">");
  const std::string end_tag = "</" + std::string(NameOf(element)) + ">";
  // The first Replace already moved e.end to just after the new '>', so `at` is where the content
  // goes.
  const std::size_t at = e.end;
  Replace(at, 0, std::string(content) + end_tag);
  // Replace() only grows elements that contain the insertion point; this
  // one ends exactly there, so it is extended by hand.
  e.end = at + content.size() + end_tag.size();
  e.close_start = e.end - end_tag.size();
  e.empty_tag = false;
  return at;
}

bool XmlDocument::AddElement(std::string_view name) {
  // Elements the parser could not delimit are never edited.
  if (!xml::IsValidName(name) || m_index[m_parent].ill_formed || m_index[m_current].ill_formed) {
    return false;
  }
  const std::string tag = "<" + std::string(name) + "/>";
  // The new element follows the current element, or else the parent's last child; 0 means the
  // parent has no children.
  const int previous = m_current ? m_current : LastChild(m_parent);
  xml::IndexedElement added;
  added.parent = m_parent;
  added.name_len = name.size();
  added.tag_len = tag.size();
  added.empty_tag = true;
  const int id = static_cast<int>(m_index.size());

  // A parent written as "<p/>" with no children is opened. The new tag then gets its own line:
  // "<p>\r\n<name/>\r\n</p>". Its start is where the content begins plus one line end.
  if (!previous && m_parent && m_index[m_parent].empty_tag) {
    const std::string content = std::string(kLineEnd) + tag + std::string(kLineEnd);
    added.start = OpenEmptyElement(m_parent, content) + kLineEnd.size();
  } else {
    std::size_t pos;
    if (previous) {
      // After the previous element and the line end that follows it.
      pos = m_index[previous].end;
      // A CRLF or a lone LF after the previous element is skipped, so the new tag starts on the
      // following line.
      if (std::string_view(m_text).substr(pos).starts_with(kLineEnd)) {
        pos += kLineEnd.size();
      } else if (pos < m_text.size() && m_text[pos] == '\n') {
        ++pos;
      }
    } else {
      // With no previous sibling, the tag goes just before the parent's end tag, or at the end of
      // the text at the top level.
      pos = m_parent ? m_index[m_parent].close_start : m_text.size();
    }
    // A line end is put in front of the tag only when pos is not already at the start of a line.
    const bool own_line = pos == 0 || m_text[pos - 1] == '\n';
    const std::string inserted =
        (own_line ? "" : std::string(kLineEnd)) + tag + std::string(kLineEnd);
    Replace(pos, 0, inserted);
    added.start = pos + (own_line ? 0 : kLineEnd.size());
  }
  // The tag is self-closing, so its close and its end are both just after it.
  added.end = added.close_start = added.start + tag.size();
  // push_back may reallocate m_index, so the links below are set through indexes rather than
  // through references held from before.
  m_index.push_back(added);
  if (m_current) {
    m_index[id].next_sibling = m_index[m_current].next_sibling;
    m_index[m_current].next_sibling = id;
  } else if (previous) {
    m_index[previous].next_sibling = id;
  } else {
    m_index[m_parent].first_child = id;
  }
  m_current = id;
  return true;
}

bool XmlDocument::SetAttribute(std::string_view name, std::string_view value) {
  if (!m_current || m_index[m_current].ill_formed || !xml::IsValidName(name)) return false;
  const std::string escaped = EscapeAttribute(value);
  const xml::IndexedElement& e = m_index[m_current];
  const std::size_t tag_end = e.start + e.tag_len;
  std::size_t pos = e.start + 1 + e.name_len;
  while (auto attribute = xml::NextAttribute(m_text, pos, tag_end)) {
    if (attribute->name == name) {
      // An existing value is overwritten in place; no other attribute moves.
      Replace(attribute->value_start, attribute->value_len, escaped);
      return true;
    }
  }
  // A new attribute goes before "/>" or ">", after stepping back over blanks. For example, "<a/>"
  // becomes <a y="v"/>.
  std::size_t at = tag_end - (e.empty_tag ? 2 : 1);
  while (at > e.start + 1 + e.name_len && (m_text[at - 1] == ' ' || m_text[at - 1] == '\t')) --at;
  Replace(at, 0, " " + std::string(name) + "=\"" + escaped + "\"");
  return true;
}
