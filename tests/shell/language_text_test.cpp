/*
 * Tests reading single texts straight from a language file with LoadTextFrom. It covers the INI
 * rules the reader follows, the three encodings it decodes alike, the cut of long texts, and that
 * a change to the file is seen at the next call. FillText's filling of %s places is checked last.
 * Each test writes its files into its own TempDir.
 */
#include "language/language_text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "QorUI/text.h"
#include "language/ini_reader.h"
#include "support/temp_dir.h"

namespace {

// Puts the little-endian byte-order mark FF FE in front of the UTF-16 encoding of the text.
std::string Utf16Le(std::string_view utf8) {
  return "\xFF\xFE" + text::EncodeUtf16(utf8, false);
}

TEST(LanguageText, ReadsLikeTheProfileStringReader) {
  TempDir dir;
  // One file holds each awkward case: an entry before any section, another section, blanks around
  // key and value, a repeated key, and a comment. It also has quoted and unbalanced values, a
  // value containing '=', an empty value, a line without '=', LF endings after CRLF ones, and the
  // section header reopened in another case with text after it.
  const std::string path = dir.Write("1033.lan",
                                     "1=before any section\r\n"
                                     "[Other]\r\n"
                                     "60=wrong section\r\n"
                                     "[kb.dialog]\r\n"
                                     "  60  =  Connected  \r\n"
                                     "60=second of a repeated key\r\n"
                                     "; 61=a comment\r\n"
                                     "62=\"quoted, with blanks \"\r\n"
                                     "63='single'\r\n"
                                     "64=\"unbalanced\r\n"
                                     "65=a=b\r\n"
                                     "66=\r\n"
                                     "no equals sign\r\n"
                                     "IDC_LIGHT_STC_COLORS=Colours\n"
                                     "[KB.DIALOG] trailing\n"
                                     "67=reopened section\n");
  struct Case {
    std::string key;
    std::string text;
  };
  // Quotes are stripped only when they match at both ends, and the value starts after the first
  // '='. A key outside any section, or present only in a comment, gives an empty text. The
  // reopened section still counts, so 67 is found.
  const Case cases[] = {
      {"60", "Connected"},  // names ignore case, blanks trimmed, first wins
      {"61", ""},
      {"62", "quoted, with blanks "},
      {"63", "single"},
      {"64", "\"unbalanced"},
      {"65", "a=b"},
      {"66", ""},
      {"1", ""},
      {"idc_light_stc_colors", "Colours"},
      {"67", "reopened section"},
      {"68", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadTextFrom(path, kTextSection, c.key), c.text) << c.key;
  }
  // Other sections can be named, and a missing section or a missing file gives an empty text.
  EXPECT_EQ(LoadTextFrom(path, "Other", "60"), "wrong section");
  EXPECT_EQ(LoadTextFrom(path, "Missing", "60"), "");
  EXPECT_EQ(LoadTextFrom(dir.File("missing.lan"), kTextSection, "60"), "");
}

TEST(LanguageText, DecodesEachEncodingTheSame) {
  TempDir dir;
  const std::string body = "[KB.DIALOG]\r\n50=\xE4\xB8\xBB\xE9\xA1\xB5 \xF0\x9F\x8E\xB9\r\n";
  // The same body is written as UTF-8, as UTF-8 with a BOM, and as UTF-16LE with a BOM, and all
  // three must give the same UTF-8 bytes.
  const std::string files[] = {
      dir.Write("plain.lan", body),
      dir.Write("bom.lan", "\xEF\xBB\xBF" + body),
      dir.Write("utf16.lan", Utf16Le(body)),
  };
  for (const std::string& f : files) {
    EXPECT_EQ(LoadTextFrom(f, kTextSection, "50"), "\xE4\xB8\xBB\xE9\xA1\xB5 \xF0\x9F\x8E\xB9")
        << f;
  }
  // An invalid byte becomes EF BF BD, which is U+FFFD in UTF-8.
  EXPECT_EQ(DecodeIniBytes("a=\xFF\r\n"), "a=\xEF\xBF\xBD\r\n") << "invalid UTF-8 is replaced";
}

TEST(LanguageText, CutsTextsAt259Characters) {
  TempDir dir;
  std::string long_text;
  // The text is 300 code points alternating a three-byte character and 'a', 600 bytes in all. The
  // cut at 259 counts code points and must match text::Truncate.
  for (int i = 0; i < 300; ++i) long_text += i % 2 ? "a" : "\xE4\xB8\xAD";
  const std::string path = dir.Write("l.lan", "[KB.DIALOG]\n1=" + long_text + "\n");
  const std::string got = LoadTextFrom(path, kTextSection, "1");
  EXPECT_EQ(text::CodePointCount(got), 259u);
  EXPECT_EQ(got, text::Truncate(long_text, 259));
}

// No text is kept between calls: each lookup sees the file as it is now, even after another file
// was read in between.
TEST(LanguageText, AChangedFileTakesEffectAtTheNextLookup) {
  TempDir dir;
  const std::string path = dir.Write("1033.lan", "[KB.DIALOG]\n60=Connected\n");
  const std::string other = dir.Write("2052.lan", "[KB.DIALOG]\n60=Other\n");
  EXPECT_EQ(LoadTextFrom(path, kTextSection, "60"), "Connected");
  EXPECT_EQ(LoadTextFrom(other, kTextSection, "60"), "Other");
  EXPECT_EQ(LoadTextFrom(path, kTextSection, "60"), "Connected");
  dir.Write("1033.lan", "[KB.DIALOG]\n61=Not connected\n");
  EXPECT_EQ(LoadTextFrom(path, kTextSection, "60"), "") << "a removed text is empty at once";
  // Replaced as the program replaces files (renamed over), with a text of the same length.
  const std::string next = dir.Write("next.lan", "[KB.DIALOG]\n61=Disconnected!\n");
  // The new text has the same length as the old one, so only its content tells the two files
  // apart. The rename over the path must still be seen.
  ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
  EXPECT_EQ(LoadTextFrom(path, kTextSection, "61"), "Disconnected!");
  ASSERT_EQ(std::remove(path.c_str()), 0);
  EXPECT_EQ(LoadTextFrom(path, kTextSection, "61"), "") << "a removed file has no texts";
}

// Each %s takes the next value, and a %s with no value left becomes empty. Surplus values are
// dropped, and a value that itself holds %s is put in unchanged.
TEST(LanguageText, FillTextPutsValuesInOrder) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> values;
    const char* filled;
  };
  const Case cases[] = {
      {"%s is not a profile file.", {"a.xml"}, "a.xml is not a profile file."},
      {"%s lacks keys (%s).", {"b.xml", "F13, 0x5F"}, "b.xml lacks keys (F13, 0x5F)."},
      {"no value %s here", {}, "no value  here"},
      {"unused values", {"x"}, "unused values"},
      {"%s%s", {"%s", "1"}, "%s1"},
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FillText(c.text, c.values), c.filled) << c.text;
}

}  // namespace
