// The feed parsers on small documents: tags, first matches, case, signs,
// numbers beyond 32 bits and tokens longer than the token buffer.
#include "feeds/parsers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// A temporary file holding text, open for reading.
class TextFile {
 public:
  explicit TextFile(const std::string& text) : fp_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), fp_);
    std::rewind(fp_);
  }
  ~TextFile() { std::fclose(fp_); }
  FILE* get() const { return fp_; }

 private:
  FILE* fp_;
};

TEST(ParseUnreadCountTest, Cases) {
  struct Case {
    const char* document;
    bool found;
    int unread;
  } cases[] = {
      {"<feed><fullcount>7</fullcount></feed>", true, 7},
      {"<fullcount>\n  12</fullcount>", true, 12},
      {"<fullcount></fullcount>", true, 0},
      {"prefix<fullcount>+4", true, 4},
      {"<fullcount>-3</fullcount>", true, -3},
      {"wordy<fullcount>5<fullcount>9", true, 5},
      {"<fullcount>2147483647", true, INT_MAX},
      {"<fullcount>2147483648", true, 0},
      {"<fullcount>99999999999999999999", true, 0},
      {"<fullcount>-2147483648", true, INT_MIN},
      {"<fullcount>", true, 0},
      {"<fullcount>-", true, 0},
      {"<FULLCOUNT>7</FULLCOUNT>", false, 0},
      {"no count here", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    int unread = 1234;
    EXPECT_EQ(ParseUnreadCount(c.document, &unread), c.found);
    if (c.found) {
      EXPECT_EQ(unread, c.unread);
    }
  }
}

TEST(ParseUnreadCountTest, ZeroBytesDoNotEndTheDocument) {
  int unread = 0;
  EXPECT_TRUE(ParseUnreadCount(std::string("\0\0<fullcount>3", 14), &unread));
  EXPECT_EQ(unread, 3);
}

TEST(ReadStreamModuleIntTest, Cases) {
  struct Case {
    const char* text;
    const char* pattern;
    bool found;
    int value;  // 555 when the value must stay unchanged
  } cases[] = {
      {"<site_downloads>152</site_downloads>\n<site_post>87</site_post>", "<site_downloads>", true, 152},
      {"<site_downloads>152</site_downloads>\n<site_post>87</site_post>", "<site_post>", true, 87},
      {"<site_post>87</site_post> <site_downloads>152</site_downloads>", "<site_downloads>", true, 152},
      {"<site_post> 87 </site_post>", "<site_post>", true, 555},
      {"<site_downloads>1</site_downloads><site_post>2</site_post>", "<site_post>", false, 555},
      {"text<site_post>2", "<site_post>", false, 555},
      {"<SITE_POST>2", "<site_post>", false, 555},
      {"<site_post>4 <site_post>9", "<site_post>", true, 4},
      {"<site_post>-6", "<site_post>", true, -6},
      {"<site_post>4294967296", "<site_post>", true, 555},
      {"", "<site_post>", false, 555},
      {"   \n\t  ", "<site_post>", false, 555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    TextFile file(c.text);
    int value = 555;
    EXPECT_EQ(ReadStreamModuleInt(file.get(), c.pattern, &value), c.found);
    EXPECT_EQ(value, c.value);
  }
}

TEST(ReadStreamModuleIntTest, CallsAreIndependentOfEachOtherAndOfOrder) {
  TextFile file("<site_post>87</site_post>\n<site_downloads>152</site_downloads>\n");
  int downloads = 0, posts = 0;
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_downloads>", &downloads));
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_post>", &posts));
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_downloads>", &downloads));
  EXPECT_EQ(downloads, 152);
  EXPECT_EQ(posts, 87);
}

TEST(ReadStreamModuleIntTest, LongRunsAreReadAsSuccessivePiecesOf1023Bytes) {
  // A 1023-byte piece, then a piece that begins with the tag.
  const std::string run = std::string(1023, 'x') + "<site_post>31";
  TextFile file(run + " " + std::string(5000, 'y'));
  int value = 0;
  EXPECT_TRUE(ReadStreamModuleInt(file.get(), "<site_post>", &value));
  EXPECT_EQ(value, 31);

  // One byte less and the tag falls inside the first piece: not found.
  TextFile shifted(std::string(1022, 'x') + "<site_post>31");
  value = 0;
  EXPECT_FALSE(ReadStreamModuleInt(shifted.get(), "<site_post>", &value));
}

TEST(ReadStreamModuleIntTest, NullFileIsNotFound) {
  int value = 3;
  EXPECT_FALSE(ReadStreamModuleInt(nullptr, "<site_post>", &value));
  EXPECT_EQ(value, 3);
}

}  // namespace
