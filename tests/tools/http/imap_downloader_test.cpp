// http.dll for Windows counting unread mail over IMAPS, against the private
// Dovecot and the scripted IMAP peer run_downloader_test.sh starts. Their
// certificates come from an authority of their own: the first suite runs
// while this prefix does not trust it, the second installs it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>

#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"
#include "downloader/token_exchange.h"
#include "platform/platform.h"
#include "downloader_run.h"
#include "support/trust_authority.h"

namespace {

const std::string kAlice = Frame("alice@example.test", "pw d");

std::string Dovecot(const char* host = "127.0.0.1") {
  return std::string("imaps://") + host + ":" + Env("WC_TEST_IMAP_PORT") + "/";
}

// The scripted peer's port for scenario (its "NAME PORT" lines).
std::string Scripted(const std::string& scenario) {
  std::ifstream lines(Env("WC_TEST_IMAP_PEERS"));
  std::string name, port;
  while (lines >> name >> port) {
    if (name == scenario) return "imaps://127.0.0.1:" + port + "/";
  }
  ADD_FAILURE() << "no scripted scenario " << scenario;
  return "imaps://127.0.0.1:9/";
}

// Runs before the authority is trusted: Schannel's own checks would let
// this chain through (or call it fine by policy alone), so only the
// downloader's check of the chain's trust status stops it.
class ImapWithoutTheAuthority : public DownloaderRun {};

TEST_F(ImapWithoutTheAuthority, AServerWhoseAuthorityIsNotTrustedGetsNoLogin) {
  ASSERT_FALSE(Env("WC_TEST_IMAP_PORT").empty()) << "dovecot did not start";
  EXPECT_EQ(Fetch(Dovecot(), kAlice), kExitTlsRefused);
  EXPECT_TRUE(NoResult());
}

class ImapDownloaderTest : public DownloaderRun {
 protected:
  static void SetUpTestSuite() { trusted_ = TrustAuthority(Env("WC_TEST_IMAP_CA_DER")); }
  void SetUp() override {
    ASSERT_TRUE(trusted_) << "the IMAP test authority could not be installed";
    DownloaderRun::SetUp();
  }
  std::string Result() const { return ReadFileText(dir_ + "\\atom"); }

  static bool trusted_;
};

bool ImapDownloaderTest::trusted_ = false;

TEST_F(ImapDownloaderTest, TheUnreadCountBecomesTheMailFeedDocument) {
  const struct Case {
    const char* what;
    std::string address;
    std::string input;
    const char* document;
  } cases[] = {
      {"3 unread of 5", Dovecot(), kAlice, "<fullcount>3</fullcount>\n"},
      // quote, backslash, space and a non-ASCII letter: the password goes as a literal
      {"a password that cannot be quoted", Dovecot(), Frame("carol@example.test", "q\"uo\\te \xc3\xa9"),
       "<fullcount>1</fullcount>\n"},
      {"items in another order, spread over TLS records", Scripted("ordered"), kAlice, "<fullcount>4</fullcount>\n"},
      {"the mailbox as a literal", Scripted("literal"), kAlice, "<fullcount>7</fullcount>\n"},
      {"the largest count", Scripted("largest"), kAlice, "<fullcount>2147483647</fullcount>\n"},
      {"a PREAUTH greeting: no LOGIN", Scripted("preauth"), kAlice, "<fullcount>4</fullcount>\n"},
      {"a greeting ending in a bare LF", Scripted("bare-lf"), kAlice, "<fullcount>4</fullcount>\n"},
      // No SASL offered: line breaks go inside literals, so the peer sees
      // no command it does not know (it would count each).
      {"line breaks in the login, no SASL", Scripted("no-sasl"), Frame("al\r\nice", "pw\r\nA003 DELETE INBOX"),
       "<fullcount>0</fullcount>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Fetch(c.address, c.input), kExitWritten);
    EXPECT_EQ(Result(), c.document);
    EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
    ::DeleteFileA((dir_ + "\\atom").c_str());
  }
}

TEST_F(ImapDownloaderTest, EveryFailureExitsWithItsClassAndLeavesNoFile) {
  const struct Case {
    const char* what;
    std::string address;
    std::string input;
    int status;
  } cases[] = {
      {"wrong password", Dovecot(), Frame("alice@example.test", "wrong"), kExitLoginRefused},
      {"missing mailbox", Dovecot(), Frame("bob@example.test", "pw d"), kExitMailboxError},
      {"wrong host name", Dovecot("localhost"), kAlice, kExitTlsRefused},
      {"no credentials", Dovecot(), "", kExitUsage},
      {"plain imap", "imap://127.0.0.1:" + Env("WC_TEST_IMAP_PORT") + "/", kAlice, kExitUsage},
      {"BYE at the greeting", Scripted("bye"), kAlice, kExitMailboxError},
      {"STATUS without UNSEEN", Scripted("no-unseen"), kAlice, kExitMailboxError},
      {"a count past 2^31-1", Scripted("too-large"), kAlice, kExitMailboxError},
      {"an over-long line", Scripted("long-line"), kAlice, kExitTooLargeOrCut},
      {"NO to STATUS", Scripted("refused"), kAlice, kExitMailboxError},
      {"a literal past the reply cap", Scripted("huge-literal"), kAlice, kExitTooLargeOrCut},
      {"nothing listening", "imaps://127.0.0.1:9/", kAlice, kExitNoConnection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Fetch(c.address, c.input), c.status);
    EXPECT_TRUE(NoResult());
  }
}

// The tokens of a sign-in at the local issuer: its file "access" or "refresh".
std::string Token(const char* which) { return ReadFileText(Env("WC_TEST_OAUTH_TOKENS") + "\\" + which); }

// XOAUTH2 through Schannel against the Dovecot that checks tokens at the
// issuer: the issuer's token logs in, any other is refused.
TEST_F(ImapDownloaderTest, AnAccessTokenLogsInWithXOAuth2) {
  ASSERT_FALSE(Env("WC_TEST_OAUTH_IMAP_PORT").empty()) << "the token-checking dovecot did not start";
  const std::string address = "imaps://127.0.0.1:" + Env("WC_TEST_OAUTH_IMAP_PORT") + "/";
  EXPECT_EQ(Fetch(address, BearerCredentialsFrame("alice@example.test", Token("access").c_str())), kExitWritten);
  EXPECT_EQ(Result(), "<fullcount>3</fullcount>\n");
  ::DeleteFileA((dir_ + "\\atom").c_str());
  EXPECT_EQ(Fetch(address, BearerCredentialsFrame("alice@example.test", "not-the-issuers")), kExitLoginRefused);
  EXPECT_TRUE(NoResult());
}

// The token mode's refresh over the downloader's own TLS channel: the
// answer comes back on standard output as one token line.
TEST_F(ImapDownloaderTest, TheTokenModeRefreshesThroughSchannel) {
  TokenRequest request;
  request.authority = "https://127.0.0.1:" + Env("WC_TEST_ISSUER_PORT");
  request.client_id = "wc-test";
  request.scope = "https://outlook.office.com/IMAP.AccessAsUser.All offline_access";
  request.refresh_token = Token("refresh");
  std::string output;
  for (const char* expected : {"token", "refused"}) {  // a used refresh token is refused
    SCOPED_TRACE(expected);
    platform::ProcessHandle child = platform::StartProcessWithOutput(
        (Env("WC_TEST_DIST") + "\\http.dll").c_str(), {"http.dll", "-q", "--token"}, dir_.c_str(),
        TokenRequestFrame(request));
    ASSERT_NE(child, nullptr);
    output.clear();
    for (int i = 0; i < 100 && output.find('\n') == std::string::npos; ++i) {
      if (!platform::ReadProcessOutput(child, 200, &output)) break;
    }
    int status = -1;
    EXPECT_TRUE(platform::WaitProcess(child, 20000, &status));
    platform::EndProcess(child);
    EXPECT_EQ(status, kExitWritten);
    ASSERT_FALSE(output.empty());
    output.pop_back();
    TokenAnswer answer;
    ASSERT_TRUE(ParseTokenAnswerLine(output, &answer)) << output;
    EXPECT_EQ(answer.kind, std::string(expected) == "token" ? TokenAnswer::Kind::kToken : TokenAnswer::Kind::kRefused);
  }
}

// With a proxy in WinHTTP's configuration the token request goes through
// it as the fetch does: a proxy that is not there is named as the cause,
// though the issuer itself could be reached.
TEST_F(ImapDownloaderTest, TheTokenModeGoesThroughAConfiguredProxy) {
  TokenRequest request;
  request.authority = "https://127.0.0.1:" + Env("WC_TEST_ISSUER_PORT");
  request.client_id = "wc-test";
  request.refresh_token = "any";
  ::SetEnvironmentVariableA("http_proxy", "http://127.0.0.1:9");
  platform::ProcessHandle child =
      platform::StartProcessWithOutput((Env("WC_TEST_DIST") + "\\http.dll").c_str(), {"http.dll", "-q", "--token"},
                                       dir_.c_str(), TokenRequestFrame(request));
  ::SetEnvironmentVariableA("http_proxy", nullptr);
  ASSERT_NE(child, nullptr);
  int status = -1;
  EXPECT_TRUE(platform::WaitProcess(child, 30000, &status));
  platform::EndProcess(child);
  EXPECT_EQ(status, kExitProxy);
}

// The device-code sign-in over the downloader's own TLS channel: the code
// and its address first, then (the issuer approves after one pending poll)
// the tokens, whose access token logs in with XOAUTH2.
TEST_F(ImapDownloaderTest, TheTokenModeSignsInWithADeviceCodeThroughSchannel) {
  TokenRequest request;
  request.grant = TokenRequest::Grant::kDevice;
  request.authority = "https://127.0.0.1:" + Env("WC_TEST_ISSUER_PORT");
  request.client_id = "wc-test";
  request.scope = "https://outlook.office.com/IMAP.AccessAsUser.All offline_access";
  platform::ProcessHandle child =
      platform::StartProcessWithOutput((Env("WC_TEST_DIST") + "\\http.dll").c_str(), {"http.dll", "-q", "--token"},
                                       dir_.c_str(), TokenRequestFrame(request));
  ASSERT_NE(child, nullptr);
  std::string output;
  for (int i = 0; i < 150 && std::count(output.begin(), output.end(), '\n') < 2; ++i) {
    if (!platform::ReadProcessOutput(child, 200, &output)) break;
  }
  int status = -1;
  EXPECT_TRUE(platform::WaitProcess(child, 20000, &status));
  platform::EndProcess(child);
  EXPECT_EQ(status, kExitWritten);
  const size_t first_end = output.find('\n');
  ASSERT_NE(first_end, std::string::npos) << output;
  TokenAnswer code, tokens;
  ASSERT_TRUE(ParseTokenAnswerLine(output.substr(0, first_end), &code)) << output;
  EXPECT_EQ(code.kind, TokenAnswer::Kind::kDeviceCode);
  EXPECT_EQ(code.page, "https://127.0.0.1:" + Env("WC_TEST_ISSUER_PORT") + "/device");
  std::string second = output.substr(first_end + 1);
  ASSERT_FALSE(second.empty()) << output;
  second.pop_back();
  ASSERT_TRUE(ParseTokenAnswerLine(second, &tokens)) << second;
  ASSERT_EQ(tokens.kind, TokenAnswer::Kind::kToken);
  const std::string address = "imaps://127.0.0.1:" + Env("WC_TEST_OAUTH_IMAP_PORT") + "/";
  EXPECT_EQ(Fetch(address, BearerCredentialsFrame("alice@example.test", tokens.access_token.c_str())), kExitWritten);
  EXPECT_EQ(Result(), "<fullcount>3</fullcount>\n");
}

// The downloader gives up at its own deadline, before the program's mail wait.
TEST_F(ImapDownloaderTest, ASilentServerIsCutAtTheMailWaitWithNoFile) {
  EXPECT_EQ(Fetch(Scripted("silent"), kAlice, 9000), kExitDeadline);
  EXPECT_TRUE(NoResult());
}

// The next line the watch prints, waiting 30 s at most; empty when none came.
std::string NextLine(platform::ProcessHandle watch, std::string* unsplit) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const size_t eol = unsplit->find('\n');
    if (eol != std::string::npos) {
      // The text mode of Windows' standard output ends lines with CR LF.
      std::string line = unsplit->substr(0, eol > 0 && (*unsplit)[eol - 1] == '\r' ? eol - 1 : eol);
      unsplit->erase(0, eol + 1);
      return line;
    }
    if (std::chrono::steady_clock::now() >= deadline || !platform::ReadProcessOutput(watch, 200, unsplit)) return "";
  }
}

// The watch logs in with XOAUTH2 over Schannel as well; a refused token
// ends it with 10 and no line.
TEST_F(ImapDownloaderTest, TheWatchLogsInWithAnAccessToken) {
  const std::string address = "imaps://127.0.0.1:" + Env("WC_TEST_OAUTH_IMAP_PORT") + "/";
  platform::ProcessHandle watch =
      platform::StartProcessWithOutput((dist_ + "\\http.dll").c_str(), {"http.dll", "-q", "-w", address},
                                       dir_.c_str(), MarkFrameEnd(BearerCredentialsFrame("alice@example.test", Token("access").c_str())),
                                       true);
  ASSERT_NE(watch, nullptr);
  std::string unsplit;
  EXPECT_EQ(NextLine(watch, &unsplit), "unread 3");
  EXPECT_EQ(NextLine(watch, &unsplit), "connected idle");
  platform::EndProcess(watch);

  platform::ProcessHandle refused =
      platform::StartProcessWithOutput((dist_ + "\\http.dll").c_str(), {"http.dll", "-q", "-w", address},
                                       dir_.c_str(), MarkFrameEnd(BearerCredentialsFrame("alice@example.test", "not-the-issuers")), true);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(NextLine(refused, &unsplit), "");
  int status = -1;
  EXPECT_TRUE(platform::WaitProcess(refused, 20000, &status));
  EXPECT_EQ(status, kExitLoginRefused);
  platform::EndProcess(refused);
}

// Sessions that Dovecot logged as ended by the client's LOGOUT (a dropped
// connection is logged as "Disconnected"), waited for up to ms to exceed
// more_than.
int LogoutsAfter(int more_than, int ms) {
  int seen = 0;
  for (int waited = 0; waited <= ms; waited += 50) {
    const std::string log = ReadFileText(Env("WC_TEST_IMAP_LOG"));
    seen = 0;
    for (size_t at = log.find(": Logged out"); at != std::string::npos; at = log.find(": Logged out", at + 1)) ++seen;
    if (seen > more_than) break;
    ::Sleep(50);
  }
  return seen;
}

// Last in the suite: it changes alice's mailbox while it runs (and puts the
// count back).
TEST_F(ImapDownloaderTest, TheWatchHearsOfNewAndReadMailThroughIdle) {
  // IDLE renewed only after ten minutes: the changes come through IDLE itself.
  platform::ProcessHandle watch = platform::StartProcessWithOutput(
      (dist_ + "\\http.dll").c_str(), {"http.dll", "-q", "-w", "--renew-ms=600000", Dovecot()}, dir_.c_str(), MarkFrameEnd(kAlice),
      true);
  ASSERT_NE(watch, nullptr);
  std::string unsplit;
  EXPECT_EQ(NextLine(watch, &unsplit), "unread 3");
  EXPECT_EQ(NextLine(watch, &unsplit), "connected idle");
  const std::string box = Env("WC_TEST_IMAP_MAILDIR");
  const std::string delivered = box + "\\new\\5001.M1P1.wc-test";
  std::ofstream(box + "\\tmp\\5001.M1P1.wc-test", std::ios::binary) << "Subject: new\r\n\r\nHi.\r\n";
  ASSERT_TRUE(::MoveFileA((box + "\\tmp\\5001.M1P1.wc-test").c_str(), delivered.c_str()));
  EXPECT_EQ(NextLine(watch, &unsplit), "unread 4");
  // Removed outside the server (a flag would need a ':' in the file name).
  ASSERT_TRUE(::DeleteFileA(delivered.c_str()));
  EXPECT_EQ(NextLine(watch, &unsplit), "unread 3");
  // Its input closed, the watch leaves IDLE and logs out through Schannel.
  const int before = LogoutsAfter(-1, 0);
  platform::EndProcess(watch, 20000);
  EXPECT_EQ(LogoutsAfter(before, 20000), before + 1);
}

}  // namespace
