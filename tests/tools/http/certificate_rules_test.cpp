// The Linux downloader against servers whose certificates break one rule
// each (certificate_cases.h), all from the test authority it trusts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "settings/temp_folder.h"
#include "support/test_certificates.h"
#include "tools/http/certificate_cases.h"

namespace {

namespace fs = std::filesystem;

class CertificateRulesTest : public ::testing::Test {
 protected:
  // A failure is recorded for each test's SetUp, not asserted here: GoogleTest
  // would report the suite's tests as skipped, which CTest counts as passed.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("wc-certificates-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const std::string d = dir_.string();
    if (!MakeTestCertificates(dir_) ||
        !RunQuietly("/bin/bash " WC_MAKE_CHAIN_CERTIFICATES " " + d + "/test-ca.crt " + d + "/test-ca.key " + d +
                    "/chains")) {
      failure_ = "the test certificates could not be made (openssl)";
      return;
    }
    std::vector<std::string> arguments = {"python3", WC_CERTIFICATE_SERVER, (dir_ / "chains").string()};
    for (const CertificateCase& c : kCertificateCases) arguments.push_back(c.name);
    server_ = platform::StartProcess("/usr/bin/python3", arguments, d.c_str(), "");
    std::string name;
    int port = 0;
    for (int i = 0; server_ && i < 500 && ports_.empty(); ++i) {
      std::ifstream in(dir_ / "ports");
      while (in >> name >> port) ports_[name] = port;
      if (ports_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ports_.empty()) failure_ = "the certificate test server (certificate_server.py) did not start";
  }

  static void TearDownTestSuite() {
    if (server_) platform::EndProcess(server_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void SetUp() override { ASSERT_TRUE(failure_.empty()) << failure_; }

  // The downloader's exit status for the case's server; -1 when it did not end.
  static int Fetch(const std::string& name) {
    const std::string address = "https://127.0.0.1:" + std::to_string(ports_[name]) + "/atom";
    platform::ProcessHandle child = platform::StartProcess(WC_HTTP_DLL, {"http.dll", "-q", address},
                                                           fs::current_path().c_str(), "");
    int status = -1;
    if (!child || !platform::WaitProcess(child, 30000, &status)) status = -1;
    if (child) platform::EndProcess(child);
    return status;
  }

  static fs::path dir_;
  static std::string failure_;
  static platform::ProcessHandle server_;
  static std::map<std::string, int> ports_;
  TempFolder folder_;
};

fs::path CertificateRulesTest::dir_;
std::string CertificateRulesTest::failure_;
platform::ProcessHandle CertificateRulesTest::server_ = nullptr;
std::map<std::string, int> CertificateRulesTest::ports_;

// Under the system's OpenSSL configuration, and under one that allows any
// key and signature: the rules are the downloader's own.
TEST_F(CertificateRulesTest, WeakKeysSha1SignaturesAndClientOnlyLeavesAreRefused) {
  setenv("CURL_CA_BUNDLE", (dir_ / "test-ca.crt").c_str(), 1);
  WriteBytes("lax.cnf",
             "openssl_conf = init\n[init]\nssl_conf = ssl\n[ssl]\nsystem_default = tls\n"
             "[tls]\nCipherString = DEFAULT:@SECLEVEL=0\n");
  for (const bool lax : {false, true}) {
    if (lax) setenv("OPENSSL_CONF", (fs::current_path() / "lax.cnf").c_str(), 1);
    for (const CertificateCase& c : kCertificateCases) {
      SCOPED_TRACE(std::string(c.name) + (lax ? ", lax configuration" : ""));
      EXPECT_EQ(Fetch(c.name), c.status);
      const bool written = c.status == kExitWritten;
      EXPECT_EQ(fs::exists("atom"), written);
      if (written) {
        EXPECT_EQ(ReadBytes("atom"), kCertificateCaseDocument);
      }
      fs::remove("atom");
    }
  }
  unsetenv("OPENSSL_CONF");
  unsetenv("CURL_CA_BUNDLE");
}

}  // namespace
