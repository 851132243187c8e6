// The feed checks with a stand-in downloader: result codes, stale files,
// the credentials channel, the waiting time and the clean-up at exit.
#include "feeds/checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/diagnostics.h"
#include "feeds/fetch.h"
#include "feeds/result_files.h"
#include "scripted_downloader.h"

namespace {

TEST(ChecksTest, MailResultCodes) {
  ScriptedDownloader downloader;
  struct Case {
    const char* document;  // null: the downloader leaves no file
    int expected;
  } cases[] = {
      {"<feed><fullcount>7</fullcount></feed>", 7},
      {"<fullcount>\n12</fullcount>", 12},
      {"<fullcount></fullcount>", 0},
      {"<feed><fullcount>1", -1},
      {"<feed>no count</feed>", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document ? c.document : "(no file)");
    if (c.document) {
      downloader.Serve("atom", c.document);
    } else {
      downloader.Withdraw("atom");
    }
    EXPECT_EQ(CheckGMail("alice", "pw"), c.expected);
    EXPECT_FALSE(std::filesystem::exists("atom"));
  }
  EXPECT_EQ(CheckGMail(nullptr, "pw"), -1);
  EXPECT_EQ(CheckGMail("alice", nullptr), -1);
}

std::vector<std::string>* reports = nullptr;
void Capture(const char* line) { reports->push_back(line); }

// Each failure says why, naming the feed's file, and never what the fetch carried.
TEST(ChecksTest, FailuresAreReportedWithoutTheCredentials) {
  std::vector<std::string> seen;
  reports = &seen;
  SetDiagnosticSink(Capture);
  {
    ScriptedDownloader downloader;
    downloader.Serve("atom", "<feed><title>Dinner with alice</title></feed>");
    EXPECT_EQ(CheckGMail("alice", "s3cret"), -1);
    downloader.Withdraw("atom");
    EXPECT_EQ(CheckGMail("alice", "s3cret"), -1);
  }
  std::filesystem::remove("http.dll");
  EXPECT_EQ(CheckGMail("alice", "s3cret"), -2);  // no downloader in the folder
  SetDiagnosticSink(nullptr);
  reports = nullptr;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].find("[atom] no unread count"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find("[atom] the downloader left no document"), std::string::npos) << seen[1];
  EXPECT_NE(seen[2].find("missing or cannot be started"), std::string::npos) << seen[2];
  for (const std::string& line : seen) {
    EXPECT_EQ(line.find("alice"), std::string::npos) << line;
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find("Dinner"), std::string::npos) << line;
  }
}

// A downloader that fails says why through its exit status; the report
// names the class in words, whichever feed it was.
TEST(ChecksTest, TheDownloadersExitStatusIsReportedByItsClass) {
  ScriptedDownloader downloader;
  downloader.Serve("atom", "<fullcount>4</fullcount>");
  const struct Case {
    const char* status;
    const char* report;
  } cases[] = {
      {"1", "[atom] the downloader failed: failed (exit status 1)"},
      {"2", "[atom] the downloader failed: bad usage or an unsafe request refused (exit status 2)"},
      {"3", "[atom] the downloader failed: no connection (exit status 3)"},
      {"4", "[atom] the downloader failed: TLS refused or certificate not trusted (exit status 4)"},
      {"5", "[atom] the downloader failed: HTTP status other than 200 (exit status 5)"},
      {"6", "[atom] the downloader failed: document too large or cut short (exit status 6)"},
      {"7", "[atom] the downloader failed: gave up at its own deadline (exit status 7)"},
      {"8", "[atom] the downloader failed: result file not writable (exit status 8)"},
      {"9", "[atom] the downloader failed: the address names no plain result file (exit status 9)"},
      {"10", "[atom] the downloader failed: login refused (exit status 10)"},
      {"11", "[atom] the downloader failed: the mail server said NO or BAD (exit status 11)"},
      {"77", "[atom] the downloader failed with an unknown exit status 77"},
      {"kill", "[atom] the downloader ended abnormally (no exit status)"},
  };
  std::vector<std::string> seen;
  reports = &seen;
  SetDiagnosticSink(Capture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    seen.clear();
    downloader.ExitWith("atom", c.status);
    EXPECT_EQ(CheckGMail("alice", "s3cret"), -1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], c.report);
    for (const std::string& line : seen) EXPECT_EQ(line.find("alice"), std::string::npos) << line;
  }
  // The portal's fetch reports the same way, under its own file.
  seen.clear();
  downloader.ExitWith("site.php", "4");
  PortalInfo info;
  EXPECT_EQ(CheckQuarroPortalInfo(&info), -3);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "[site.php] the downloader failed: TLS refused or certificate not trusted (exit status 4)");
  // A downloader that succeeds adds no report.
  seen.clear();
  downloader.ExitWith("atom", "");
  EXPECT_EQ(CheckGMail("alice", "s3cret"), 4);
  EXPECT_TRUE(seen.empty());
  SetDiagnosticSink(nullptr);
  reports = nullptr;
}

TEST(ChecksTest, PortalResultCodesAndRecordWrites) {
  ScriptedDownloader downloader;
  struct Case {
    const char* document;  // null: no file
    int expected;
    int downloads, insertions;  // the record after the call (it starts at 5, 6)
  } cases[] = {
      {"<site_downloads>152</site_downloads>\n<site_post>87</site_post>", 1, 152, 87},
      {"<site_post>87</site_post> <site_downloads>152</site_downloads>", 1, 152, 87},
      {"<site_downloads>152</site_downloads> <site_post> 87 </site_post>", 1, 152, 87},
      {"<site_downloads>152</site_downloads><site_post>87</site_post>", 1, 152, 87},
      {"<site_downloads>152</site_downloads>", -4, 5, 6},
      {"<site_downloads>152</site_downloads><site_post>8", -4, 5, 6},
      {"<html><body>Service unavailable</body></html>", -4, 5, 6},
      {nullptr, -3, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document ? c.document : "(no file)");
    if (c.document) {
      downloader.Serve("site.php", c.document);
    } else {
      downloader.Withdraw("site.php");
    }
    PortalInfo info;
    info.downloads = 5;
    info.insertions = 6;
    EXPECT_EQ(CheckQuarroPortalInfo(&info), c.expected);
    EXPECT_EQ(info.downloads, c.downloads);
    EXPECT_EQ(info.insertions, c.insertions);
    EXPECT_FALSE(std::filesystem::exists("site.php"));
  }
  EXPECT_EQ(CheckQuarroPortalInfo(nullptr), -1);
}

TEST(ChecksTest, WithoutTheDownloaderBothChecksFailToStart) {
  ScriptedDownloader downloader;
  std::filesystem::remove("http.dll");
  PortalInfo info;
  EXPECT_EQ(CheckGMail("alice", "pw"), -2);
  EXPECT_EQ(CheckQuarroPortalInfo(&info), -2);
  EXPECT_FALSE(std::filesystem::exists("atom"));
  EXPECT_FALSE(std::filesystem::exists("site.php"));
}

TEST(ChecksTest, WithoutAPortalTheCheckSucceedsWithoutFetching) {
  ScriptedDownloader downloader("portal_base_address =\n");
  PortalInfo info;
  info.insertions = 9;
  EXPECT_EQ(CheckQuarroPortalInfo(&info), 1);
  EXPECT_EQ(info.insertions, 9);
  EXPECT_FALSE(std::filesystem::exists("pid_site.php"));
}

TEST(ChecksTest, StaleResultFromAnEarlierRunIsNeverParsed) {
  ScriptedDownloader downloader;
  WriteBytes("atom", "<fullcount>41</fullcount>");
  WriteBytes("site.php", "<site_downloads>1</site_downloads> <site_post>2</site_post>");
  PortalInfo info;
  EXPECT_EQ(CheckGMail("alice", "pw"), -1);
  EXPECT_EQ(CheckQuarroPortalInfo(&info), -3);
}

TEST(ChecksTest, AResultFileThatCannotBeRemovedCountsAsMissing) {
  ScriptedDownloader downloader;
  downloader.Serve("atom", "<fullcount>3</fullcount>");
  std::filesystem::create_directory("atom");
  WriteBytes("atom/held", "x");
  EXPECT_EQ(CheckGMail("alice", "pw"), -1);
  EXPECT_FALSE(std::filesystem::exists("pid_atom"));  // the downloader was not run
}

TEST(ChecksTest, CredentialsTravelOnStandardInputOnly) {
  ScriptedDownloader downloader;
  downloader.Serve("atom", "<fullcount>1</fullcount>");
  EXPECT_EQ(CheckGMail("alice", "pa ss"), 1);
  EXPECT_EQ(ReadBytes("stdin_atom"), std::string("alice\0pa ss\0", 12));
  EXPECT_EQ(ReadBytes("args_atom"), "-q https://127.0.0.1:9/mail/feed/atom\n");

  downloader.Serve("site.php", "<site_downloads>1</site_downloads> <site_post>2</site_post>");
  PortalInfo info;
  EXPECT_EQ(CheckQuarroPortalInfo(&info), 1);
  EXPECT_EQ(ReadBytes("stdin_site.php"), "");
  EXPECT_EQ(ReadBytes("args_site.php"), "-q http://127.0.0.1:9/chat/rss/site.php\n");
}

TEST(ChecksTest, AnImapLoginNameGetsTheMailDomain) {
  const struct Case {
    const char* domain;  // null: the default
    const char* name;
    const char* address;
    const char* login;
  } cases[] = {
      {nullptr, "alice", "imaps://imap.example.test/", "alice@gmail.com"},
      {"@example.test", "alice", "IMAPS://imap.example.test/", "alice@example.test"},
      {"example.test", "alice", "imaps://imap.example.test/", "alice@example.test"},
      {"@example.test", "alice@other.test", "imaps://imap.example.test/", "alice@other.test"},
      {"@example.test", "alice", "imap://imap.example.test/", "alice@example.test"},
      {"@example.test", "", "imaps://imap.example.test/", ""},
      {"@example.test", "alice", "https://mail.example.test/mail/feed/atom", "alice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.address);
    ScriptedDownloader downloader(c.domain ? std::string("mail_domain = ") + c.domain + "\n" : "");
    EXPECT_EQ(MailLoginName(c.name, c.address), c.login);
  }
  // The check sends the completed name; the stand-in names its records after
  // the address's last segment, empty for an IMAP server.
  ScriptedDownloader downloader("mail_feed_address = imaps://127.0.0.1:9/\nmail_domain = @example.test\n");
  CheckGMail("alice", "pa ss");
  EXPECT_EQ(ReadBytes("stdin_"), std::string("alice@example.test\0pa ss\0", 25));
}

TEST(ChecksTest, AHangingDownloaderIsTerminatedAtItsWaitingTime) {
  ScriptedDownloader downloader("hook_mail_wait_ms = 400\nhook_portal_wait_ms = 400\n");
  downloader.Hang("atom");
  downloader.Hang("site.php");
  EXPECT_EQ(CheckGMail("alice", "pw"), -1);
  const int mail_pid = downloader.WaitForPid("atom");
  ASSERT_NE(mail_pid, 0);
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(mail_pid));

  EXPECT_FALSE(std::filesystem::exists("atom.part"));  // it held part of the mail feed

  PortalInfo info;
  EXPECT_EQ(CheckQuarroPortalInfo(&info), -3);
  const int portal_pid = downloader.WaitForPid("site.php");
  ASSERT_NE(portal_pid, 0);
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(portal_pid));
  EXPECT_FALSE(std::filesystem::exists("site.php.part"));
}

// With no test hook set, a hanging downloader is cut at the shipped waits:
// 9 s for the mail feed and 19 s for the portal's, run side by side.
TEST(ChecksTest, TheShippedWaitsCutAHangingDownloader) {
  ScriptedDownloader downloader("", ScriptedDownloader::Waits::kShipped);
  downloader.Hang("atom");
  downloader.Hang("site.php");
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::duration mail_took{}, portal_took{};
  int mail = 0, portal = 0;
  std::thread mail_check([&] {
    mail = CheckGMail("alice", "pw");
    mail_took = Clock::now() - start;
  });
  PortalInfo info;
  portal = CheckQuarroPortalInfo(&info);
  portal_took = Clock::now() - start;
  mail_check.join();
  EXPECT_EQ(mail, -1);
  EXPECT_EQ(portal, -3);
  using std::chrono::seconds;
  EXPECT_GE(mail_took, seconds(9));
  EXPECT_LT(mail_took, seconds(19));  // generous: cut well before the portal's wait
  EXPECT_GE(portal_took, seconds(19));
  EXPECT_LT(portal_took, seconds(60));
}

// The result file is the configured address's last segment, the name the
// downloader writes; an address that names no usable file is not fetched,
// and no fetch may replace or delete one of the program's own files.
TEST(ChecksTest, TheResultFileIsNamedByTheConfiguredAddress) {
  struct Case {
    const char* address;
    int expected;
    const char* result;  // the file the downloader was run for; null: not run
  } cases[] = {
      {"https://127.0.0.1:9/mail/feed/atom", 7, "atom"},
      {"https://127.0.0.1:9/feeds/unread.xml", 7, "unread.xml"},
      {"https://127.0.0.1:9/mail/feed/", -1, nullptr},
      {"https://127.0.0.1:9", -1, nullptr},
      {"https://127.0.0.1:9/x/settings.bin", -1, nullptr},
      {"https://127.0.0.1:9/x/HTTP.DLL", -1, nullptr},
      {"https://127.0.0.1:9/x/data.bin.tmp", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    ScriptedDownloader downloader(std::string("mail_feed_address = ") + c.address + "\n");
    for (const char* name : {"atom", "unread.xml", "settings.bin", "HTTP.DLL", "data.bin.tmp"}) {
      downloader.Serve(name, "<fullcount>7</fullcount>");
    }
    WriteBytes("settings.bin", "kept");
    EXPECT_EQ(CheckGMail("alice", "pw"), c.expected);
    EXPECT_EQ(ReadBytes("settings.bin"), "kept");
    std::string runs;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("pid_", 0) == 0) runs += name.substr(4);
    }
    EXPECT_EQ(runs, c.result ? c.result : "");
    if (c.result) {
      EXPECT_FALSE(std::filesystem::exists(c.result));
    }
  }
}

TEST(ChecksTest, FetchesOfOneFeedNeverOverlap) {
  ScriptedDownloader downloader;
  // Two threads check the mail at once (the poller and the account dialog);
  // their downloaders never run at the same time and both get the count.
  downloader.Serve("atom", "<fullcount>2</fullcount>");
  downloader.Slow("atom");
  int results[2] = {0, 0};
  std::thread other([&] { results[0] = CheckGMail("a", "b"); });
  results[1] = CheckGMail("c", "d");
  other.join();
  EXPECT_EQ(results[0], 2);
  EXPECT_EQ(results[1], 2);
  EXPECT_FALSE(std::filesystem::exists("overlaps"));
}

TEST(ResultFilesTest, GetFileContentsReadsRawBytesOrNothing) {
  TempFolder folder;
  EXPECT_EQ(get_file_contents("missing"), "");
  WriteBytes("empty", "");
  EXPECT_EQ(get_file_contents("empty"), "");
  const std::string raw("a\r\n\0b", 5);
  WriteBytes("raw", raw);
  EXPECT_EQ(get_file_contents("raw"), raw);
  std::filesystem::create_directory("folder");
  EXPECT_EQ(get_file_contents("folder"), "");
}

TEST(ResultFilesTest, CleanupRemovesBothResultFilesAndTheirPartFiles) {
  ScriptedDownloader downloader;
  for (const char* name : {"atom", "site.php", "atom.part", "site.php.part"}) WriteBytes(name, "x");
  { AtExitCleanup cleanup; }
  for (const char* name : {"atom", "site.php", "atom.part", "site.php.part"}) {
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
  { AtExitCleanup cleanup; }  // nothing left to remove: no harm
}

}  // namespace
