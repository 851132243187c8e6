// The token mode's request and answer lines, as one side writes and the
// other reads them.
#include "downloader/token_exchange.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(TokenExchangeTest, WhatTheProgramAsksTheDownloaderReads) {
  TokenRequest sign_in;
  sign_in.grant = TokenRequest::Grant::kSignIn;
  sign_in.authority = "https://login.example.test/common";
  sign_in.client_id = "client-1";
  sign_in.scope = "imap offline_access";
  sign_in.login_hint = "alice@outlook.test";
  TokenRequest refresh = sign_in;
  refresh.grant = TokenRequest::Grant::kRefresh;
  refresh.login_hint.clear();
  refresh.refresh_token = "r-1";
  TokenRequest device = sign_in;
  device.grant = TokenRequest::Grant::kDevice;
  for (const TokenRequest& request : {sign_in, refresh, device}) {
    TokenRequest read;
    ASSERT_TRUE(ParseTokenRequestFrame(TokenRequestFrame(request), &read));
    EXPECT_EQ(read.grant, request.grant);
    EXPECT_EQ(read.authority, request.authority);
    EXPECT_EQ(read.client_id, request.client_id);
    EXPECT_EQ(read.scope, request.scope);
    EXPECT_EQ(read.login_hint, request.login_hint);
    EXPECT_EQ(read.refresh_token, request.refresh_token);
  }
}

TEST(TokenExchangeTest, RequestsThatAreNotOneWholeFrameAreRefused) {
  for (const std::string& input :
       {""s, "refresh\0a\0c\0s\0r"s, "refresh\0a\0c\0s\0"s + "\0"s, "refresh\0a\0c\0s\0r\0x\0"s, "grant\0a\0c\0s\0r\0"s,
        "refresh\0\0c\0s\0r\0"s, "refresh\0a\0\0s\0r\0"s, "refresh\0a\0c\0s\0r\nx\0"s, "sign-in\0a\r\0c\0s\0\0"s,
        "device\0a\0c\0s\0"s, "device\0a\0\0s\0\0"s}) {
    SCOPED_TRACE(testing::PrintToString(input));
    TokenRequest read;
    read.client_id = "kept";
    EXPECT_FALSE(ParseTokenRequestFrame(input, &read));
    EXPECT_EQ(read.client_id, "kept");
  }
  TokenRequest read;
  EXPECT_TRUE(ParseTokenRequestFrame("sign-in\0a\0c\0s\0\0"s, &read)) << "a sign-in needs no hint";
  EXPECT_TRUE(ParseTokenRequestFrame("device\0a\0c\0s\0\0"s, &read)) << "nor does a device sign-in";
  EXPECT_EQ(read.grant, TokenRequest::Grant::kDevice);
}

TEST(TokenExchangeTest, AnswerLinesRoundTrip) {
  TokenAnswer open, device, token, rotated, refused;
  open.kind = TokenAnswer::Kind::kOpenPage;
  device.kind = TokenAnswer::Kind::kDeviceCode;
  device.page = "https://login.example.test/device";
  device.user_code = "BCDF-GHJK";
  device.expires_in = 900;
  open.page = "https://login.example.test/authorize?client_id=c&state=s";
  token.kind = TokenAnswer::Kind::kToken;
  token.access_token = "a.b-c_d";
  token.expires_in = 3599;
  rotated = token;
  rotated.refresh_token = "r-2";
  refused.error = "invalid_grant";
  for (const TokenAnswer& answer : {open, device, token, rotated, refused}) {
    std::string line = TokenAnswerLine(answer);
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    TokenAnswer read;
    ASSERT_TRUE(ParseTokenAnswerLine(line, &read)) << line;
    EXPECT_EQ(read.kind, answer.kind);
    EXPECT_EQ(read.page, answer.page);
    EXPECT_EQ(read.user_code, answer.user_code);
    EXPECT_EQ(read.access_token, answer.access_token);
    EXPECT_EQ(read.expires_in, answer.expires_in);
    EXPECT_EQ(read.refresh_token, answer.refresh_token);
    EXPECT_EQ(read.error, answer.error);
  }
  for (const char* line :
       {"", "token a 0 -", "token a -5 -", "token a 12x -", "token a 60", "token  60 r", "open", "open a b", "refused",
        "refused a b", "tokens a 60 -", "token a 9999999999 -", "device https://d CODE", "device https://d CODE 0",
        "device https://d  900", "device https://d CODE 9x"}) {
    SCOPED_TRACE(line);
    TokenAnswer read;
    EXPECT_FALSE(ParseTokenAnswerLine(line, &read));
  }
}
