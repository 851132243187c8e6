// The feed parsers on small documents: ordinary XML (one line, a byte-order
// mark, attributes, white space, comments, CDATA), cut documents and error
// pages, first matches, case, signs and numbers beyond 32 bits.
#include "feeds/parsers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// A temporary file holding text, open for reading.
class TextFile {
 public:
  // std::tmpfile opens in binary mode for reading and writing, so zero bytes, "\r\n" and the
  // byte-order mark reach the parser as they stand in the test.
  explicit TextFile(const std::string& text) : fp_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), fp_);
    // Writing leaves the position at the end of the text. A stream also needs a repositioning call
    // between a write and a read, so without this step the parser would not see the document.
    std::rewind(fp_);
  }
  // Closing also deletes the temporary file. get() only lends the pointer, so the parser must
  // neither close it nor use it after this object is gone.
  ~TextFile() { std::fclose(fp_); }
  FILE* get() const { return fp_; }

 private:
  FILE* fp_;
};

// No document below holds this number. A parser that writes anything on failure, even 0, therefore
// shows up as a changed value.
constexpr int kUntouched = 1234;

// An empty element counts as found with the value 0, while content that is no number counts as not
// found. The range is that of a 32-bit int at both ends: 2147483647 is read, 2147483648 is
// refused.
TEST(ParseUnreadCountTest, Cases) {
  struct Case {
    const char* document;
    bool found;
    int unread;  // kUntouched when the value must stay unchanged
  } cases[] = {
      {"<feed><fullcount>7</fullcount></feed>", true, 7},
      {"<fullcount>\n  12</fullcount>", true, 12},
      {"<fullcount></fullcount>", true, 0},
      {"<fullcount/>", true, 0},
      {"prefix<fullcount>+4</fullcount>", true, 4},
      {"<fullcount>-3</fullcount>", true, -3},
      {"<fullcount>2147483647</fullcount>", true, INT_MAX},
      {"<fullcount>-2147483648</fullcount>", true, INT_MIN},
      // Ordinary XML.
      {"\xEF\xBB\xBF<fullcount>5</fullcount>", true, 5},
      {"<?xml version=\"1.0\"?><feed version=\"0.3\"><title>Inbox</title><fullcount>8</fullcount></feed>", true, 8},
      {"<fullcount type=\"unread\" note='a>b'>6</fullcount>", true, 6},
      {"<fullcount>\t 9 \r\n</fullcount >", true, 9},
      {"<fullcount><![CDATA[11]]></fullcount>", true, 11},
      {"<fullcount>1<!-- one -->3</fullcount>", true, 13},
      // Comments, CDATA and look-alike names fake nothing.
      {"<!-- <fullcount>99</fullcount> --><fullcount>2</fullcount>", true, 2},
      {"<![CDATA[<fullcount>42</fullcount>]]><fullcount>2</fullcount>", true, 2},
      {"<fullcounts>77</fullcounts><fullcount>2</fullcount>", true, 2},
      // The first complete element wins.
      {"<fullcount>5</fullcount><fullcount>9</fullcount>", true, 5},
      // Cut documents, error pages and content that is no number.
      {"<feed><fullcount>1", false, kUntouched},
      {"<feed><fullcount>12</fullc", false, kUntouched},
      {"<fullcount>5<fullcount>9</fullcount>", false, kUntouched},
      {"<fullcount>", false, kUntouched},
      {"<!-- <fullcount>3</fullcount>", false, kUntouched},
      {"<fullcount><b>Warning</b></fullcount>", false, kUntouched},
      {"<fullcount>7 new</fullcount>", false, kUntouched},
      {"<fullcount>-</fullcount>", false, kUntouched},
      {"<fullcount>2147483648</fullcount>", false, kUntouched},
      {"<fullcount>99999999999999999999</fullcount>", false, kUntouched},
      {"<html><body>502 Bad Gateway</body></html>", false, kUntouched},
      {"<FULLCOUNT>7</FULLCOUNT>", false, kUntouched},
      {"no count here", false, kUntouched},
      {"", false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // Set afresh for each row, so that a number read in the row before cannot pass for this row's
    // result.
    int unread = kUntouched;
    EXPECT_EQ(ParseUnreadCount(c.document, &unread), c.found);
    // Checked for failing rows too: there it must still be 1234, which shows that the parser
    // writes only once it has a complete, valid number.
    EXPECT_EQ(unread, c.unread);
  }
}

// What a comment, a document type or a processing instruction holds is not
// read, however many '>' it has; an element ends only at its own end tag.
TEST(ParseUnreadCountTest, MarkupHoldsNoCountAndOnlyItsEndTagClosesAnElement) {
  const struct Case {
    const char* document;
    bool found;
    int unread;
  } cases[] = {
      {"<!-- a > <fullcount>99</fullcount> --><fullcount>3</fullcount>", true, 3},
      {"<!-- -> <fullcount>99</fullcount> - --><fullcount>3</fullcount>", true, 3},
      {"<!DOCTYPE feed SYSTEM \"x>y<fullcount>99</fullcount>\"><fullcount>3</fullcount>", true, 3},
      {"<!DOCTYPE feed PUBLIC '-//a>b//EN' '<fullcount>99</fullcount>'><fullcount>3</fullcount>", true, 3},
      {"<!DOCTYPE feed [<!ENTITY e \"a>b<fullcount>99</fullcount>\">]><fullcount>3</fullcount>", true, 3},
      {"<!DOCTYPE feed [<!ELEMENT feed ANY> <!ATTLIST feed v CDATA 'x>'>\n]>\n<fullcount>3</fullcount>", true, 3},
      {"<!DOCTYPE feed [<!-- ]> \" <fullcount>99</fullcount> --> <?pi a]>b'<fullcount>98</fullcount>?>]>"
       "<fullcount>3</fullcount>",
       true, 3},
      {"<?xml version=\"1.0\"?><!DOCTYPE feed><fullcount>3</fullcount>", true, 3},
      // A document type that never ends holds the rest of the document.
      {"<!DOCTYPE feed [<!ENTITY e \"x\"><fullcount>3</fullcount>", false, kUntouched},
      {"<!DOCTYPE feed SYSTEM \"x><fullcount>3</fullcount>", false, kUntouched},
      {"<fullcount>4</full></fullcount>", false, kUntouched},
      {"<fullcount>4</fullcount2>", false, kUntouched},
      {"<fullcount>4</feed><fullcount>5</fullcount>", false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    int unread = kUntouched;
    EXPECT_EQ(ParseUnreadCount(c.document, &unread), c.found);
    EXPECT_EQ(unread, c.unread);
  }
}

TEST(ParseUnreadCountTest, ZeroBytesDoNotEndTheDocument) {
  int unread = 0;
  // The length is given because a string built from the bare literal would stop at the first zero
  // byte and be empty. It adds up as 2 zero bytes, 11 for the opening tag, 1 digit and 12 for the
  // closing tag: 26.
  EXPECT_TRUE(ParseUnreadCount(std::string("\0\0<fullcount>3</fullcount>", 26), &unread));
  EXPECT_EQ(unread, 3);
}

TEST(ReadStreamModuleIntTest, Cases) {
  // Rows build on this text: a comment or CDATA section put in front must be skipped, and a second
  // site_post put behind must lose to the first.
  const std::string both = "<site_downloads>152</site_downloads>\n<site_post>87</site_post>";
  struct Case {
    // A std::string, unlike the table above, because some rows are joined from pieces at run time.
    std::string text;
    bool found_downloads;
    int downloads;  // kUntouched when the value must stay unchanged
    bool found_post;
    int post;
  } cases[] = {
      {both, true, 152, true, 87},
      {"<site_post>87</site_post> <site_downloads>152</site_downloads>", true, 152, true, 87},
      // A feed on one line, a byte-order mark, attributes, white space.
      {"<rss><site_downloads>152</site_downloads><site_post>87</site_post></rss>", true, 152, true, 87},
      {"\xEF\xBB\xBF" + both, true, 152, true, 87},
      {"<site_downloads n=\"1\">152</site_downloads><site_post class='x'>87</site_post>", true, 152, true, 87},
      {"<site_downloads> 152 </site_downloads>\n<site_post>\n87\n</site_post>", true, 152, true, 87},
      {"<site_downloads></site_downloads><site_post/>", true, 0, true, 0},
      // Comments and CDATA fake nothing; the first element wins.
      {"<!-- <site_post>999</site_post> -->" + both, true, 152, true, 87},
      {"<![CDATA[<site_post>999</site_post>]]>" + both, true, 152, true, 87},
      {both + "<site_post>4</site_post>", true, 152, true, 87},
      {"<site_post>-6</site_post><site_downloads>0</site_downloads>", true, 0, true, -6},
      // Cut documents and error pages.
      {"<site_downloads>152</site_downloads>\n<site_post>8", true, 152, false, kUntouched},
      {"<site_downloads>152", false, kUntouched, false, kUntouched},
      {"<site_downloads>152</site_downloads>", true, 152, false, kUntouched},
      {"<site_downloads><b>Warning</b>: mysql</site_downloads><site_post></site_post>", false, kUntouched,
       true, 0},
      {"<html><title>500 Internal Server Error</title></html>", false, kUntouched, false, kUntouched},
      {"<SITE_POST>2</SITE_POST>", false, kUntouched, false, kUntouched},
      {"<site_post>4294967296</site_post>", false, kUntouched, false, kUntouched},
      {"", false, kUntouched, false, kUntouched},
      {"   \n\t  ", false, kUntouched, false, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file(c.text);
    int downloads = kUntouched, post = kUntouched;
    // The element is named with its angle brackets, yet rows with attributes such as
    // <site_downloads n="1"> must match too, so the argument cannot be searched for as literal
    // text.
    EXPECT_EQ(ReadStreamModuleInt(file.get(), "<site_downloads>", &downloads), c.found_downloads);
    // Reads the same stream after the call above. In the second row site_post comes before
    // site_downloads, so this call finds it only if it starts again from the beginning. One
    // element's failure must not affect the other: a cut site_post still leaves 152 for the
    // downloads.
    EXPECT_EQ(ReadStreamModuleInt(file.get(), "<site_post>", &post), c.found_post);
    EXPECT_EQ(downloads, c.downloads);
    EXPECT_EQ(post, c.post);
  }
}

// The second call asks for an element that lies before the one just read, and the third repeats
// the first. All three succeed only if no call depends on where the last one left the stream.
TEST(ReadStreamModuleIntTest, CallsAreIndependentOfEachOtherAndOfOrder) {
  TextFile file("<site_post>87</site_post>\n<site_downloads>152</site_downloads>\n");
  int downloads = 0, posts = 0;
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_downloads>", &downloads));
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_post>", &posts));
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_downloads>", &downloads));
  EXPECT_EQ(downloads, 152);
  EXPECT_EQ(posts, 87);
}

// The element starts at offset 100000 inside one unbroken run of 105025 characters, so neither a
// fixed buffer nor reading word by word would find it whole.
TEST(ReadStreamModuleIntTest, LongDocumentsAndLongRunsAreReadWhole) {
  // Far beyond any read buffer, with no white space around the element.
  TextFile file(std::string(100000, 'x') + "<site_post>31</site_post>" + std::string(5000, 'y'));
  int value = 0;
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_post>", &value));
  EXPECT_EQ(value, 31);
}

TEST(ReadStreamModuleIntTest, NullFileIsNotFound) {
  // Starts at 3 rather than 0, so that a parser storing a default of 0 for a null file would be
  // noticed.
  int value = 3;
  EXPECT_FALSE(ReadStreamModuleInt(nullptr, "<site_post>", &value));
  EXPECT_EQ(value, 3);
}

}  // namespace
