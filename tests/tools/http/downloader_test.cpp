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
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "certificate_cases.h"
#include "downloader/exit_codes.h"
#include "downloader_run.h"
#include "support/trust_authority.h"
#include "hostile_answers.h"

namespace {

class DownloaderTest : public DownloaderRun {
 protected:
  static void SetUpTestSuite() { trusted_ = TrustAuthority(Env("WC_TEST_CA_DER")); }

  void SetUp() override {
    ASSERT_TRUE(trusted_) << "the test authority could not be installed";
    DownloaderRun::SetUp();
  }

  static std::string Trusted(const std::string& path) { return "https://127.0.0.1:" + Env("WC_TEST_PORT") + path; }

  static bool trusted_;
};

bool DownloaderTest::trusted_ = false;

const std::string kCredentials("alice\0pw d\0", 11);

TEST_F(DownloaderTest, RightCredentialsFetchTheDocumentUnderItsName) {
  ASSERT_EQ(Fetch(Trusted("/mail/feed/atom"), kCredentials), kExitWritten);
  EXPECT_EQ(ReadFileText(dir_ + "\\atom"), ReadFileText(Env("WC_TEST_ATOM")));
  EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
  // A second fetch replaces the file.
  ASSERT_EQ(Fetch(Trusted("/mail/feed/atom"), kCredentials), kExitWritten);
  EXPECT_EQ(ReadFileText(dir_ + "\\atom"), ReadFileText(Env("WC_TEST_ATOM")));
}

// Credentials go to the server as the bytes the program gives: a UTF-8 name
// and password log in; the same letters in a code page's bytes do not.
TEST_F(DownloaderTest, NonAsciiCredentialsGoAsTheirUtf8Bytes) {
  const char utf8[] = "j\xc3\xb6rg\0p\xc3\xa4ssw\xc3\xb6rd-1\0";
  const char code_page[] = "j\xf6rg\0p\xe4ssw\xf6rd-1\0";
  ASSERT_EQ(Fetch(Trusted("/mail/feed/atom"), std::string(utf8, sizeof utf8 - 1)), kExitWritten);
  EXPECT_EQ(ReadFileText(dir_ + "\\atom"), ReadFileText(Env("WC_TEST_ATOM")));
  ::DeleteFileA((dir_ + "\\atom").c_str());
  EXPECT_EQ(Fetch(Trusted("/mail/feed/atom"), std::string(code_page, sizeof code_page - 1)), kExitLoginRefused);
  EXPECT_FALSE(Exists(dir_ + "\\atom"));
}

// Each failure leaves no file and exits with its class.
TEST_F(DownloaderTest, FailuresLeaveNoFile) {
  const struct Case {
    const char* what;
    std::string address;
    std::string input;
    int status;
  } cases[] = {
      {"wrong password", Trusted("/mail/feed/atom"), std::string("alice\0wrong\0", 12), kExitLoginRefused},
      {"no credentials", Trusted("/mail/feed/atom"), std::string(), kExitLoginRefused},
      {"malformed credentials", Trusted("/mail/feed/atom"), std::string("alice"), kExitUsage},
      {"untrusted authority", "https://127.0.0.1:" + Env("WC_TEST_UNTRUSTED_PORT") + "/mail/feed/atom", kCredentials,
       kExitTlsRefused},
      {"larger than the cap", Trusted("/big/atom"), kCredentials, kExitTooLargeOrCut},
      {"not found", Trusted("/nothing/atom"), kCredentials, kExitHttpStatus},
      {"credentials over plain http", "http://127.0.0.1:" + Env("WC_TEST_PORT") + "/mail/feed/atom", kCredentials,
       kExitUsage},
      {"nothing listening", "https://127.0.0.1:9/mail/feed/atom", kCredentials, kExitNoConnection},
      {"no plain file name", Trusted("/mail/feed/"), kCredentials, kExitBadResultName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Fetch(c.address, c.input), c.status);
    EXPECT_FALSE(Exists(dir_ + "\\atom"));
    EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
  }
}

// The answers made by hand (hostile_answers.h), each with its class, the
// same as for the Linux downloader.
TEST_F(DownloaderTest, OnlyAWholeOkAnswerIsWritten) {
  for (const HostileAnswer& c : kHostileAnswers) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(Fetch(Trusted((std::string("/hostile/") + c.answer + "/atom").c_str()), kCredentials), c.status);
    const bool written = c.status == kExitWritten;
    EXPECT_EQ(Exists(dir_ + "\\atom"), written);
    if (written) {
      EXPECT_EQ(ReadFileText(dir_ + "\\atom"), kHostileDocument);
    }
    EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
    ::DeleteFileA((dir_ + "\\atom").c_str());
  }
}

// The certificate rules, the same table as for the Linux downloader: each
// server's certificate comes from the trusted test authority and breaks
// one rule at most.
TEST_F(DownloaderTest, WeakKeysSha1SignaturesAndClientOnlyLeavesAreRefused) {
  std::istringstream lines(ReadFileText(Env("WC_TEST_CERTIFICATE_PORTS")));
  std::map<std::string, std::string> ports;
  std::string name, port;
  while (lines >> name >> port) ports[name] = port;
  for (const CertificateCase& c : kCertificateCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ports.count(c.name));
    EXPECT_EQ(Fetch("https://127.0.0.1:" + ports[c.name] + "/atom", std::string()), c.status);
    const bool written = c.status == kExitWritten;
    EXPECT_EQ(Exists(dir_ + "\\atom"), written);
    if (written) {
      EXPECT_EQ(ReadFileText(dir_ + "\\atom"), kCertificateCaseDocument);
    }
    ::DeleteFileA((dir_ + "\\atom").c_str());
  }
}

const char kPlainDocument[] = "<rss><site_downloads>7</site_downloads><site_post>8</site_post></rss>\n";

// A plain-HTTP address without credentials (the portal's) is fetched
// directly: the request names the host and the downloader.
TEST_F(DownloaderTest, APlainAddressIsFetchedDirectly) {
  const std::string port = Env("WC_TEST_PLAIN_PORT");
  ASSERT_EQ(Fetch("http://127.0.0.1:" + port + "/chat/rss/site.php", std::string()), kExitWritten);
  EXPECT_EQ(ReadFileText(dir_ + "\\site.php"), kPlainDocument);
  const std::string requests = ReadFileText(Env("WC_TEST_PLAIN_LOG"));
  EXPECT_NE(requests.find("GET /chat/rss/site.php HTTP/1.1\nHost: 127.0.0.1:" + port +
                          "\nUser-Agent: Windcourier-http/1.0\n"),
            std::string::npos)
      << requests;
}

// With a proxy in WinHTTP's configuration (Wine takes it from http_proxy as
// well) the fetch goes through WinHTTP and that proxy: the proxy's answer
// is the document (its origin, at port 1, is never asked), and a proxy that
// is not there is named as the cause and leaves no file.
TEST_F(DownloaderTest, AConfiguredProxyCarriesTheFetch) {
  // The downloaders started here inherit it; later tests must not.
  struct ProxyVariable {
    explicit ProxyVariable(const std::string& value) { ::SetEnvironmentVariableA("http_proxy", value.c_str()); }
    ~ProxyVariable() { ::SetEnvironmentVariableA("http_proxy", nullptr); }
  };
  {
    ProxyVariable proxy("http://127.0.0.1:" + Env("WC_TEST_PLAIN_PORT"));
    EXPECT_EQ(Fetch("http://127.0.0.1:1/chat/rss/site.php", std::string()), kExitWritten);
    EXPECT_EQ(ReadFileText(dir_ + "\\site.php"), kPlainDocument);
  }
  {
    // Through the proxy too, a Content-Length is one number or agreeing repeats.
    ::DeleteFileA((dir_ + "\\site.php").c_str());
    ProxyVariable proxy("http://127.0.0.1:" + Env("WC_TEST_PLAIN_PORT"));
    const struct Case {
      const char* lengths;
      int status;
    } cases[] = {{"empty", kExitFailed}, {"two-numbers", kExitFailed}, {"hex", kExitFailed},
                 {"disagreeing", kExitFailed}, {"agreeing", kExitWritten}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.lengths);
      EXPECT_EQ(Fetch(std::string("http://127.0.0.1:1/length/") + c.lengths + "/site.php", std::string()), c.status);
      EXPECT_EQ(Exists(dir_ + "\\site.php"), c.status == kExitWritten);
      ::DeleteFileA((dir_ + "\\site.php").c_str());
    }
  }
  ProxyVariable absent("http://127.0.0.1:9");
  EXPECT_EQ(Fetch(Trusted("/mail/feed/atom"), kCredentials), kExitProxy);
  EXPECT_TRUE(NoResult());
}

// The names of files in folder (without "." and "..").
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

// The server answers each of these with a whole document; a last segment
// that is not a plain file name still writes nothing, here or elsewhere.
TEST_F(DownloaderTest, OnlyAPlainFileNameIsWritten) {
  const std::string inner = dir_ + "\\a\\b";
  ::CreateDirectoryA((dir_ + "\\a").c_str(), nullptr);
  ::CreateDirectoryA(inner.c_str(), nullptr);
  const char* names[] = {"..\\..\\evil", "..\\evil", "atom:ads", "CON", "nul.txt", "COM1", "atom.", "atom "};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Fetch(Trusted("/hostile/chunked/") + name, kCredentials, 20000, inner), kExitBadResultName);
    EXPECT_TRUE(FilesIn(inner).empty());
    EXPECT_EQ(FilesIn(dir_ + "\\a"), std::vector<std::string>{"b"});
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"a"});
  }
  ::RemoveDirectoryA(inner.c_str());
  ::RemoveDirectoryA((dir_ + "\\a").c_str());
}

// The downloader ends by itself, leaving nothing, before the program's
// 9-second wait for the mail feed would end it.
TEST_F(DownloaderTest, AServerThatHangsIsGivenUpBeforeTheMailWait) {
  EXPECT_EQ(Fetch(Trusted("/hang/atom"), kCredentials, 9000), kExitDeadline);
  EXPECT_FALSE(Exists(dir_ + "\\atom"));
  EXPECT_FALSE(Exists(dir_ + "\\atom.part"));
}

}  // namespace
