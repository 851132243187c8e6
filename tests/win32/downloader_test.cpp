// http.dll for Windows under Wine, against loopback HTTPS servers started by
// run_downloader_test.sh: one whose certificate comes from a test authority
// this test installs into the machine's trusted roots, one whose authority is
// not trusted, and one path that never answers. The downloader is run the way
// the program runs it: credentials on its standard input only.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/trust_authority.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DownloaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { trusted_ = TrustAuthority(Env("WC_TEST_CA_DER")); }

  void SetUp() override {
    ASSERT_TRUE(trusted_) << "the test authority could not be installed";
    dist_ = Env("WC_TEST_DIST");
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    dir_ = std::string(temp) + "wc-http-" + std::to_string(::GetCurrentProcessId()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ::CreateDirectoryA(dir_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const char* name : {"atom", "atom.part", "site.php"}) ::DeleteFileA((dir_ + "\\" + name).c_str());
    ::RemoveDirectoryA(dir_.c_str());
  }

  // Runs http.dll -q address in the test folder with input on its standard
  // input; false when it was still running after wait_ms (it is then ended).
  bool Fetch(const std::string& address, const std::string& input, DWORD wait_ms = 20000) {
    platform::ProcessHandle child = platform::StartProcess((dist_ + "\\http.dll").c_str(), {"http.dll", "-q", address},
                                                           dir_.c_str(), input);
    if (!child) {
      ADD_FAILURE() << "http.dll did not start";
      return false;
    }
    const bool ended = platform::WaitProcess(child, wait_ms);
    platform::EndProcess(child);
    return ended;
  }

  static std::string Trusted(const char* path) { return "https://127.0.0.1:" + Env("WC_TEST_PORT") + path; }

  static bool trusted_;
  std::string dist_, dir_;
};

bool DownloaderTest::trusted_ = false;

const std::string kCredentials("alice\0pw d\0", 11);

TEST_F(DownloaderTest, RightCredentialsFetchTheDocumentUnderItsName) {
  ASSERT_TRUE(Fetch(Trusted("/mail/feed/atom"), kCredentials));
  EXPECT_EQ(ReadFileText(dir_ + "\\atom"), ReadFileText(Env("WC_TEST_ATOM")));
  EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
  // A second fetch replaces the file.
  ASSERT_TRUE(Fetch(Trusted("/mail/feed/atom"), kCredentials));
  EXPECT_EQ(ReadFileText(dir_ + "\\atom"), ReadFileText(Env("WC_TEST_ATOM")));
}

TEST_F(DownloaderTest, FailuresLeaveNoFile) {
  const struct Case {
    const char* what;
    std::string address;
    std::string input;
  } cases[] = {
      {"wrong password", Trusted("/mail/feed/atom"), std::string("alice\0wrong\0", 12)},
      {"no credentials", Trusted("/mail/feed/atom"), std::string()},
      {"malformed credentials", Trusted("/mail/feed/atom"), std::string("alice")},
      {"untrusted authority", "https://127.0.0.1:" + Env("WC_TEST_UNTRUSTED_PORT") + "/mail/feed/atom", kCredentials},
      {"larger than the cap", Trusted("/big/atom"), kCredentials},
      {"not found", Trusted("/nothing/atom"), kCredentials},
      {"credentials over plain http", "http://127.0.0.1:" + Env("WC_TEST_PORT") + "/mail/feed/atom", kCredentials},
      {"nothing listening", "https://127.0.0.1:9/mail/feed/atom", kCredentials},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Fetch(c.address, c.input));
    EXPECT_FALSE(Exists(dir_ + "\\atom"));
    EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
  }
}

TEST_F(DownloaderTest, AServerThatHangsIsCutAtTheMailWait) {
  EXPECT_FALSE(Fetch(Trusted("/hang/atom"), kCredentials, 9000));
  EXPECT_FALSE(Exists(dir_ + "\\atom"));
}

}  // namespace
