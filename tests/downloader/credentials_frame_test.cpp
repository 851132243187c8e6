// The credentials frame as the program writes it and the downloader reads it.
#include "downloader/credentials_frame.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(CredentialsFrameTest, WhatTheProgramWritesTheDownloaderReads) {
  const struct Case {
    const char* username;
    const char* password;
  } cases[] = {{"alice", "s3cret"}, {"bob@example.test", ""}, {"", "only a password"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username);
    Credentials read;
    ASSERT_TRUE(ParseCredentialsFrame(CredentialsFrame(c.username, c.password), &read));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.username, c.username);
    EXPECT_EQ(read.password, c.password);
    EXPECT_EQ(read.mechanism, LoginMechanism::kPassword);
  }
}

// A token frame names its mechanism; a token as long as Microsoft's fits.
TEST(CredentialsFrameTest, ATokenFrameCarriesItsMechanism) {
  const std::string token(4000, 'T');
  const std::string frame = BearerCredentialsFrame("alice@outlook.test", token.c_str());
  ASSERT_LE(frame.size(), kMaxCredentialsFrameBytes);
  Credentials read;
  ASSERT_TRUE(ParseCredentialsFrame(frame, &read));
  EXPECT_TRUE(read.present);
  EXPECT_EQ(read.username, "alice@outlook.test");
  EXPECT_EQ(read.password, token);
  EXPECT_EQ(read.mechanism, LoginMechanism::kXOAuth2);
}

TEST(CredentialsFrameTest, NothingIsNoCredentials) {
  Credentials read;
  EXPECT_TRUE(ParseCredentialsFrame("", &read));
  EXPECT_FALSE(read.present);
}

// Anything but one whole frame is refused and leaves nothing behind.
TEST(CredentialsFrameTest, RefusesWhatIsNotOneFrame) {
  for (const std::string& input : {"alice"s, "alice\0"s, "alice\0secret"s, "alice\0secret\0more"s,
                                   "alice\0secret\0\0"s, "a\0b\0c\0"s, "\0"s,
                                   "a\0b\0XOAUTH2"s, "a\0b\0XOAUTH2\0\0"s, "a\0b\0xoauth2\0"s}) {
    SCOPED_TRACE(testing::PrintToString(input));
    Credentials read;
    EXPECT_FALSE(ParseCredentialsFrame(input, &read));
    EXPECT_FALSE(read.present);
    EXPECT_TRUE(read.username.empty());
    EXPECT_TRUE(read.password.empty());
  }
}

// On an input kept open the frame's end is its mark, whatever the secret
// holds; what has not reached the mark yet is not whole.
TEST(CredentialsFrameTest, TheEndMarkTellsWhereAFrameOnAnOpenInputEnds) {
  const struct Case {
    std::string frame;
  } whole[] = {{CredentialsFrame("alice", "pw")},
               {CredentialsFrame("alice", "")},
               {BearerCredentialsFrame("alice", "tok.en")},
               {""}};
  for (const Case& c : whole) {
    SCOPED_TRACE(c.frame);
    const std::string marked = MarkFrameEnd(c.frame);
    size_t size = 0;
    EXPECT_TRUE(FindMarkedFrameEnd(marked, &size));
    EXPECT_EQ(size, c.frame.size());
    for (size_t cut = 0; cut < marked.size(); ++cut) {
      EXPECT_FALSE(FindMarkedFrameEnd(marked.substr(0, cut), &size)) << cut;
    }
    Credentials parsed;
    EXPECT_TRUE(ParseCredentialsFrame(marked.substr(0, size), &parsed));
  }
}
