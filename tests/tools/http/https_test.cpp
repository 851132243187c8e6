// The real downloader against a loopback HTTPS server started here, with a
// certificate authority and server certificate made for this run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/diagnostics.h"
#include "downloader/exit_codes.h"
#include "feeds/checks.h"
#include "platform/platform.h"
#include "feeds/scripted_downloader.h"
#include "support/test_certificates.h"
#include "tools/http/hostile_answers.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "alice";
constexpr const char* kPassword = "Tr0ub4dor-3";

// Certificates, documents and the server process, shared by the suite.
struct Server {
  fs::path dir;
  int port = 0;
  platform::ProcessHandle process = nullptr;
  std::string failure;  // why the server is not there; empty once it runs
};
Server* server = nullptr;

class HttpsDownloaderTest : public ::testing::Test {
 protected:
  // Starts the server once for the suite. A failure here is only recorded:
  // GoogleTest would report a failed suite set-up as skipped tests, which
  // CTest counts as passed, so each test's SetUp fails on it instead.
  static void SetUpTestSuite() {
    server = new Server;
    server->dir = fs::temp_directory_path() / ("wc-https-" + std::to_string(::getpid()));
    fs::create_directories(server->dir / "docs");
    if (!MakeTestCertificates(server->dir)) {
      server->failure = "the test certificates could not be made (openssl)";
      return;
    }
    server->process = platform::StartProcess(
        WC_PYTHON,
        {WC_PYTHON, WC_HTTPS_SERVER, (server->dir / "server.crt").string(), (server->dir / "server.key").string(),
         kUser, kPassword},
        server->dir.c_str(), "");
    for (int i = 0; server->process && i < 1000 && server->port == 0; ++i) {
      std::ifstream in(server->dir / "port");
      if (!(in >> server->port)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (server->port == 0) server->failure = "the test server (python3 https_server.py) did not start";
  }

  static void TearDownTestSuite() {
    if (server->process) platform::EndProcess(server->process);
    std::error_code ec;
    fs::remove_all(server->dir, ec);
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server->failure.empty()) << server->failure;
    setenv("CURL_CA_BUNDLE", (server->dir / "test-ca.crt").c_str(), 1);
    // The stand-in records its pid, then becomes the real downloader.
    WriteBytes("http.dll", std::string("#!/bin/sh\necho \"$$\" > pid_atom\nexec ") + WC_HTTP_DLL + " \"$@\"\n");
    chmod("http.dll", 0755);
    UseMailPath("/mail/feed/atom");
  }
  void TearDown() override {
    unsetenv("CURL_CA_BUNDLE");
    LoadBuildSettings("no-such-file.ini");
  }

  void UseMailPath(const std::string& path, int wait_ms = 9000) {
    const std::string base = "https://127.0.0.1:" + std::to_string(server->port);
    WriteBytes(kBuildSettingsFile, "mail_feed_address = " + base + path + "\nportal_base_address = " + base +
                                       "\nhook_mail_wait_ms = " + std::to_string(wait_ms) + "\n");
    LoadBuildSettings();
  }
  static void Publish(const std::string& name, const std::string& text) {
    std::ofstream(server->dir / "docs" / name, std::ios::binary) << text;
  }

  TempFolder folder;
};

std::vector<std::string>* reports = nullptr;
void Capture(const char* line) { reports->push_back(line); }

// A 401 answer leaves no file and is reported as a refused login.
TEST_F(HttpsDownloaderTest, MailFeedWithAcceptedAndRefusedCredentials) {
  Publish("atom", "<?xml version=\"1.0\"?><feed><fullcount>12</fullcount></feed>");
  EXPECT_EQ(CheckGMail(kUser, kPassword), 12);
  for (const char* password : {"wrong", ""}) {
    SCOPED_TRACE(password);
    std::vector<std::string> seen;
    reports = &seen;
    SetDiagnosticSink(Capture);
    EXPECT_EQ(CheckGMail(*password ? kUser : "", password), -1);
    SetDiagnosticSink(nullptr);
    reports = nullptr;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "[atom] the downloader failed: login refused (exit status 10)");
  }
  EXPECT_FALSE(fs::exists("atom"));
  EXPECT_FALSE(fs::exists("atom.part"));
}

TEST_F(HttpsDownloaderTest, PortalSiteFeed) {
  Publish("site.php", "<rss>\n<site_downloads>152</site_downloads>\n<site_post>87</site_post>\n</rss>\n");
  PortalInfo info;
  EXPECT_EQ(CheckQuarroPortalInfo(&info), 1);
  EXPECT_EQ(info.downloads, 152);
  EXPECT_EQ(info.insertions, 87);
}

// The check says why, from the downloader's exit status, without the login.
TEST_F(HttpsDownloaderTest, CertificateFromAnotherAuthorityFailsAndIsReportedAsTls) {
  Publish("atom", "<fullcount>3</fullcount>");
  setenv("CURL_CA_BUNDLE", (server->dir / "other-ca.crt").c_str(), 1);
  std::vector<std::string> seen;
  reports = &seen;
  SetDiagnosticSink(Capture);
  EXPECT_EQ(CheckGMail(kUser, kPassword), -1);
  SetDiagnosticSink(nullptr);
  reports = nullptr;
  EXPECT_FALSE(fs::exists("atom"));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "[atom] the downloader failed: TLS refused or certificate not trusted (exit status 4)");
  for (const std::string& line : seen) {
    EXPECT_EQ(line.find(kUser), std::string::npos) << line;
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
  }
}

// ca_file adds its authorities to the list the downloader trusts (here
// CURL_CA_BUNDLE stands for the system's list): a server of the private
// authority passes with it and fails without it, and one of the listed
// authority still passes with it.
TEST_F(HttpsDownloaderTest, CaFileAddsItsAuthorityToTheTrustedList) {
  Publish("atom", "<fullcount>3</fullcount>");
  const struct Case {
    const char* listed;
    const char* ca_file;  // empty: no ca_file
    int expected;
  } cases[] = {
      {"other-ca.crt", "test-ca.crt", 3},
      {"other-ca.crt", "", -1},
      {"test-ca.crt", "other-ca.crt", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listed) + " + " + c.ca_file);
    setenv("CURL_CA_BUNDLE", (server->dir / c.listed).c_str(), 1);
    const std::string ca_file = *c.ca_file ? (server->dir / c.ca_file).string() : std::string();
    UseMailPath("/mail/feed/atom");
    WriteBytes(kBuildSettingsFile, ReadBytes(kBuildSettingsFile) + "ca_file = " + ca_file + "\n");
    LoadBuildSettings();
    CheckFailure failure;
    EXPECT_EQ(CheckGMail(kUser, kPassword, &failure), c.expected);
    if (c.expected < 0) {
      EXPECT_EQ(CheckFailureText(failure), "the certificate of 127.0.0.1 is not trusted");
    }
  }
}

TEST_F(HttpsDownloaderTest, DocumentOverTheSizeCapLeavesNoResult) {
  UseMailPath("/big/atom");
  EXPECT_EQ(CheckGMail(kUser, kPassword), -1);
  EXPECT_FALSE(fs::exists("atom.part"));
}

TEST_F(HttpsDownloaderTest, SilentServerIsCutAtTheWaitingTimeAndCredentialsStayPrivate) {
  UseMailPath("/hang/atom", 1500);
  int result = 0;
  std::thread check([&] { result = CheckGMail(kUser, kPassword); });
  int pid = 0;
  for (int i = 0; i < 500 && pid == 0; ++i) {
    std::ifstream in("pid_atom");
    if (!(in >> pid)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(pid, 0);
  // While it runs, neither its command line nor its environment holds the password.
  std::string cmdline, environ_text;
  for (int i = 0; i < 200 && cmdline.find("-q") == std::string::npos; ++i) {
    cmdline = ReadBytes("/proc/" + std::to_string(pid) + "/cmdline");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  environ_text = ReadBytes("/proc/" + std::to_string(pid) + "/environ");
  EXPECT_NE(cmdline.find("/hang/atom"), std::string::npos);
  EXPECT_EQ(cmdline.find(kPassword), std::string::npos);
  EXPECT_EQ(environ_text.find(kPassword), std::string::npos);
  check.join();
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(pid));
}

constexpr int kNotEnded = -1000;

// The downloader run alone, the way the program runs it (credentials on its
// standard input), in the test folder: its exit status, or kNotEnded when it
// had not ended after bound_ms (it is then ended).
int RunDownloader(const std::string& address, uint32_t bound_ms = 30000) {
  const std::string folder = fs::current_path().string();
  platform::ProcessHandle child = platform::StartProcess(WC_HTTP_DLL, {"http.dll", "-q", address}, folder.c_str(),
                                                         std::string("alice\0Tr0ub4dor-3\0", 18));
  if (!child) return kNotEnded;
  int status = kNotEnded;
  if (!platform::WaitProcess(child, bound_ms, &status)) status = kNotEnded;
  platform::EndProcess(child);
  return status;
}

std::string Loopback(int port, const std::string& path) {
  return "https://127.0.0.1:" + std::to_string(port) + path;
}

// Each failure ends the downloader with its class and leaves no file.
TEST_F(HttpsDownloaderTest, FailuresExitWithTheirClass) {
  // Bound but not listening: a connection there is refused.
  const int closed = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(closed, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof any;
  ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&any), &size), 0);
  const int closed_port = ntohs(any.sin_port);

  Publish("atom", "<fullcount>3</fullcount>");
  const struct Case {
    const char* what;
    std::string address;
    const char* ca;  // the authority the downloader trusts
    int status;
  } cases[] = {
      {"whole document", Loopback(server->port, "/mail/feed/atom"), "test-ca", kExitWritten},
      {"certificate from another authority", Loopback(server->port, "/mail/feed/atom"), "other-ca", kExitTlsRefused},
      {"not found", Loopback(server->port, "/nothing/atom"), "test-ca", kExitHttpStatus},
      {"larger than the cap", Loopback(server->port, "/big/atom"), "test-ca", kExitTooLargeOrCut},
      {"nothing listening", Loopback(closed_port, "/mail/feed/atom"), "test-ca", kExitNoConnection},
      {"no plain file name", Loopback(server->port, "/mail/feed/"), "test-ca", kExitBadResultName},
      {"credentials over plain http", "http://127.0.0.1:" + std::to_string(server->port) + "/mail/feed/atom",
       "test-ca", kExitUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("CURL_CA_BUNDLE", (server->dir / (std::string(c.ca) + ".crt")).c_str(), 1);
    EXPECT_EQ(RunDownloader(c.address), c.status);
    EXPECT_EQ(fs::exists("atom"), c.status == kExitWritten);
    EXPECT_FALSE(fs::exists("atom.part"));
    fs::remove("atom");
  }
  close(closed);
  // A result that cannot replace what is there (a folder of that name).
  setenv("CURL_CA_BUNDLE", (server->dir / "test-ca.crt").c_str(), 1);
  fs::create_directories("atom/inside");
  EXPECT_EQ(RunDownloader(Loopback(server->port, "/mail/feed/atom")), kExitNotWritable);
  EXPECT_TRUE(fs::exists("atom/inside"));
  EXPECT_FALSE(fs::exists("atom.part"));
}

// The answers made by hand (hostile_answers.h), each with its class.
TEST_F(HttpsDownloaderTest, OnlyAWholeOkAnswerIsWritten) {
  for (const HostileAnswer& c : kHostileAnswers) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(RunDownloader(Loopback(server->port, std::string("/hostile/") + c.answer + "/atom")), c.status);
    const bool written = c.status == kExitWritten;
    EXPECT_EQ(fs::exists("atom"), written);
    if (written) {
      EXPECT_EQ(ReadBytes("atom"), kHostileDocument);
    }
    EXPECT_FALSE(fs::exists("atom.part"));
    fs::remove("atom");
  }
}

// The downloader ends by itself, leaving nothing, before the program's
// 9-second wait for the mail feed would end it, and says it gave up.
TEST_F(HttpsDownloaderTest, GivesUpBeforeTheProgramsMailWait) {
  EXPECT_EQ(RunDownloader(Loopback(server->port, "/hang/atom"), 9000), kExitDeadline);
  EXPECT_FALSE(fs::exists("atom"));
  EXPECT_FALSE(fs::exists("atom.part"));
}

}  // namespace
