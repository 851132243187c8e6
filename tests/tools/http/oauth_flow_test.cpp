// The sign-in's pieces that do not depend on the system: the page's
// address, the token forms and answers, the loopback redirect, the device
// code's answer and its polls.
#include "oauth_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TokenRequest Request() {
  TokenRequest request;
  request.grant = TokenRequest::Grant::kSignIn;
  request.authority = "https://login.example.test/common/";
  request.client_id = "client 1";
  request.scope = "https://outlook.office.com/IMAP.AccessAsUser.All offline_access";
  request.login_hint = "alice+box@outlook.test";
  return request;
}

TEST(OAuthFlowTest, EncodingsOfTheAddressesAndTheChallenge) {
  EXPECT_EQ(PercentEncode("a-b._~Z9 /+&=%\xc3\xa9"), "a-b._~Z9%20%2F%2B%26%3D%25%C3%A9");
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff", "-_8"}};
  for (const auto& c : cases) EXPECT_EQ(Base64Url(c.bytes), c.text) << c.text;
}

TEST(OAuthFlowTest, TheSignInPageAsksForACodeWithTheChallenge) {
  const std::string page = AuthorizationPage(Request(), "http://127.0.0.1:4711/", "st-1", "E9Mel-cM");
  EXPECT_EQ(page,
            "https://login.example.test/common/oauth2/v2.0/authorize?response_type=code&client_id=client%201"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A4711%2F"
            "&scope=https%3A%2F%2Foutlook.office.com%2FIMAP.AccessAsUser.All%20offline_access"
            "&state=st-1&code_challenge=E9Mel-cM&code_challenge_method=S256&login_hint=alice%2Bbox%40outlook.test");
  EXPECT_EQ(TokenEndpoint(Request()), "https://login.example.test/common/oauth2/v2.0/token");
  EXPECT_EQ(CodeForm(Request(), "c/1", "http://127.0.0.1:4711/", "v-1"),
            "grant_type=authorization_code&client_id=client%201&code=c%2F1"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A4711%2F&code_verifier=v-1"
            "&scope=https%3A%2F%2Foutlook.office.com%2FIMAP.AccessAsUser.All%20offline_access");
  TokenRequest refresh = Request();
  refresh.refresh_token = "r+1";
  EXPECT_EQ(RefreshForm(refresh),
            "grant_type=refresh_token&client_id=client%201&refresh_token=r%2B1"
            "&scope=https%3A%2F%2Foutlook.office.com%2FIMAP.AccessAsUser.All%20offline_access");
}

TEST(OAuthFlowTest, TokenAnswersAreReadOrRefused) {
  const struct Case {
    const char* what;
    long status;
    const char* body;
    bool read;
    TokenAnswer::Kind kind = TokenAnswer::Kind::kRefused;
    const char* access = "";
    long seconds = 0;
    const char* refresh = "";
    const char* error = "";
  } cases[] = {
      {"tokens", 200,
       R"({"token_type":"Bearer","scope":"a b","expires_in":3599,"ext_expires_in":3599,"access_token":"eyJ0.x-y_z",)"
       R"("refresh_token":"M.R3_BAY","id_token":null,"foo":true})",
       true, TokenAnswer::Kind::kToken, "eyJ0.x-y_z", 3599, "M.R3_BAY", ""},
      {"no new refresh token", 200, R"( { "token_type" : "bearer", "expires_in" : "60", "access_token" : "a" } )",
       true, TokenAnswer::Kind::kToken, "a", 60, "", ""},
      {"revoked", 400, R"({"error":"invalid_grant","error_description":"AADSTS70000: \"revoked\"\n\u00e9"})", true,
       TokenAnswer::Kind::kRefused, "", 0, "", "invalid_grant"},
      {"client unknown", 401, R"({"error":"invalid_client"})", true, TokenAnswer::Kind::kRefused, "", 0, "",
       "invalid_client"},
      {"not bearer", 200, R"({"token_type":"mac","expires_in":60,"access_token":"a"})", false},
      {"no lifetime", 200, R"({"token_type":"Bearer","access_token":"a"})", false},
      {"a lifetime of no time", 200, R"({"token_type":"Bearer","expires_in":0,"access_token":"a"})", false},
      {"a token with a space", 200, R"({"token_type":"Bearer","expires_in":60,"access_token":"a b"})", false},
      {"a token with a line break", 200, R"({"token_type":"Bearer","expires_in":60,"access_token":"a\nb"})", false},
      {"cut short", 200, R"({"token_type":"Bearer","expires_in":60,"access_token":"a")", false},
      {"trailing text", 200, R"({"token_type":"Bearer","expires_in":60,"access_token":"a"} x)", false},
      {"an error without a name", 400, R"({"error_description":"no"})", false},
      {"a server error", 500, R"({"error":"server_error"})", false},
      {"not JSON", 200, "<html>", false},
      {"nested", 200, R"({"token_type":"Bearer","expires_in":60,"access_token":"a","x":{"y":1}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TokenAnswer answer;
    answer.error = "kept";
    ASSERT_EQ(ReadTokenResponse(c.status, c.body, &answer), c.read);
    if (!c.read) {
      EXPECT_EQ(answer.error, "kept");
      continue;
    }
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.access_token, c.access);
    EXPECT_EQ(answer.expires_in, c.seconds);
    EXPECT_EQ(answer.refresh_token, c.refresh);
    EXPECT_EQ(answer.error, c.error);
  }
}

// Only a redirect with this sign-in's state brings a code; any other state,
// none, or a repeated one is refused.
TEST(OAuthFlowTest, TheRedirectIsTakenOnlyWithItsState) {
  const struct Case {
    const char* head;
    RedirectOutcome outcome;
    const char* value;
  } cases[] = {
      {"GET /?code=M.C1%2F2&state=st-1 HTTP/1.1\r\nHost: 127.0.0.1\r\n", RedirectOutcome::kCode, "M.C1/2"},
      {"GET /?state=st-1&session_state=x&code=c HTTP/1.1\r\n", RedirectOutcome::kCode, "c"},
      {"GET /?error=access_denied&error_description=the+user+said+no&state=st-1 HTTP/1.1\r\n",
       RedirectOutcome::kRefused, "access_denied"},
      {"GET /?code=c&state=st-2 HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /?code=c HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /?code=c&state= HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /?code=c&state=st-2&state=st-1 HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /?code=c&state=st-1%zz HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /?state=st-1 HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /?code=a+b&state=st-1 HTTP/1.1\r\n", RedirectOutcome::kWrongState, ""},
      {"GET /favicon.ico HTTP/1.1\r\n", RedirectOutcome::kOther, ""},
      {"POST /?code=c&state=st-1 HTTP/1.1\r\n", RedirectOutcome::kOther, ""},
      {"garbage", RedirectOutcome::kOther, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    std::string value = "stale";
    EXPECT_EQ(ReadRedirect(c.head, "st-1", &value), c.outcome);
    EXPECT_EQ(value, c.value);
  }
  std::string value;
  EXPECT_EQ(ReadRedirect("GET /?code=c&state= HTTP/1.1\r\n", "", &value), RedirectOutcome::kWrongState);
}

TEST(OAuthFlowTest, TheBrowserIsToldWhatHappened) {
  const std::string done = RedirectAnswer(RedirectOutcome::kCode);
  EXPECT_EQ(done.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(done.find("You can close this window"), std::string::npos);
  EXPECT_EQ(RedirectAnswer(RedirectOutcome::kWrongState).rfind("HTTP/1.1 400 ", 0), 0u);
  EXPECT_EQ(RedirectAnswer(RedirectOutcome::kOther).rfind("HTTP/1.1 404 ", 0), 0u);
  // The length says where the page ends.
  const size_t body = done.find("\r\n\r\n") + 4;
  EXPECT_NE(done.find("Content-Length: " + std::to_string(done.size() - body) + "\r\n"), std::string::npos);
}

TEST(OAuthFlowTest, TheDeviceSignInAsksForACodeAndPollsWithIt) {
  EXPECT_EQ(DeviceCodeEndpoint(Request()), "https://login.example.test/common/oauth2/v2.0/devicecode");
  EXPECT_EQ(DeviceCodeForm(Request()),
            "client_id=client%201&scope=https%3A%2F%2Foutlook.office.com%2FIMAP.AccessAsUser.All%20offline_access");
  EXPECT_EQ(DeviceTokenForm(Request(), "Ag/x+1"),
            "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&client_id=client%201"
            "&device_code=Ag%2Fx%2B1");
}

TEST(OAuthFlowTest, DeviceCodeAnswersAreReadOrRefused) {
  const struct Case {
    const char* what;
    long status;
    const char* body;
    bool read;
    long interval = 0;
  } cases[] = {
      {"the identity platform's", 200,
       R"({"user_code":"F5WKQDQ4E","device_code":"DAQABAAEAAAD-x_y","verification_uri":"https://microsoft.com/devicelogin",)"
       R"("expires_in":900,"interval":5,"message":"To sign in, use a web browser"})",
       true, 5},
      {"no interval: 5 s", 200,
       R"({"user_code":"BCDF-GHJK","device_code":"d","verification_url":"https://example.test/device","expires_in":"600"})",
       true, 5},
      {"an interval of its own", 200,
       R"({"user_code":"BCDF-GHJK","device_code":"d","verification_uri":"https://x/d","expires_in":60,"interval":1})",
       true, 1},
      {"no user code", 200, R"({"device_code":"d","verification_uri":"https://x/d","expires_in":60})", false},
      {"no device code", 200, R"({"user_code":"C","verification_uri":"https://x/d","expires_in":60})", false},
      {"a plain address", 200, R"({"user_code":"C","device_code":"d","verification_uri":"http://x/d","expires_in":60})",
       false},
      {"an address with a space", 200,
       R"({"user_code":"C","device_code":"d","verification_uri":"https://x/d e","expires_in":60})", false},
      {"a code with a space", 200,
       R"({"user_code":"C D","device_code":"d","verification_uri":"https://x/d","expires_in":60})", false},
      {"no lifetime", 200, R"({"user_code":"C","device_code":"d","verification_uri":"https://x/d"})", false},
      {"an interval of no time", 200,
       R"({"user_code":"C","device_code":"d","verification_uri":"https://x/d","expires_in":60,"interval":0})", false},
      {"an error", 400, R"({"error":"invalid_client"})", false},
      {"not JSON", 200, "<html>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceAuthorization device;
    device.user_code = "kept";
    ASSERT_EQ(ReadDeviceCodeResponse(c.status, c.body, &device), c.read);
    if (!c.read) {
      EXPECT_EQ(device.user_code, "kept");
      continue;
    }
    EXPECT_FALSE(device.device_code.empty());
    EXPECT_EQ(device.verification_uri.rfind("https://", 0), 0u);
    EXPECT_GT(device.expires_in, 0);
    EXPECT_EQ(device.interval, c.interval);
  }
}

// Pending waits, slow_down waits 5 s longer from then on, anything else ends.
TEST(OAuthFlowTest, EachPollAnswerSaysWhetherToAskAgain) {
  const struct Case {
    TokenAnswer::Kind kind;
    const char* error;
    DevicePoll poll;
    long interval_after;
  } cases[] = {
      {TokenAnswer::Kind::kRefused, "authorization_pending", DevicePoll::kWait, 5},
      {TokenAnswer::Kind::kRefused, "slow_down", DevicePoll::kSlowDown, 10},
      {TokenAnswer::Kind::kRefused, "access_denied", DevicePoll::kDone, 5},
      {TokenAnswer::Kind::kRefused, "expired_token", DevicePoll::kDone, 5},
      {TokenAnswer::Kind::kRefused, "invalid_grant", DevicePoll::kDone, 5},
      {TokenAnswer::Kind::kToken, "", DevicePoll::kDone, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TokenAnswer answer;
    answer.kind = c.kind;
    answer.error = c.error;
    long interval = 5;
    EXPECT_EQ(ReadDevicePoll(answer, &interval), c.poll);
    EXPECT_EQ(interval, c.interval_after);
  }
  TokenAnswer slow;
  slow.error = "slow_down";
  long interval = 5;
  ReadDevicePoll(slow, &interval);
  ReadDevicePoll(slow, &interval);
  EXPECT_EQ(interval, 15) << "each slow_down adds to the last";
}

}  // namespace
