// The real downloader counting unread mail over IMAPS, against a private
// Dovecot (tests/support/dovecot_peer.sh) and a scripted peer for replies
// Dovecot never gives (imap_peer.py), both on loopback with a certificate
// from a test authority made for this run. A peer that does not start fails
// the suite.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/diagnostics.h"
#include "common/notification.h"
#include "downloader/exit_codes.h"
#include "feeds/check_status.h"
#include "feeds/checks.h"
#include "feeds/mail_watch.h"
#include "feeds/poller.h"
#include "feeds/process.h"
#include "platform/platform.h"
#include "feeds/scripted_downloader.h"
#include "settings/temp_folder.h"
#include "support/test_certificates.h"

namespace {

namespace fs = std::filesystem;

const std::string kAlice("alice\0pw d\0", 11);

struct Peers {
  fs::path dir;
  int dovecot_port = 0;
  std::map<std::string, int> scripted;  // scenario -> port
  platform::ProcessHandle dovecot = nullptr, scripted_peer = nullptr;
};
Peers* peers = nullptr;

class ImapDownloaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    peers = new Peers;
    peers->dir = fs::temp_directory_path() / ("wc-imap-" + std::to_string(::getpid()));
    fs::remove_all(peers->dir);
    fs::create_directories(peers->dir / "dovecot");
    fs::create_directories(peers->dir / "scripted");
    ASSERT_TRUE(MakeTestCertificates(peers->dir));
    const std::string cert = (peers->dir / "server.crt").string(), key = (peers->dir / "server.key").string();
    // The peer script starts the configured tools.
    setenv("WC_DOVECOT", WC_DOVECOT, 1);
    setenv("WC_PYTHON", WC_PYTHON, 1);
    peers->dovecot = platform::StartProcess("/bin/bash", {"bash", WC_DOVECOT_PEER, (peers->dir / "dovecot").string(), cert, key},
                                            peers->dir.c_str(), "");
    peers->scripted_peer = platform::StartProcess(WC_PYTHON, {WC_PYTHON, WC_IMAP_PEER, cert, key},
                                                  (peers->dir / "scripted").c_str(), "");
    ASSERT_NE(peers->dovecot, nullptr);
    ASSERT_NE(peers->scripted_peer, nullptr);
    const std::string port = WaitForBytes((peers->dir / "dovecot" / "port").string());
    ASSERT_FALSE(port.empty()) << "dovecot did not start:\n" << ReadBytes((peers->dir / "dovecot/log/dovecot.log").string())
                               << ReadBytes((peers->dir / "dovecot/log/start.log").string());
    peers->dovecot_port = std::stoi(port);
    std::istringstream lines(WaitForBytes((peers->dir / "scripted" / "ports").string()));
    std::string name;
    int number = 0;
    while (lines >> name >> number) peers->scripted[name] = number;
    ASSERT_FALSE(peers->scripted.empty()) << "the scripted IMAP peer did not start";
  }

  static void TearDownTestSuite() {
    if (peers->dovecot) platform::EndProcess(peers->dovecot);
    if (peers->scripted_peer) platform::EndProcess(peers->scripted_peer);
    std::error_code ec;
    fs::remove_all(peers->dir, ec);
    delete peers;
    peers = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(peers->dovecot_port, 0);
    setenv("CURL_CA_BUNDLE", (peers->dir / "test-ca.crt").c_str(), 1);
    // The stand-in records its pid, then becomes the real downloader.
    WriteBytes("http.dll", std::string("#!/bin/sh\necho \"$$\" > pid_atom\nexec ") + WC_HTTP_DLL + " \"$@\"\n");
    chmod("http.dll", 0755);
  }
  void TearDown() override {
    unsetenv("CURL_CA_BUNDLE");
    LoadBuildSettings("no-such-file.ini");
  }

  static std::string Dovecot(const char* host = "127.0.0.1") {
    return std::string("imaps://") + host + ":" + std::to_string(peers->dovecot_port) + "/";
  }
  static std::string Scripted(const std::string& scenario) {
    EXPECT_TRUE(peers->scripted.count(scenario)) << scenario;
    return "imaps://127.0.0.1:" + std::to_string(peers->scripted[scenario]) + "/";
  }
  static void UseMailAddress(const std::string& address, int wait_ms = 9000) {
    WriteBytes(kBuildSettingsFile, "mail_feed_address = " + address + "\nmail_domain = @example.test\n" +
                                       "hook_mail_wait_ms = " + std::to_string(wait_ms) + "\n");
    LoadBuildSettings();
  }

  // Runs the downloader (without -q) on address with input on its standard
  // input; its exit status, and what it printed in output.
  static int RunDownloader(const std::string& address, const std::string& input, std::string* output) {
    WriteBytes("input", input);
    const std::string command = "timeout 30 " + std::string(WC_HTTP_DLL) + " '" + address + "' <input >output 2>&1";
    const int status = std::system(command.c_str());
    *output = ReadBytes("output");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A loopback port bound but not listening: a connection there is refused.
  // Kept bound until the suite's process ends, so no one else takes it.
  static int ClosedPort() {
    static const int port = [] {
      const int closed = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in any{};
      any.sin_family = AF_INET;
      any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t size = sizeof any;
      if (closed < 0 || bind(closed, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
          getsockname(closed, reinterpret_cast<sockaddr*>(&any), &size) != 0) {
        return 9;
      }
      return static_cast<int>(ntohs(any.sin_port));
    }();
    return port;
  }

  static fs::path Maildir(const char* login) { return peers->dir / "dovecot" / "home" / login / "Maildir"; }

  TempFolder folder;
};

TEST_F(ImapDownloaderTest, TheMailCheckCountsUnreadMessagesOfTheInbox) {
  UseMailAddress(Dovecot());
  // The name without '@' is completed with the mail domain.
  EXPECT_EQ(CheckGMail("alice", "pw d"), 3);

  // One message read elsewhere: the server moves it to cur/ with the seen flag.
  const fs::path box = Maildir("alice");
  const fs::path first = fs::directory_iterator(box / "new")->path();
  fs::rename(first, box / "cur" / (first.filename().string() + ":2,S"));
  EXPECT_EQ(CheckGMail("alice", "pw d"), 2);

  // Two arrive (written in tmp/, then moved into new/, as a delivery does).
  for (const char* name : {"2001.M1P1.wc-test", "2002.M1P1.wc-test"}) {
    WriteBytes((box / "tmp" / name).string(), "From: sender@example.test\r\nSubject: new\r\n\r\nHello.\r\n");
    fs::rename(box / "tmp" / name, box / "new" / name);
  }
  EXPECT_EQ(CheckGMail("alice@example.test", "pw d"), 4);  // a whole address is kept as it is

  // A password with a quote, a backslash, a space and a non-ASCII letter.
  EXPECT_EQ(CheckGMail("carol", "q\"uo\\te \xc3\xa9"), 1);

  // What the downloader leaves: the mail feed's document, and nothing else.
  std::string output;
  EXPECT_EQ(RunDownloader(Dovecot(), std::string("alice@example.test\0pw d\0", 24), &output), 0) << output;
  EXPECT_EQ(ReadBytes("atom"), "<fullcount>4</fullcount>\n");
  EXPECT_FALSE(fs::exists("atom.part"));
}

TEST_F(ImapDownloaderTest, RepliesOfOtherShapesAreReadByKeyword) {
  const struct Case {
    const char* scenario;
    const char* document;
  } cases[] = {
      // items in another order, the keyword in small letters, the mailbox
      // quoted, the line spread over four TLS records
      {"ordered", "<fullcount>4</fullcount>\n"},
      {"largest", "<fullcount>2147483647</fullcount>\n"},
      // a greeting that says the connection is logged in already (LOGIN is BAD there)
      {"preauth", "<fullcount>4</fullcount>\n"},
      {"bare-lf", "<fullcount>4</fullcount>\n"},
      // LOGIN only, every command known to the peer
      {"no-sasl", "<fullcount>0</fullcount>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::string output;
    EXPECT_EQ(RunDownloader(Scripted(c.scenario), kAlice, &output), 0) << output;
    EXPECT_EQ(ReadBytes("atom"), c.document);
    fs::remove("atom");
  }
}

TEST_F(ImapDownloaderTest, EveryFailureExitsWithItsClassAndLeavesNoFileAndNoSecret) {
  const std::string alice("alice@example.test\0pw d\0", 24);
  const struct Case {
    const char* what;
    std::string address;
    std::string input;
    const char* environment;  // "untrusted": a trust store without the test authority
    int status;
  } cases[] = {
      {"wrong password", Dovecot(), std::string("alice@example.test\0wrong\0", 25), "", kExitLoginRefused},
      {"missing mailbox", Dovecot(), std::string("bob@example.test\0pw d\0", 22), "", kExitMailboxError},
      {"wrong host name", Dovecot("localhost"), alice, "", kExitTlsRefused},
      {"untrusted certificate", Dovecot(), alice, "untrusted", kExitTlsRefused},
      {"no credentials", Dovecot(), "", "", kExitUsage},
      {"plain imap", "imap://127.0.0.1:" + std::to_string(peers->dovecot_port) + "/", kAlice, "", kExitUsage},
      {"a mailbox in the address", Dovecot() + "INBOX", kAlice, "", kExitUsage},
      {"nothing listening", "imaps://127.0.0.1:" + std::to_string(ClosedPort()) + "/", kAlice, "", kExitNoConnection},
      {"BYE at the greeting", Scripted("bye"), kAlice, "", kExitMailboxError},
      {"STATUS without UNSEEN", Scripted("no-unseen"), kAlice, "", kExitMailboxError},
      {"a count past 2^31-1", Scripted("too-large"), kAlice, "", kExitMailboxError},
      {"an over-long line", Scripted("long-line"), kAlice, "", kExitTooLargeOrCut},
      {"NO to STATUS", Scripted("refused"), kAlice, "", kExitMailboxError},
      {"a literal past the reply cap", Scripted("huge-literal"), kAlice, "", kExitTooLargeOrCut},
      // Quoted, as libcurl sends LOGIN, a line break would start a command.
      {"a line break in the password", Scripted("no-sasl"), std::string("alice\0pw d\r\nA003 DELETE INBOX\0", 30), "",
       kExitUnsendableLogin},
      {"a line feed in the user name", Scripted("no-sasl"), std::string("al\nice\0pw d\0", 12), "",
       kExitUnsendableLogin},
      // libcurl hands a custom command's untagged lines to the caller but
      // drops the bytes of a literal, so the count is missing here.
      {"the mailbox as a literal", Scripted("literal"), kAlice, "", kExitMailboxError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.environment) == "untrusted") setenv("CURL_CA_BUNDLE", (peers->dir / "other-ca.crt").c_str(), 1);
    std::string output;
    EXPECT_EQ(RunDownloader(c.address, c.input, &output), c.status) << output;
    setenv("CURL_CA_BUNDLE", (peers->dir / "test-ca.crt").c_str(), 1);
    EXPECT_FALSE(fs::exists("atom"));
    EXPECT_FALSE(fs::exists("atom.part"));
    fs::remove("atom");
    // One line of reason (no protocol trace), never the password.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.find("pw d"), std::string::npos) << output;
  }
}

std::vector<std::string>* reports = nullptr;
void Capture(const char* line) { reports->push_back(line); }

// The downloader gives up at its own deadline, before the program's mail
// wait, so the check can say so.
TEST_F(ImapDownloaderTest, ASilentServerIsCutAtTheMailWaitWithNoFile) {
  UseMailAddress(Scripted("silent"));
  std::vector<std::string> seen;
  reports = &seen;
  SetDiagnosticSink(Capture);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CheckGMail("alice", "pw d"), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  SetDiagnosticSink(nullptr);
  reports = nullptr;
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "[atom] the downloader failed: gave up at its own deadline (exit status 7)");
  const int pid = std::stoi("0" + ReadBytes("pid_atom"));
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(pid));
  EXPECT_FALSE(fs::exists("atom"));
  EXPECT_FALSE(fs::exists("atom.part"));
}

// What the polling cycles last said of their checks, and how often a failure.
std::atomic<int> check_failures{0};
std::atomic<bool> last_check_ok{false};
void NoteCheckStatus(const CheckStatus& status) {
  last_check_ok = status.succeeded;
  if (!status.succeeded) ++check_failures;
}

// Waits (bounded) until the published request shows value.
bool RequestShows(int value) {
  for (int i = 0; i < 400; ++i) {
    if (spawn_notify.load(std::memory_order_acquire) && notify_value.load() == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Waits (bounded) until Dovecot's log shows count sessions of user ended
// by the client's LOGOUT (a dropped connection is logged as "Disconnected").
bool LogoutsReach(const fs::path& log, const std::string& user, int count) {
  const std::regex logout("imap\\(" + user + "@example\\.test\\)[^\n]*: Logged out");
  int seen = 0;
  for (int i = 0; i < 400 && seen < count; ++i) {
    const std::string text = ReadBytes(log.string());
    seen = static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), logout), std::sregex_iterator()));
    if (seen < count) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return seen == count;
}

TEST_F(ImapDownloaderTest, ThePollingThreadHearsOfMailFromTheWatchWithinItsPause) {
  // Ten minutes between cycles: a count that changes sooner came through
  // the watch's connection.
  WriteBytes(kBuildSettingsFile, "mail_feed_address = " + Dovecot() +
                                     "\nmail_domain = @example.test\nhook_poll_interval_ms = 600000\n");
  LoadBuildSettings();
  std::string sealed;
  ASSERT_TRUE(platform::SealForUser("pw d", &sealed));
  WriteBytes(kSecurityFile, EncodeSecurityData(1, "alice", sealed));
  std::vector<std::string> seen;
  reports = &seen;
  SetDiagnosticSink(Capture);
  SetCheckStatusSink(NoteCheckStatus);
  check_mail_thread.start();
  EXPECT_TRUE(RequestShows(3));
  const int watch_pid = std::stoi("0" + ReadBytes("pid_atom"));

  const fs::path box = Maildir("alice");
  WriteBytes((box / "tmp" / "4001.M1P1.wc-test").string(), "From: s@example.test\r\nSubject: new\r\n\r\nHi.\r\n");
  const auto delivered = std::chrono::steady_clock::now();
  fs::rename(box / "tmp" / "4001.M1P1.wc-test", box / "new" / "4001.M1P1.wc-test");
  EXPECT_TRUE(RequestShows(4));
  RecordProperty("delivery_to_request_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                std::chrono::steady_clock::now() - delivered)
                                                                .count()));

  // Another account stored (as the dialog's OK does): its watch replaces the
  // old one at once, not at the next cycle.
  std::string failed_file;
  ASSERT_TRUE(WriteSecurityData("carol", "q\"uo\\te \xc3\xa9", &failed_file));
  RequestMailRecheck();
  EXPECT_TRUE(RequestShows(1));
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(watch_pid));
  // The replaced watch said goodbye.
  const fs::path log = peers->dir / "dovecot" / "log" / "dovecot.log";
  EXPECT_TRUE(LogoutsReach(log, "alice", 1));

  // The server drops the connection: the tray shows a failed check at once,
  // and a good one when the watch has counted again after its pause.
  EXPECT_EQ(check_failures.load(), 0);
  const std::string kick = std::string("'") + WC_DOVEADM + "' -c '" +
                           (peers->dir / "dovecot" / "dovecot.conf").string() + "' kick carol@example.test >/dev/null 2>&1";
  ASSERT_EQ(std::system(kick.c_str()), 0);
  for (int i = 0; i < 400 && check_failures.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(check_failures.load(), 1);
  for (int i = 0; i < 400 && !last_check_ok.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(last_check_ok.load());
  EXPECT_TRUE(RequestShows(1));
  check_mail_thread.Stop();
  SetCheckStatusSink(nullptr);
  SetDiagnosticSink(nullptr);
  reports = nullptr;

  // The program's end takes the watch with it.
  const int second_pid = std::stoi("0" + ReadBytes("pid_atom"));
  ASSERT_NE(second_pid, watch_pid);
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(second_pid));
  // Logged out at the end; the kicked connection before it could not be.
  EXPECT_TRUE(LogoutsReach(log, "carol", 1));
  // One line per change and per connection event, without a name or an address.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "[mail] unread 3"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "[mail] unread 4"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "[mail] unread 1"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "[mail] the connection ended; reconnecting in 5 s"), 1);
  // One connection per account, and the one made again.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "[mail] connected; the server tells of new mail as it comes (IDLE)"), 3);
  for (const std::string& line : seen) {
    EXPECT_EQ(line.find("alice"), std::string::npos) << line;
    EXPECT_EQ(line.find("carol"), std::string::npos) << line;
    EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
  }
}

}  // namespace
