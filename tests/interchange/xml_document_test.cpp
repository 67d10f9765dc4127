/*
 * Tests XmlDocument as a cursor over an indexed XML text, plus its reading and writing of files.
 * FindElement searches forward among the current element's siblings, and EnterElement and
 * LeaveElement move the cursor down and up a level. SetText reports well-formedness and keeps
 * whatever part it could index. Edits through SetAttribute and AddElement must leave the index in
 * step with GetText(), so several tests walk the edited document and a fresh parse of its text
 * side by side using GoToRoot and Next. The XmlFileTest fixture writes raw bytes to a temp
 * directory and loads them with a legacy fallback encoding.
 */
#include "xml/xml_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "QorUI/text.h"
#include "state/language_id.h"
#include "support/temp_dir.h"
#include "xml/xml_encoding.h"

namespace {

// Climbs to the root, so that a test reads the edited document's own index.
void GoToRoot(XmlDocument& doc) {
  // LeaveElement returns false once the cursor is at the top level, so the empty loop stops there.
  while (doc.LeaveElement()) {
  }
}

// Reads `name`'s attribute `x` after a forward search; "-" when not found.
std::string Next(XmlDocument& doc, std::string_view name) {
  // The "-" keeps "not found" apart from "found without x", which GetAttribute returns as "".
  return doc.FindElement(name) ? doc.GetAttribute("x") : "-";
}

// After a found element, a search goes on from there, so an earlier sibling can no longer be
// reached.
TEST(XmlDocument, FindElementOnlyMovesForward) {
  XmlDocument doc;
  ASSERT_TRUE(
      doc.SetText("<device.info><function a=\"1\"/><light b=\"2\"/><light b=\"3\"/>"
                  "</device.info>"));
  ASSERT_TRUE(doc.FindElement("device.info"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_TRUE(doc.FindElement("light"));
  EXPECT_EQ(doc.GetAttribute("b"), "2");
  EXPECT_FALSE(doc.FindElement("function")) << "function comes before light";
  EXPECT_EQ(doc.GetAttribute("b"), "2") << "a failed search keeps the position";
  EXPECT_TRUE(doc.FindElement("light"));
  EXPECT_EQ(doc.GetAttribute("b"), "3");

  // A freshly parsed document enters before the first child, so function, the first child, is
  // found this time.
  XmlDocument in_order;
  in_order.SetText(doc.GetText());
  in_order.FindElement("device.info");
  in_order.EnterElement();
  EXPECT_TRUE(in_order.FindElement("function"));
  EXPECT_EQ(in_order.GetAttribute("a"), "1");
  EXPECT_TRUE(in_order.FindElement("light"));
}

TEST(XmlDocument, EnterAndLeaveWalkTheTree) {
  XmlDocument doc;
  ASSERT_TRUE(
      doc.SetText("<config><software name=\"T\"><website url=\"u\"/></software>"
                  "<Software name=\"case\"/></config>"));
  // Before any search there is no current element to enter, and only the root is visible at the
  // top level.
  EXPECT_FALSE(doc.EnterElement()) << "no current element yet";
  EXPECT_FALSE(doc.LeaveElement()) << "already at the top level";
  EXPECT_FALSE(doc.FindElement("software")) << "only the root is at the top level";
  ASSERT_TRUE(doc.FindElement("config"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("software"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_TRUE(doc.FindElement("website"));
  EXPECT_EQ(doc.GetAttribute("url"), "u");
  EXPECT_FALSE(doc.FindElement("store"));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetAttribute("name"), "T") << "leaving makes the parent current";
  // After leaving, the search goes on from the parent software, so the later sibling Software is
  // still ahead.
  EXPECT_TRUE(doc.FindElement("Software")) << "names compare with letter case";
  EXPECT_EQ(doc.GetAttribute("name"), "case");
  EXPECT_TRUE(doc.LeaveElement());
  // The second leave reaches the top level; the third leave fails because there is no level above
  // it.
  EXPECT_FALSE(doc.LeaveElement());
}

TEST(XmlDocument, EmptyDocumentAnswersEverythingWithNothing) {
  XmlDocument doc;
  EXPECT_FALSE(doc.IsWellFormed());
  EXPECT_FALSE(doc.FindElement("a"));
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_EQ(doc.GetAttribute("a"), "");
  EXPECT_FALSE(doc.SetAttribute("a", "1"));
}

TEST(XmlDocument, GetAttributeDecodesReferences) {
  struct Case {
    const char* raw;
    const char* decoded;
  };
  // Unknown names, names too long, numbers that are empty or malformed, and code points that are
  // zero, surrogates or beyond U+10FFFF all stay as the literal text; an ampersand with no
  // reference before a valid one is kept as it is.
  const Case cases[] = {
      {"a&lt;b&gt;c&amp;d&quot;e&apos;f", "a<b>c&d\"e'f"},
      {"&#65;&#x42;&#X43;", "ABC"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},                     // beyond U+FFFF: one character
      {"&eacute;&Eacute;&AMP;&Amp;", "\xC3\xA9\xC3\x89&&"},  // exact first, then any case
      {"&euro;&nbsp;&thetasym;", "\xE2\x82\xAC\xC2\xA0\xCF\x91"},
      {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},  // no such character
      {"&nosuchname; &amp &;", "&nosuchname; &amp &;"},
      {"&abcdefghij;", "&abcdefghij;"},  // longer than nine characters
      {"&#x;&#12a;", "&#x;&#12a;"},
      {"&&lt;", "&<"},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(std::string("<r v='") + c.raw + "'/>")) << c.raw;
    doc.FindElement("r");
    EXPECT_EQ(doc.GetAttribute("v"), c.decoded) << c.raw;
    // An attribute the element lacks reads as "", the same value as an attribute that is present
    // but empty.
    EXPECT_EQ(doc.GetAttribute("w"), "");
  }
}

TEST(XmlDocument, WellFormednessFaults) {
  struct Case {
    const char* text;
    bool well_formed;
  };
  // The second case is well-formed even though its DOCTYPE holds "]>" inside a quoted entity
  // value, which must not end the internal subset.
  const Case cases[] = {
      {"<a/>", true},
      {"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [<!ENTITY x \"]>\">]>\r\n<!-- c -->"
       "<a><![CDATA[<not a tag>]]><?pi x?><b c='1' d = \"2\"/>text</a>\r\n<!-- end -->",
       true},
      {"", false},
      {"   <!-- only a comment -->", false},  // no root element
      {"<a/><b/>", false},                    // two top-level elements
      {"<a>", false},                         // start tag never ended
      {"<a><b></a>", false},
      {"<a></b></a>", false},  // end tag without start tag
      {"</a>", false},
      {"<a", false},  // unterminated tag
      {"<a b=\"1>", false},
      {"<a b=1/>", false},
      {"<a b/>", false},
      {"<a><!-- open </a>", false},  // unterminated comment
      {"<a><!- x -></a>", false},    // malformed comment
      {"<a><![CDATA[x</a>", false},
      {"<a><![CDAT[x]]></a>", false},
      {"<![CDATA[x]]><a/>", false},
      {"<!DOCTYPE a [ <a/>", false},
      {"<a/><!DOCTYPE a>", false},
      {"<a><? unterminated</a>", false},
      {"x<a/>", false},  // text outside the root
      {"<a>< b/></a>", false},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    // On a failure, the diagnostics are added to the message so that the fault the parser recorded
    // shows up next to the text.
    EXPECT_EQ(doc.SetText(c.text), c.well_formed) << c.text << "\n" << doc.GetDiagnostics();
    EXPECT_EQ(doc.IsWellFormed(), c.well_formed);
  }
}

// Texts whose faults once cost a search of every open element each: 4 MB of
// them took hours to read. They must read in one pass, with the first fault
// named and the notes kept short however many faults follow.
TEST(XmlDocument, HostileTextsReadInOnePassAndNameTheirFirstFault) {
  constexpr std::size_t kPieces = 500'000;
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
  };
  // "<r>" and each "<a>" are three bytes, so the first "</b>" begins at 3 + 3 × 500,000 =
  // 1,500,003, the offset given in the expected problem below.
  std::string stray_end_tags = "<r>";
  for (std::size_t i = 0; i < kPieces; ++i) stray_end_tags += "<a>";
  for (std::size_t i = 0; i < kPieces; ++i) stray_end_tags += "</b>";
  std::string interleaved = "<r>";
  // The first "<a x=1>" at offset 3 is already malformed, because its value has no quotes, so it
  // is the fault that gets reported ahead of the 1.5 million that follow.
  for (std::size_t i = 0; i < kPieces; ++i) interleaved += "<a x=1></b><!x>";
  const Case cases[] = {
      {"stray end tags", stray_end_tags + "</r>",
       "not well-formed XML: end tag without a start tag at offset " +
           std::to_string(3 + 3 * kPieces)},
      {"malformed tags among stray end tags", interleaved + "</r>",
       "not well-formed XML: unterminated or malformed start tag at offset 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(c.text));
    EXPECT_EQ(doc.GetProblem(), c.problem);
    // Each text holds hundreds of thousands of faults, yet the diagnostics must stay under 4096
    // bytes.
    EXPECT_LT(doc.GetDiagnostics().size(), 4096u);
    // Even though the text is rejected, the root and its first child are still reachable through
    // the index.
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.FindElement("a")) << "what was read stays navigable";
  }
}

// An end tag closes the nearest open element of its name, also below a few
// elements left open, which are then marked ill-formed.
TEST(XmlDocument, EndTagRecoversAcrossUnendedElements) {
  XmlDocument doc;
  // "<r>", "<a>" and "<b>" take offsets 0 to 8, so offset 9 is where "<c" begins, and that is the
  // unended tag the problem names.
  EXPECT_FALSE(doc.SetText("<r><a><b><c x='1'></a><d x='2'/></r>"));
  EXPECT_EQ(doc.GetProblem(), "not well-formed XML: start tag never ended at offset 9");
  ASSERT_TRUE(doc.FindElement("r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("d")) << "d follows the closed a as its sibling";
  EXPECT_EQ(doc.GetAttribute("x"), "2");
}

TEST(XmlDocument, MalformedDocumentKeepsWhatItCouldIndex) {
  XmlDocument doc;
  // The fault is the unclosed element at the end; the complete software element before it stays
  // indexed and readable.
  EXPECT_FALSE(doc.SetText("<config><software name=\"T\"/><unclosed>"));
  EXPECT_FALSE(doc.GetDiagnostics().empty());
  ASSERT_TRUE(doc.FindElement("config"));
  doc.EnterElement();
  ASSERT_TRUE(doc.FindElement("software"));
  EXPECT_EQ(doc.GetAttribute("name"), "T");
}

TEST(XmlDocument, SetAttributeEscapesAndReplaces) {
  XmlDocument doc;
  // The existing attribute keeps its single quotes when it is replaced in place, while a new
  // attribute is written with double quotes ahead of the " />".
  ASSERT_TRUE(doc.SetText("<r a='old' />"));
  ASSERT_TRUE(doc.FindElement("r"));
  const std::string tricky = "<tag attr=\"x\" & 'y'>";
  EXPECT_TRUE(doc.SetAttribute("b", tricky));
  EXPECT_TRUE(doc.SetAttribute("a", "new"));
  // A name that contains a space is rejected and leaves the text unchanged.
  EXPECT_FALSE(doc.SetAttribute("bad name", "x"));
  EXPECT_EQ(doc.GetText(),
            "<r a='new' b=\"&lt;tag attr=&quot;x&quot; &amp; &apos;y&apos;&gt;\" />");
  // The edited document reads back the unescaped value from its own index, and the reread document
  // below gets the same value by parsing the escaped text.
  EXPECT_EQ(doc.GetAttribute("b"), tricky);
  XmlDocument reread;
  ASSERT_TRUE(reread.SetText(doc.GetText()));
  reread.FindElement("r");
  EXPECT_EQ(reread.GetAttribute("b"), tricky);
  EXPECT_EQ(reread.GetAttribute("a"), "new");
}

TEST(XmlDocument, AddElementWritesOneElementPerLine) {
  XmlDocument doc;
  doc.SetText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // With only a declaration and no root, AddElement creates the root after it; each added element
  // goes on its own line ending in CRLF.
  ASSERT_TRUE(doc.AddElement("root"));
  doc.SetAttribute("version", "2");
  doc.EnterElement();
  ASSERT_TRUE(doc.AddElement("profile"));
  doc.SetAttribute("name", "P & Q");
  // Entering an empty-element tag and adding a child rewrites that tag as a start tag with a
  // matching end tag, as the text for profile shows.
  doc.EnterElement();
  doc.AddElement("key");
  doc.SetAttribute("code", "4");
  doc.AddElement("key");
  doc.SetAttribute("code", "5");
  doc.LeaveElement();
  doc.AddElement("macro");
  // An invalid name adds nothing and leaves the cursor on macro.
  EXPECT_FALSE(doc.AddElement("not valid"));
  EXPECT_EQ(doc.GetText(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<root version=\"2\">\r\n"
            "<profile name=\"P &amp; Q\">\r\n"
            "<key code=\"4\"/>\r\n"
            "<key code=\"5\"/>\r\n"
            "</profile>\r\n"
            "<macro/>\r\n"
            "</root>\r\n");
  EXPECT_EQ(doc.GetAttribute("name"), "") << "the new macro is current";
}

TEST(XmlDocument, EditsKeepTheIndexInStepWithTheText) {
  // Insertions in the middle of a document: between siblings on one line,
  // into an element with an end tag, into an empty-element tag, and longer
  // values that move everything behind them.
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText("<a><b x='1'/><c></c><d/><e/></a>"));
  doc.FindElement("a");
  doc.EnterElement();
  doc.FindElement("b");
  doc.AddElement("n1");
  doc.SetAttribute("x", "n1");
  // The search for c goes on from n1, the element just added, which sits between b and c.
  doc.FindElement("c");
  doc.EnterElement();
  doc.AddElement("n2");
  doc.SetAttribute("x", "n2");
  doc.AddElement("n3");
  doc.LeaveElement();
  // After leaving, c is current again, so the attribute lands on c's start tag, ahead of the
  // children added to it.
  doc.SetAttribute("x", "c");
  doc.FindElement("d");
  doc.EnterElement();
  doc.AddElement("n4");
  // This long value moves every offset after it, including those of the end tag d and of e, which
  // the index has to follow.
  doc.SetAttribute("x", "a long value that moves everything behind it");
  doc.LeaveElement();
  doc.FindElement("e");
  doc.SetAttribute("x", "e");
  EXPECT_EQ(
      doc.GetText(),
      "<a><b x='1'/>\r\n<n1 x=\"n1\"/>\r\n<c x=\"c\">\r\n<n2 x=\"n2\"/>\r\n<n3/>\r\n</c>"
      "<d>\r\n<n4 x=\"a long value that moves everything behind it\"/>\r\n</d><e x=\"e\"/></a>");

  XmlDocument fresh;
  ASSERT_TRUE(fresh.SetText(doc.GetText()));
  fresh.FindElement("a");
  // The edited document climbs back to its root, while the fresh one has just found its root, so
  // both cursors are placed to enter a.
  GoToRoot(doc);
  for (XmlDocument* d : {&doc, &fresh}) {
    SCOPED_TRACE(d == &doc ? "edited index" : "fresh parse");
    ASSERT_TRUE(d->EnterElement());
    EXPECT_EQ(Next(*d, "b"), "1");
    EXPECT_EQ(Next(*d, "n1"), "n1");
    EXPECT_EQ(Next(*d, "c"), "c");
    d->EnterElement();
    EXPECT_EQ(Next(*d, "n2"), "n2");
    // n3 was added with no attributes, so it reads as "", and n2 now lies behind the cursor, which
    // gives "-".
    EXPECT_EQ(Next(*d, "n3"), "");
    EXPECT_EQ(Next(*d, "n2"), "-");
    d->LeaveElement();
    EXPECT_EQ(Next(*d, "d"), "");
    d->EnterElement();
    EXPECT_EQ(Next(*d, "n4"), "a long value that moves everything behind it");
    d->LeaveElement();
    EXPECT_EQ(Next(*d, "e"), "e");
    // n1 comes before e, so once e has been found a search for n1 fails.
    EXPECT_EQ(Next(*d, "n1"), "-");
  }
}

TEST(XmlDocument, AddElementWithoutCurrentGoesAfterTheLastChild) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText("<a>\r\n<b/>\r\n<c x='2'><d/></c>\r\n</a>"));
  doc.FindElement("a");
  doc.EnterElement();
  // When the cursor has entered but has no current element, the new element is appended after the
  // last child c, in front of the "\r\n</a>".
  doc.AddElement("b");
  doc.SetAttribute("x", "new");
  // The new b is now current and is the last child, so c cannot be found ahead of it.
  EXPECT_EQ(Next(doc, "c"), "-") << "the search goes on from the new last child";
  doc.LeaveElement();
  // Leaving and entering again puts the cursor back before the first child, so all three children
  // can be reached in order.
  doc.EnterElement();
  EXPECT_EQ(Next(doc, "b"), "");
  EXPECT_EQ(Next(doc, "c"), "2");
  EXPECT_EQ(Next(doc, "b"), "new");
  EXPECT_EQ(doc.GetText(), "<a>\r\n<b/>\r\n<c x='2'><d/></c>\r\n<b x=\"new\"/>\r\n</a>");
}

TEST(XmlDocument, AddElementOpensAnEmptyTagWrittenWithBlanks) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText("<a>\r\n<d x='1' \t/>\r\n</a>"));
  doc.FindElement("a");
  doc.EnterElement();
  doc.FindElement("d");
  doc.EnterElement();
  ASSERT_TRUE(doc.AddElement("n"));
  ASSERT_TRUE(doc.SetAttribute("x", "2"));
  // Opening the tag drops the blanks before "/>", so "x='1' \t/>" becomes "x='1'>".
  EXPECT_EQ(doc.GetText(), "<a>\r\n<d x='1'>\r\n<n x=\"2\"/>\r\n</d>\r\n</a>");
}

class XmlFileTest : public testing::Test {
 protected:
  TempDir m_dir;
  // The document every encoding below must load to.
  static constexpr const char* kUtf8 = "<r v=\"caf\xC3\xA9 \xE4\xB8\xAD\"/>";

  // Returns the value of r's v attribute, or a marker that carries the diagnostics when the load
  // fails, so that a failed case shows why it failed.
  std::string Load(std::string_view bytes, std::string_view legacy = "WINDOWS-1252") {
    XmlDocument doc;
    const std::string path = m_dir.Write("f.xml", bytes);
    if (!doc.LoadFile(path, legacy)) return "<not loaded: " + doc.GetDiagnostics() + ">";
    doc.FindElement("r");
    return doc.GetAttribute("v");
  }
};

TEST_F(XmlFileTest, DetectsEachEncoding) {
  const std::string expected = "caf\xC3\xA9 \xE4\xB8\xAD";
  struct Case {
    std::string name;
    std::string bytes;
    std::string legacy;
  };
  // In every case the bytes must load to the same attribute value as kUtf8; the two GB cases give
  // the same characters in that encoding's bytes.
  const Case cases[] = {
      {"UTF-8", kUtf8, ""},
      {"UTF-8 with mark", std::string("\xEF\xBB\xBF") + kUtf8, ""},
      {"UTF-16LE with mark", "\xFF\xFE" + text::EncodeUtf16(kUtf8, false), ""},
      {"UTF-16BE with mark", "\xFE\xFF" + text::EncodeUtf16(kUtf8, true), ""},
      {"UTF-16LE without mark", text::EncodeUtf16(kUtf8, false), ""},
      {"declared GBK", "<?xml version='1.0' encoding='gbk'?><r v=\"caf\xA8\xA6 \xD6\xD0\"/>", ""},
      {"HTML meta charset",
       "<r v=\"caf\xA8\xA6 \xD6\xD0\"><meta http-equiv=\"Content-Type\" "
       "content=\"text/html; charset=GB2312\"/></r>",
       ""},
      {"undeclared GB18030 under Chinese", "<r v=\"caf\xA8\xA6 \xD6\xD0\"/>", "GB18030"},
  };
  for (const Case& c : cases) {
    // An empty legacy falls back to WINDOWS-1252; only the last case supplies GB18030 as the
    // legacy encoding for its undeclared bytes.
    EXPECT_EQ(Load(c.bytes, c.legacy.empty() ? "WINDOWS-1252" : c.legacy), expected) << c.name;
  }
}

TEST_F(XmlFileTest, UndeclaredEightBitTextFallsBackToTheLegacyEncoding) {
  // Bytes that are not valid UTF-8 and have no declaration are decoded with the legacy encoding,
  // and a declared ISO-8859-1 is followed as declared.
  EXPECT_EQ(Load("<r v=\"caf\xE9 \x80\"/>", "WINDOWS-1252"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(Load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\xE9\"/>"), "\xC3\xA9");
  // Declared UTF-8 is trusted: a stray byte becomes U+FFFD, not cp1252.
  EXPECT_EQ(Load("<?xml version=\"1.0\" encoding=\"utf-8\"?><r v=\"a\xE9z\"/>"), "a\xEF\xBF\xBDz");
}

TEST_F(XmlFileTest, CutOffSequencesAndNulsAreDropped) {
  XmlDocument doc;
  // A UTF-8 sequence cut off at the end, after a complete document.
  ASSERT_TRUE(doc.LoadFile(m_dir.Write("cut8.xml", std::string(kUtf8) + "\xE4\xB8"), "x"));
  EXPECT_EQ(doc.GetText(), kUtf8);
  // GB18030 two-byte sequence cut off at the end.
  ASSERT_TRUE(doc.LoadFile(
      m_dir.Write("cutgb.xml", "<?xml version='1.0' encoding='GB18030'?><r/>\xD6"), "x"));
  EXPECT_EQ(doc.GetText(), "<?xml version='1.0' encoding='GB18030'?><r/>");
  // A UTF-16 high surrogate and an odd byte at the end; a NUL inside.
  std::string utf16 = "\xFF\xFE" + text::EncodeUtf16("<r v=\"a", false) + std::string("\0\0", 2) +
                      text::EncodeUtf16("b\"/>", false) + "\x3D\xD8" + "x";
  ASSERT_TRUE(doc.LoadFile(m_dir.Write("cut16.xml", utf16), "x")) << doc.GetDiagnostics();
  // The NUL code unit, the lone high surrogate and the odd last byte are all dropped, leaving only
  // the complete characters.
  EXPECT_EQ(doc.GetText(), "<r v=\"ab\"/>");
}

TEST_F(XmlFileTest, LoadFileFailsCleanlyAndSaysWhy) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText("<old/>"));
  EXPECT_FALSE(doc.LoadFile(m_dir.File("missing.xml"), LegacyEncodingFor(kLanguageEnglish)));
  // The earlier "<old/>" text is cleared, not kept, so nothing from the previous document survives
  // a failed load.
  EXPECT_EQ(doc.GetText(), "") << "a failed load leaves the document empty";
  EXPECT_FALSE(doc.FindElement("old"));

  const std::string english = LegacyEncodingFor(kLanguageEnglish);
  const std::string huge = m_dir.File("huge.xml");
  // Truncating an empty file to 64 MiB plus one byte makes it just over the limit without writing
  // its contents.
  ASSERT_EQ(::truncate(m_dir.Write("huge.xml", "").c_str(), (64 << 20) + 1), 0);
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {m_dir.File("missing.xml"), "no such file"},
      {m_dir.path(), "not a file that can be read"},
      {huge, "larger than 64 MiB"},
      {m_dir.Write("bad.xml", "<a><b></a>"),
       "not well-formed XML: start tag never ended at offset 3"},
      {m_dir.Write("empty.xml", ""), "not well-formed XML: no root element"},
  };
  for (const Case& c : cases) {
    // The same document is reused for every case, so each GetProblem must describe the load that
    // just failed.
    EXPECT_FALSE(doc.LoadFile(c.path, english)) << c.path;
    EXPECT_EQ(doc.GetProblem(), c.problem) << c.path;
  }
  // The installed files are read at every start, so they are held smaller.
  const std::string big = m_dir.Write("big.xml", "<a/>" + std::string(4 << 20, ' '));
  // The 4 MiB of spaces plus "<a/>" comes to slightly more than 4 MiB, which is still within
  // LoadFile's 64 MiB limit.
  EXPECT_TRUE(doc.LoadFile(big, english));
  EXPECT_FALSE(doc.LoadInstalledFile(big, english));
  EXPECT_EQ(doc.GetProblem(), "larger than 4 MiB");
  // A successful load clears the problem left by the previous failed load.
  EXPECT_TRUE(doc.LoadFile(m_dir.Write("good.xml", "<a/>"), english));
  EXPECT_EQ(doc.GetProblem(), "");
}

TEST_F(XmlFileTest, SaveFileWritesTheDeclaredEncoding) {
  XmlDocument doc;
  doc.SetText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  doc.AddElement("r");
  doc.SetAttribute("v", "caf\xC3\xA9 \xE4\xB8\xAD");
  const std::string utf8_path = m_dir.File("out-utf8.xml");
  ASSERT_TRUE(doc.SaveFile(utf8_path));
  // The file bytes equal GetText() exactly, so no byte-order mark is added before them.
  EXPECT_EQ(TempDir::Read(utf8_path), doc.GetText()) << "UTF-8, no byte-order mark";

  XmlDocument latin;
  latin.SetText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  latin.AddElement("r");
  latin.SetAttribute("v", "caf\xC3\xA9 \xE4\xB8\xAD");
  const std::string latin_path = m_dir.File("out-latin1.xml");
  ASSERT_TRUE(latin.SaveFile(latin_path));
  EXPECT_EQ(TempDir::Read(latin_path),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r v=\"caf\xE9 &#20013;\"/>\r\n")
      << "a character Latin-1 lacks becomes a character reference";
  XmlDocument back;
  ASSERT_TRUE(back.LoadFile(latin_path, LegacyEncodingFor(kLanguageEnglish)));
  back.FindElement("r");
  // Reading the Latin-1 file back decodes both the byte for the accented letter and the character
  // reference, which brings back the original value.
  EXPECT_EQ(back.GetAttribute("v"), "caf\xC3\xA9 \xE4\xB8\xAD");

  XmlDocument unknown;
  unknown.SetText("<?xml version=\"1.0\" encoding=\"no-such-set\"?><r/>");
  // A declared encoding that is unknown makes the save fail before any file is created.
  EXPECT_FALSE(unknown.SaveFile(m_dir.File("unknown.xml")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("unknown.xml")));
  // A folder that does not exist also makes SaveFile return false.
  EXPECT_FALSE(doc.SaveFile(m_dir.File("no/such/folder.xml")));
}

}  // namespace
