// The real downloader against a loopback HTTPS server started here, with a
// certificate authority and server certificate made for this run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "feeds/checks.h"
#include "platform/platform.h"
#include "scripted_downloader.h"
#include "support/test_certificates.h"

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
        "/usr/bin/python3",
        {"python3", WC_HTTPS_SERVER, (server->dir / "server.crt").string(), (server->dir / "server.key").string(),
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

TEST_F(HttpsDownloaderTest, MailFeedWithAcceptedAndRefusedCredentials) {
  Publish("atom", "<?xml version=\"1.0\"?><feed><fullcount>12</fullcount></feed>");
  EXPECT_EQ(CheckGMail(kUser, kPassword), 12);
  EXPECT_EQ(CheckGMail(kUser, "wrong"), -1);  // 401: no result file
  EXPECT_EQ(CheckGMail("", ""), -1);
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

TEST_F(HttpsDownloaderTest, CertificateFromAnotherAuthorityFails) {
  Publish("atom", "<fullcount>3</fullcount>");
  setenv("CURL_CA_BUNDLE", (server->dir / "other-ca.crt").c_str(), 1);
  EXPECT_EQ(CheckGMail(kUser, kPassword), -1);
  EXPECT_FALSE(fs::exists("atom"));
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

// The downloader run alone, the way the program runs it (credentials on its
// standard input), in the test folder; false when it had not ended after
// bound_ms (it is then ended).
bool RunDownloader(const std::string& address, uint32_t bound_ms = 30000) {
  const std::string folder = fs::current_path().string();
  platform::ProcessHandle child = platform::StartProcess(WC_HTTP_DLL, {"http.dll", "-q", address}, folder.c_str(),
                                                         std::string("alice\0Tr0ub4dor-3\0", 18));
  if (!child) return false;
  const bool ended = platform::WaitProcess(child, bound_ms);
  platform::EndProcess(child);
  return ended;
}

// Answers made by hand (https_server.py): every one whose end the transport
// cannot vouch for, or whose status is not 200, leaves no file, though each
// body reads as a good feed; sound framings arrive whole.
TEST_F(HttpsDownloaderTest, OnlyAWholeOkAnswerIsWritten) {
  const struct Case {
    const char* answer;
    bool written;
  } cases[] = {
      {"short-length", false},          {"cut-in-chunk", false}, {"no-last-chunk", false},
      {"close-without-notify", false},  {"status-203", false},   {"status-204", false},
      {"status-206", false},            {"status-302", false},   {"status-304", false},
      {"chunked", true},                {"close-with-notify", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(RunDownloader("https://127.0.0.1:" + std::to_string(server->port) + "/hostile/" + c.answer + "/atom"));
    EXPECT_EQ(fs::exists("atom"), c.written);
    if (c.written) {
      EXPECT_EQ(ReadBytes("atom"), "<feed><fullcount>1</fullcount></feed>\n");
    }
    EXPECT_FALSE(fs::exists("atom.part"));
    fs::remove("atom");
  }
}

// The downloader ends by itself, leaving nothing, before the program's
// 9-second wait for the mail feed would end it.
TEST_F(HttpsDownloaderTest, GivesUpBeforeTheProgramsMailWait) {
  EXPECT_TRUE(RunDownloader("https://127.0.0.1:" + std::to_string(server->port) + "/hang/atom", 9000));
  EXPECT_FALSE(fs::exists("atom"));
  EXPECT_FALSE(fs::exists("atom.part"));
}

TEST(DownloaderTest, RefusesToSendCredentialsWithoutTls) {
  TempFolder folder;
  const std::string command = std::string("printf 'u\\0p\\0' | ") + WC_HTTP_DLL + " -q http://127.0.0.1:9/x/atom";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(fs::exists("atom"));
}

}  // namespace
