// The downloader's OAuth 2 side on Linux against real peers on loopback: a
// local authorization server (tests/support/token_issuer.py, on authlib)
// and a private Dovecot that checks access tokens at its introspection
// endpoint. The browser is scripted (tests/support/scripted_browser.py): it
// loads the sign-in page, consents and follows the redirect; so is the user
// of the device-code sign-in (tests/support/scripted_device_approval.py),
// who enters the code at the issuer's page.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"
#include "downloader/token_exchange.h"
#include "feeds/account_notice.h"
#include "feeds/check_failure.h"
#include "feeds/fetch.h"
#include "feeds/mail_watch.h"
#include "feeds/oauth_account.h"
#include "feeds/sources.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "settings/build_settings.h"
#include "settings/temp_folder.h"
#include "support/test_certificates.h"

namespace {

namespace fs = std::filesystem;

const char* const kScope = "https://outlook.office.com/IMAP.AccessAsUser.All offline_access";

struct Peers {
  fs::path dir;
  std::map<std::string, int> issuer;  // "https", "http" -> port
  int dovecot_port = 0;
  platform::ProcessHandle issuer_process = nullptr, dovecot = nullptr;
};
Peers* peers = nullptr;

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

class OAuthDownloaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    peers = new Peers;
    peers->dir = fs::temp_directory_path() / ("wc-oauth-" + std::to_string(::getpid()));
    fs::remove_all(peers->dir);
    fs::create_directories(peers->dir / "issuer");
    fs::create_directories(peers->dir / "dovecot");
    ASSERT_TRUE(MakeTestCertificates(peers->dir));
    const std::string cert = (peers->dir / "server.crt").string(), key = (peers->dir / "server.key").string();
    peers->issuer_process = platform::StartProcess(WC_PYTHON, {WC_PYTHON, WC_TOKEN_ISSUER, cert, key},
                                                   (peers->dir / "issuer").c_str(), "");
    ASSERT_NE(peers->issuer_process, nullptr);
    std::istringstream lines(WaitForBytes((peers->dir / "issuer" / "ports").string()));
    std::string name;
    int number = 0;
    while (lines >> name >> number) peers->issuer[name] = number;
    ASSERT_EQ(peers->issuer.size(), 2u) << "the token issuer did not start";
    setenv("WC_DOVECOT", WC_DOVECOT, 1);
    setenv("WC_PYTHON", WC_PYTHON, 1);
    const std::string introspection =
        "http://dovecot:introspect@127.0.0.1:" + std::to_string(peers->issuer["http"]) + "/introspect";
    peers->dovecot = platform::StartProcess(
        "/bin/bash", {"bash", WC_DOVECOT_PEER, (peers->dir / "dovecot").string(), cert, key, introspection},
        peers->dir.c_str(), "");
    ASSERT_NE(peers->dovecot, nullptr);
    const std::string port = WaitForBytes((peers->dir / "dovecot" / "port").string());
    ASSERT_FALSE(port.empty()) << "dovecot did not start:\n" << ReadBytes((peers->dir / "dovecot/log/dovecot.log").string());
    peers->dovecot_port = std::stoi(port);
  }

  static void TearDownTestSuite() {
    if (peers->dovecot) platform::EndProcess(peers->dovecot);
    if (peers->issuer_process) platform::EndProcess(peers->issuer_process);
    std::error_code ec;
    fs::remove_all(peers->dir, ec);
    delete peers;
    peers = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(peers->dovecot_port, 0);
    setenv("CURL_CA_BUNDLE", (peers->dir / "test-ca.crt").c_str(), 1);
  }
  void TearDown() override { unsetenv("CURL_CA_BUNDLE"); }

  static TokenRequest Request(TokenRequest::Grant grant) {
    TokenRequest request;
    request.grant = grant;
    request.authority = "https://127.0.0.1:" + std::to_string(peers->issuer["https"]);
    request.client_id = "wc-test";
    request.scope = kScope;
    request.login_hint = grant == TokenRequest::Grant::kSignIn ? "alice@example.test" : "";
    return request;
  }

  // The sign-in: the downloader's token mode with the scripted browser on
  // its output (browser_state, when given, replaces the redirect's state).
  // The downloader's exit status; its lines in answer, the page the
  // browser was shown in page.
  static int SignIn(const std::string& browser_state, std::string* answer, std::string* page) {
    WriteBytes("request", TokenRequestFrame(Request(TokenRequest::Grant::kSignIn)));
    const std::string command = "set -o pipefail; timeout " + std::string(browser_state.empty() ? "30" : "4") + " " +
                                WC_HTTP_DLL + " --token <request 2>stderr | tee answer | " + WC_PYTHON + " " +
                                WC_SCRIPTED_BROWSER + " " + (peers->dir / "test-ca.crt").string() + " " +
                                browser_state + " >page 2>&1";
    const int status = std::system(("bash -c '" + command + "'").c_str());
    *answer = ReadBytes("answer");
    *page = ReadBytes("page");
    return ExitStatus(status);
  }

  // The device sign-in: the downloader's token mode with the scripted user
  // on its output, who accepts ("yes") or declines ("no") the code, or
  // never enters it (""). The downloader's exit status; its lines in
  // answer, what the issuer answered the user in approved.
  static int DeviceSignIn(const std::string& decision, std::string* answer, std::string* approved) {
    WriteBytes("request", TokenRequestFrame(Request(TokenRequest::Grant::kDevice)));
    const std::string user = decision.empty() ? std::string("cat >/dev/null")
                                              : "{ " + std::string(WC_PYTHON) + " " + WC_SCRIPTED_APPROVAL + " " +
                                                    (peers->dir / "test-ca.crt").string() + " " + decision +
                                                    " >approved 2>&1; cat >/dev/null; }";
    const std::string command =
        "set -o pipefail; timeout 60 " + std::string(WC_HTTP_DLL) + " --token <request 2>stderr | tee answer | " + user;
    fs::remove("approved");
    const int status = std::system(("bash -c '" + command + "'").c_str());
    *answer = ReadBytes("answer");
    *approved = ReadBytes("approved");
    return ExitStatus(status);
  }

  // The token mode's answer to a refresh of refresh_token.
  static int Refresh(const std::string& refresh_token, TokenAnswer* answer) {
    TokenRequest request = Request(TokenRequest::Grant::kRefresh);
    request.refresh_token = refresh_token;
    WriteBytes("request", TokenRequestFrame(request));
    const int status = ExitStatus(std::system(("timeout 30 " + std::string(WC_HTTP_DLL) +
                                               " --token <request >answer 2>stderr").c_str()));
    std::string line = ReadBytes("answer");
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!ParseTokenAnswerLine(line, answer)) ADD_FAILURE() << "no answer line: " << line;
    return status;
  }

  // The unread count with access_token over XOAUTH2: the exit status, the
  // document in document and what the downloader printed in output.
  static int Count(const std::string& access_token, std::string* document, std::string* output) {
    WriteBytes("input", BearerCredentialsFrame("alice@example.test", access_token.c_str()));
    fs::remove("atom");
    const std::string address = "imaps://127.0.0.1:" + std::to_string(peers->dovecot_port) + "/";
    const int status = ExitStatus(std::system(
        ("timeout 30 " + std::string(WC_HTTP_DLL) + " '" + address + "' <input >output 2>&1").c_str()));
    *document = ReadBytes("atom");
    *output = ReadBytes("output");
    return status;
  }

  static void IssuerControl(const std::string& what) {
    const std::string command = std::string(WC_PYTHON) + " -c 'import urllib.request; urllib.request.urlopen(" +
                                "urllib.request.Request(\"http://127.0.0.1:" + std::to_string(peers->issuer["http"]) +
                                "/test/" + what + "\", data=b\"\"), timeout=10)'";
    ASSERT_EQ(std::system(command.c_str()), 0) << what;
  }

  static std::string IssuerCounts() {
    const std::string command = std::string(WC_PYTHON) + " -c 'import urllib.request; print(urllib.request.urlopen(" +
                                "\"http://127.0.0.1:" + std::to_string(peers->issuer["http"]) +
                                "/test/counts\", timeout=10).read().decode())' >counts";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadBytes("counts");
  }

  TempFolder folder;
};

TEST_F(OAuthDownloaderTest, TheBrowserSignInGivesTokensThatLogInAndRefresh) {
  std::string answer, page;
  ASSERT_EQ(SignIn("", &answer, &page), kExitWritten) << answer << page << ReadBytes("stderr");
  // The page to open first, then the tokens; the browser was told it may close.
  std::istringstream lines(answer);
  std::string open_line, token_line;
  std::getline(lines, open_line);
  std::getline(lines, token_line);
  TokenAnswer open, tokens;
  ASSERT_TRUE(ParseTokenAnswerLine(open_line, &open)) << open_line;
  EXPECT_EQ(open.kind, TokenAnswer::Kind::kOpenPage);
  EXPECT_NE(open.page.find("code_challenge_method=S256"), std::string::npos);
  EXPECT_NE(open.page.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);
  ASSERT_TRUE(ParseTokenAnswerLine(token_line, &tokens)) << token_line;
  ASSERT_EQ(tokens.kind, TokenAnswer::Kind::kToken);
  EXPECT_EQ(tokens.expires_in, 3600);
  EXPECT_FALSE(tokens.refresh_token.empty());
  EXPECT_EQ(page.rfind("200\n", 0), 0u) << page;
  EXPECT_NE(page.find("You can close this window"), std::string::npos) << page;

  std::string document, output;
  EXPECT_EQ(Count(tokens.access_token, &document, &output), kExitWritten) << output;
  EXPECT_EQ(document, "<fullcount>3</fullcount>\n");

  // Once the access token has expired the server refuses it; a refresh
  // gives a new one (and a new refresh token) that logs in.
  IssuerControl("expire");
  EXPECT_EQ(Count(tokens.access_token, &document, &output), kExitLoginRefused);
  EXPECT_EQ(output.find(tokens.access_token), std::string::npos);
  TokenAnswer refreshed;
  ASSERT_EQ(Refresh(tokens.refresh_token, &refreshed), kExitWritten) << ReadBytes("stderr");
  ASSERT_EQ(refreshed.kind, TokenAnswer::Kind::kToken);
  EXPECT_NE(refreshed.access_token, tokens.access_token);
  EXPECT_EQ(Count(refreshed.access_token, &document, &output), kExitWritten) << output;
  EXPECT_EQ(document, "<fullcount>3</fullcount>\n");

  // A refresh token that was used up or revoked is refused in words the
  // program acts on.
  TokenAnswer refused;
  EXPECT_EQ(Refresh(tokens.refresh_token, &refused), kExitWritten);
  EXPECT_EQ(refused.kind, TokenAnswer::Kind::kRefused);
  EXPECT_EQ(refused.error, "invalid_grant");
  IssuerControl("revoke");
  EXPECT_EQ(Refresh(refreshed.refresh_token, &refused), kExitWritten);
  EXPECT_EQ(refused.error, "invalid_grant");
}

// A redirect whose state is not the sign-in's is refused, and its code is
// never taken to the token endpoint.
TEST_F(OAuthDownloaderTest, ARedirectWithAnotherStateIsRefused) {
  const std::string before = IssuerCounts();
  std::string answer, page;
  EXPECT_NE(SignIn("forged-state", &answer, &page), kExitWritten);
  EXPECT_EQ(page.rfind("400\n", 0), 0u) << page;
  EXPECT_EQ(answer.find("token "), std::string::npos) << answer;
  EXPECT_EQ(answer.rfind("open https://", 0), 0u) << answer;
  const std::string after = IssuerCounts();
  const auto code_grants = [](const std::string& counts) {
    const size_t at = counts.find("\"POST /oauth2/v2.0/token authorization_code\": ");
    return at == std::string::npos ? 0 : std::stoi(counts.substr(at + 47));
  };
  EXPECT_EQ(code_grants(after), code_grants(before)) << after;
}

// An access token is for IMAP; it never goes out as a password.
TEST_F(OAuthDownloaderTest, ATokenIsRefusedWhereItCannotLogIn) {
  WriteBytes("input", BearerCredentialsFrame("alice@example.test", "token-1"));
  const std::string command = "timeout 30 " + std::string(WC_HTTP_DLL) + " https://127.0.0.1:" +
                              std::to_string(peers->issuer["https"]) + "/mail/feed/atom <input >output 2>&1";
  EXPECT_EQ(ExitStatus(std::system(command.c_str())), kExitUsage);
  std::string document, output;
  EXPECT_EQ(Count("not-a-token-the-issuer-gave", &document, &output), kExitLoginRefused) << output;
  EXPECT_EQ(Count("tok\xc3\xa9n", &document, &output), kExitUnsendableLogin) << output;
  EXPECT_TRUE(document.empty());
}

// The number in counts (the issuer's /test/counts) for the request name.
int CountOf(const std::string& counts, const std::string& name) {
  const size_t at = counts.find("\"" + name + "\": ");
  return at == std::string::npos ? 0 : std::stoi(counts.substr(at + name.size() + 4));
}

// The device sign-in's answer lines: the code and its address, then what
// the polls ended with.
std::vector<TokenAnswer> AnswerLines(const std::string& answer) {
  std::vector<TokenAnswer> lines;
  std::istringstream text(answer);
  for (std::string line; std::getline(text, line);) {
    TokenAnswer read;
    EXPECT_TRUE(ParseTokenAnswerLine(line, &read)) << line;
    lines.push_back(read);
  }
  return lines;
}

// The code is told at once; the polls keep the issuer's interval, 5 s more
// after a slow_down (the issuer counts a poll that comes too soon), go on
// while the user has not answered, and end with tokens that log in.
TEST_F(OAuthDownloaderTest, TheDeviceSignInWaitsAsAskedAndGivesTokensThatLogIn) {
  IssuerControl("device?expires=600&hold=2&slow_down=2");
  const std::string before = IssuerCounts();
  std::string answer, approved;
  ASSERT_EQ(DeviceSignIn("yes", &answer, &approved), kExitWritten) << answer << ReadBytes("stderr");
  EXPECT_EQ(approved, "200\n");
  const std::vector<TokenAnswer> lines = AnswerLines(answer);
  ASSERT_EQ(lines.size(), 2u) << answer;
  EXPECT_EQ(lines[0].kind, TokenAnswer::Kind::kDeviceCode);
  EXPECT_EQ(lines[0].page, "https://127.0.0.1:" + std::to_string(peers->issuer["https"]) + "/device");
  EXPECT_EQ(lines[0].user_code.size(), 9u) << lines[0].user_code;
  EXPECT_EQ(lines[0].expires_in, 600);
  ASSERT_EQ(lines[1].kind, TokenAnswer::Kind::kToken);
  EXPECT_FALSE(lines[1].refresh_token.empty());
  const std::string after = IssuerCounts();
  for (const char* name : {"device pending", "device slow_down"})
    EXPECT_EQ(CountOf(after, name), CountOf(before, name) + 1) << name << after;
  EXPECT_EQ(CountOf(after, "device too early"), 0) << after;
  EXPECT_EQ(CountOf(after, "POST /oauth2/v2.0/token urn:ietf:params:oauth:grant-type:device_code"),
            CountOf(before, "POST /oauth2/v2.0/token urn:ietf:params:oauth:grant-type:device_code") + 3);

  std::string document, output;
  EXPECT_EQ(Count(lines[1].access_token, &document, &output), kExitWritten) << output;
  EXPECT_EQ(document, "<fullcount>3</fullcount>\n");
  TokenAnswer refreshed;
  ASSERT_EQ(Refresh(lines[1].refresh_token, &refreshed), kExitWritten) << ReadBytes("stderr");
  EXPECT_EQ(refreshed.kind, TokenAnswer::Kind::kToken);
}

// A declined code and one that runs out before it is entered end the wait
// with the issuer's word for it, and no token.
TEST_F(OAuthDownloaderTest, ADeclinedOrExpiredDeviceCodeEndsTheWait) {
  const struct Case {
    const char* decision;
    const char* settings;
    const char* error;
  } cases[] = {
      {"no", "device?expires=600&hold=0&slow_down=0", "access_denied"},
      {"", "device?expires=3&hold=0&slow_down=0", "expired_token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    IssuerControl(c.settings);
    std::string answer, approved;
    EXPECT_EQ(DeviceSignIn(c.decision, &answer, &approved), kExitWritten) << ReadBytes("stderr");
    const std::vector<TokenAnswer> lines = AnswerLines(answer);
    ASSERT_EQ(lines.size(), 2u) << answer;
    EXPECT_EQ(lines[0].kind, TokenAnswer::Kind::kDeviceCode);
    EXPECT_EQ(lines[1].kind, TokenAnswer::Kind::kRefused);
    EXPECT_EQ(lines[1].error, c.error);
  }
  IssuerControl("device?expires=600");
}

// The watch's lines until it has printed want or ended (30 s at most).
std::string WatchLinesUntil(platform::ProcessHandle watch, const std::string& want) {
  std::string output;
  for (int i = 0; i < 150 && output.find(want) == std::string::npos; ++i) {
    if (!platform::ReadProcessOutput(watch, 200, &output)) break;
  }
  return output;
}

// The kept-open watch logs in with XOAUTH2 too; a token the server refuses
// ends it with 10 at once, without a round of reconnections.
TEST_F(OAuthDownloaderTest, TheWatchLogsInWithAnAccessToken) {
  const std::string issue = std::string(WC_PYTHON) + " -c 'import json, urllib.request; print(json.load(" +
                            "urllib.request.urlopen(urllib.request.Request(\"http://127.0.0.1:" +
                            std::to_string(peers->issuer["http"]) +
                            "/test/issue\", data=b\"\"), timeout=10))[\"access_token\"], end=\"\")' >issued";
  ASSERT_EQ(std::system(issue.c_str()), 0);
  const std::string address = "imaps://127.0.0.1:" + std::to_string(peers->dovecot_port) + "/";
  for (const std::string& token : {ReadBytes("issued"), std::string("not-a-token-the-issuer-gave")}) {
    const bool valid = token != "not-a-token-the-issuer-gave";
    SCOPED_TRACE(valid ? "issued token" : "unknown token");
    platform::ProcessHandle watch =
        platform::StartProcessWithOutput(WC_HTTP_DLL, {"http.dll", "-q", "-w", address}, fs::current_path().c_str(),
                                         MarkFrameEnd(BearerCredentialsFrame("alice@example.test", token.c_str())),
                                         true);
    ASSERT_NE(watch, nullptr);
    const std::string output = WatchLinesUntil(watch, "connected");
    int status = -1;
    if (valid) {
      EXPECT_NE(output.find("unread 3\n"), std::string::npos) << output;
      EXPECT_NE(output.find("connected idle\n"), std::string::npos) << output;
      EXPECT_FALSE(platform::WaitProcess(watch, 0));
    } else {
      EXPECT_EQ(output, "");
      EXPECT_TRUE(platform::WaitProcess(watch, 20000, &status));
      EXPECT_EQ(status, kExitLoginRefused);
    }
    platform::EndProcess(watch);
  }
}

// The program's side: the browser sign-in as the account dialog runs it
// (the page opened in the simulated browser, which the scripted browser
// then follows), the refresh before each login, and a revoked sign-in told
// once without a retry storm.
TEST_F(OAuthDownloaderTest, TheProgramSignsInRefreshesAndStopsWhenTheSignInIsRevoked) {
  SetDownloaderPath(WC_HTTP_DLL);
  WriteBytes(kBuildSettingsFile, "mail_feed_address = imaps://127.0.0.1:" + std::to_string(peers->dovecot_port) +
                                     "/\nmail_domain = @example.test\noauth_authority = https://127.0.0.1:" +
                                     std::to_string(peers->issuer["https"]) + "\noauth_client_id = wc-test\n");
  LoadBuildSettings();
  sim::ClearRequests();
  bool signed_in = false;
  std::string failure;
  // Without an address there is nothing to sign in for: no page opens.
  EXPECT_FALSE(SignInWithBrowser("", &failure));
  EXPECT_FALSE(failure.empty());
  EXPECT_TRUE(sim::Requests().empty());
  std::thread sign_in([&] { signed_in = SignInWithBrowser("alice@example.test", &failure); });
  std::string page;
  for (int i = 0; i < 200 && page.empty(); ++i) {
    for (const std::string& request : sim::Requests()) {
      if (request.rfind("open https://", 0) == 0) page = request;
    }
    if (page.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(page.empty()) << "no sign-in page was opened";
  WriteBytes("opened", page + "\n");
  const std::string browse = std::string(WC_PYTHON) + " " + WC_SCRIPTED_BROWSER + " " +
                             (peers->dir / "test-ca.crt").string() + " <opened >page 2>&1";
  EXPECT_EQ(std::system(browse.c_str()), 0) << ReadBytes("page");
  sign_in.join();
  ASSERT_TRUE(signed_in) << failure;
  ASSERT_TRUE(SignsInWithBrowser());
  // Sealed: neither the user nor anything token-like is in the file in clear.
  const std::string sealed = ReadBytes(kOAuthFile);
  EXPECT_EQ(sealed.find("alice"), std::string::npos);

  // A token the server refuses before it has run out by the program's clock
  // (here on a connection made anew) is refreshed once at once, and the
  // watch started again with the new one.
  SourceReading first;
  ASSERT_TRUE(kNotificationSources[0].check(&first)) << CheckFailureText(first.failure);
  const std::string watched = IssuerCounts();
  IssuerControl("lifetime?seconds=30");
  IssuerControl("expire");
  EndMailWatch();
  ASSERT_TRUE(kNotificationSources[0].check(&first)) << CheckFailureText(first.failure);
  EXPECT_EQ(first.level, 3);
  EXPECT_EQ(CountOf(IssuerCounts(), "POST /oauth2/v2.0/token refresh_token"),
            CountOf(watched, "POST /oauth2/v2.0/token refresh_token") + 1);

  // Tokens that expire within the refresh margin are refreshed before each
  // login: each check then starts the watch anew with the new token.
  const std::string before = IssuerCounts();
  for (int check = 0; check < 2; ++check) {
    SourceReading reading;
    ASSERT_TRUE(kNotificationSources[0].check(&reading)) << check;
    EXPECT_EQ(reading.level, 3);
  }
  EXPECT_EQ(CountOf(IssuerCounts(), "POST /oauth2/v2.0/token refresh_token"),
            CountOf(before, "POST /oauth2/v2.0/token refresh_token") + 2);
  EXPECT_EQ(TakeAccountNotice().kind, AccountNoticeKind::kNone);

  // Revoked: the check fails, the user is told once, and the issuer is not
  // asked again however many checks follow.
  IssuerControl("revoke");
  SourceReading reading;
  EXPECT_FALSE(kNotificationSources[0].check(&reading));
  EXPECT_EQ(reading.failure.cause, CheckCause::kSignInNeeded);
  EXPECT_FALSE(MailWatchRunning());
  EXPECT_EQ(TakeAccountNotice().kind, AccountNoticeKind::kSignInNeeded);
  const int refreshes = CountOf(IssuerCounts(), "POST /oauth2/v2.0/token refresh_token");
  for (int check = 0; check < 3; ++check) EXPECT_FALSE(kNotificationSources[0].check(&reading));
  EXPECT_EQ(CountOf(IssuerCounts(), "POST /oauth2/v2.0/token refresh_token"), refreshes);
  EXPECT_EQ(TakeAccountNotice().kind, AccountNoticeKind::kNone);
  IssuerControl("lifetime?seconds=3600");
  SetDownloaderPath("");
}

// The program's device sign-in, where no browser can be started here and
// where the ini asks for it: the code and its address reach the window in
// words at once, the user enters them on "another device" (the scripted
// user), and the sign-in is stored; a cancel ends the wait instead.
TEST_F(OAuthDownloaderTest, TheProgramShowsTheDeviceCodeAndSignsInWithIt) {
  SetDownloaderPath(WC_HTTP_DLL);
  IssuerControl("device?expires=600&hold=0&slow_down=0");
  const std::string settings =
      "mail_feed_address = imaps://127.0.0.1:" + std::to_string(peers->dovecot_port) +
      "/\nmail_domain = @example.test\noauth_authority = https://127.0.0.1:" + std::to_string(peers->issuer["https"]) +
      "\noauth_client_id = wc-test\n";
  const struct Case {
    const char* what;
    const char* extra_settings;
    bool browser;
    const char* user;  // the scripted user's decision; empty: the window is closed instead
  } cases[] = {
      {"no browser can be started", "", false, "yes"},
      {"the ini asks for it", "oauth_device_sign_in = 1\n", true, "yes"},
      {"the window is closed meanwhile", "oauth_device_sign_in = 1\n", true, ""},
  };
  const std::regex told(
      "^To sign in, open (https://[^ ]+) on any device .* enter the code ([A-Z]{4}-[A-Z]{4})\\.\n"
      "Windcourier waits for it for 10 minutes\\.$");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetBrowserSignIn();
    WriteBytes(kBuildSettingsFile, settings + c.extra_settings);
    LoadBuildSettings();
    sim::ClearRequests();
    sim::SetBrowserAvailable(c.browser);
    SignInMonitor monitor;
    bool signed_in = false;
    std::string failure, words;
    std::thread sign_in([&] { signed_in = SignInWithBrowser("alice@example.test", &failure, &monitor); });
    for (int i = 0; i < 200 && !monitor.TakeWords(&words); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::smatch code;
    const bool read = std::regex_match(words, code, told);
    EXPECT_TRUE(read) << words;
    if (read && *c.user) {
      WriteBytes("code", "device " + code[1].str() + " " + code[2].str() + " 600\n");
      const std::string approve = std::string(WC_PYTHON) + " " + WC_SCRIPTED_APPROVAL + " " +
                                  (peers->dir / "test-ca.crt").string() + " " + c.user + " <code >approved 2>&1";
      EXPECT_EQ(std::system(approve.c_str()), 0) << ReadBytes("approved");
    } else {
      monitor.Cancel();
    }
    sign_in.join();
    EXPECT_EQ(signed_in, *c.user != '\0') << failure;
    EXPECT_EQ(SignsInWithBrowser(), signed_in);
    EXPECT_EQ(failure, *c.user ? "" : "The sign-in was cancelled.");
    // Only the browser sign-in's own page was offered to a browser, and only
    // where the ini did not ask for the code at once.
    std::vector<std::string> offered;
    for (const std::string& request : sim::Requests()) {
      if (request.rfind("open", 0) == 0) offered.push_back(request.substr(0, request.find(' ')));
    }
    EXPECT_EQ(offered, c.browser ? std::vector<std::string>{} : std::vector<std::string>{"open-failed"});
  }
  sim::SetBrowserAvailable(true);
  SetDownloaderPath("");
}

}  // namespace
