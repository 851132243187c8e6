// The stored account in the polling cycle, against a stand-in downloader
// that records every address it was run for: a password that does not unseal
// is never sent, refused logins back off, and the credentials go only to the
// server they were stored for. The sealing key lives under a per-test
// XDG_CONFIG_HOME.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/program_state.h"
#include "feeds/account_notice.h"
#include "feeds/poller.h"
#include "platform/sim/sim.h"
#include "scripted_downloader.h"
#include "settings/security_data.h"
#include "shell/tray_icon.h"

namespace {

constexpr const char* kFeedA = "https://127.0.0.1:9/mail/feed/atom";
constexpr const char* kFeedB = "https://127.0.0.2:9/mail/feed/atom";

class AccountCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Restart();
    UseKeyHome("key-a");
    downloader.Serve("atom", "<fullcount>2</fullcount>");
    downloader.Serve("site.php", "<site_downloads>0</site_downloads> <site_post>0</site_post>");
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    ResetProgramState();
  }
  // As a fresh process, with the tray status sink the start-up installs.
  static void Restart() {
    ResetProgramState();
    sim::ClearRequests();
    SetCheckStatusSink(UpdateNotifyIconData);
  }
  static void UseKeyHome(const std::string& name) {
    setenv("XDG_CONFIG_HOME", (std::filesystem::current_path() / name).c_str(), 1);
  }
  // Points the mail feed at address, keeping the rest of the stand-in's settings.
  static void UseFeed(const std::string& address) {
    std::string ini = ReadBytes(kBuildSettingsFile);
    ini += "mail_feed_address = " + address + "\n";
    WriteBytes(kBuildSettingsFile, ini);
    LoadBuildSettings();
  }
  // The logins made so far: the stand-in's runs for the mail feed.
  size_t Logins() const { return downloader.Runs("atom").size(); }
  static bool LastCheckSucceeded() {
    std::string last;
    for (const std::string& r : sim::Requests())
      if (r.rfind("tray-add", 0) == 0 || r.rfind("tray-change", 0) == 0) last = r;
    return last.find("icon=logged") != std::string::npos;
  }

  ScriptedDownloader downloader;
};

// Lost, damaged or foreign key: the name is kept, nothing is fetched, the
// check fails and the user is told once, naming the account. Storing it
// again makes it fetch at once.
TEST_F(AccountCycleTest, APasswordThatDoesNotUnsealIsNeverSent) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  UseKeyHome("key-b");
  for (int cycle = 0; cycle < 6; ++cycle) {
    SCOPED_TRACE(cycle);
    RunCheckMailCycle();
    EXPECT_EQ(Logins(), 0u);
    EXPECT_FALSE(LastCheckSucceeded());
    const AccountNotice notice = TakeAccountNotice();
    if (cycle == 0) {
      EXPECT_EQ(notice.kind, AccountNoticeKind::kPasswordUnreadable);
      EXPECT_EQ(notice.user, "alice");
    } else {
      EXPECT_EQ(notice.kind, AccountNoticeKind::kNone);
    }
  }
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  RunCheckMailCycle();
  EXPECT_EQ(Logins(), 1u);
  EXPECT_EQ(ReadBytes("stdin_atom"), std::string("alice\0pw\0", 9));
  EXPECT_TRUE(LastCheckSucceeded());
}

// After the n-th refused login in a row the next comes 2^n polling intervals
// later, never more than 15 minutes: at the shipped 20 s, 8 logins in the
// first hour and 4 an hour after. A new account is tried at the next cycle,
// and a success ends the back-off.
TEST_F(AccountCycleTest, RefusedLoginsBackOffUntilTheAccountChanges) {
  struct Case {
    int interval_ms;
    int cycles;
    std::vector<int> gaps;  // cycles between two logins
  } cases[] = {
      {20000, 180, {2, 4, 8, 16, 32, 45, 45}},  // an hour: 8 logins
      {300000, 12, {2, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval_ms);
    Restart();
    WriteBytes("runs_atom", "");
    UseFeed(kFeedA);
    WriteBytes(kBuildSettingsFile,
               ReadBytes(kBuildSettingsFile) + "hook_poll_interval_ms = " + std::to_string(c.interval_ms) + "\n");
    LoadBuildSettings();
    ASSERT_TRUE(WriteSecurityData("alice", "wrong"));
    downloader.ExitWith("atom", "10");
    std::vector<int> login_cycles;
    for (int cycle = 0; cycle < c.cycles; ++cycle) {
      const size_t before = Logins();
      RunCheckMailCycle();
      if (Logins() > before) login_cycles.push_back(cycle);
      EXPECT_FALSE(LastCheckSucceeded());
    }
    std::vector<int> gaps;
    for (size_t i = 1; i < login_cycles.size(); ++i) gaps.push_back(login_cycles[i] - login_cycles[i - 1]);
    EXPECT_EQ(gaps, c.gaps);

    ASSERT_TRUE(WriteSecurityData("alice", "right"));
    downloader.ExitWith("atom", "");
    size_t before = Logins();
    RunCheckMailCycle();
    EXPECT_EQ(Logins(), before + 1);
    EXPECT_TRUE(LastCheckSucceeded());
    // Refused once more after a success: the back-off starts from the shortest again.
    downloader.ExitWith("atom", "10");
    before = Logins();
    for (int cycle = 0; cycle < 3; ++cycle) RunCheckMailCycle();
    EXPECT_EQ(Logins(), before + 2);
  }
}

// Only a refused login backs off: a server that cannot be reached is tried
// every cycle.
TEST_F(AccountCycleTest, OtherFailuresAreTriedEveryCycle) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  downloader.ExitWith("atom", "3");
  for (int cycle = 0; cycle < 5; ++cycle) RunCheckMailCycle();
  EXPECT_EQ(Logins(), 5u);
}

// Two servers: an account of an older build is bound to the server it is
// first read for; once the feed names another server, that one receives
// nothing and the user is told once, naming both, until the account is
// stored again (the dialog's OK), which binds it to the new one.
TEST_F(AccountCycleTest, TheCredentialsGoOnlyToTheServerTheyWereStoredFor) {
  UseFeed(kFeedA);
  std::string sealed;
  ASSERT_TRUE(platform::SealForUser("pw", &sealed));
  WriteBytes(kSecurityFile, EncodeSecurityData(5, "alice", sealed));  // no server: an older build's file
  RunCheckMailCycle();
  char user[kCredentialBufferSize], pass[kCredentialBufferSize];
  EXPECT_EQ(ReadSecurityData(user, pass).host, "127.0.0.1:9");

  UseFeed(kFeedB);
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    RunCheckMailCycle();
    EXPECT_FALSE(LastCheckSucceeded());
    const AccountNotice notice = TakeAccountNotice();
    if (cycle == 0) {
      EXPECT_EQ(notice.kind, AccountNoticeKind::kServerChanged);
      EXPECT_EQ(notice.user, "alice");
      EXPECT_EQ(notice.host, "127.0.0.2:9");
      EXPECT_EQ(notice.stored_host, "127.0.0.1:9");
    } else {
      EXPECT_EQ(notice.kind, AccountNoticeKind::kNone);
    }
  }
  EXPECT_EQ(downloader.Runs("atom"), std::vector<std::string>{kFeedA});

  UseFeed(kFeedA);  // back to the account's own server: sent again
  RunCheckMailCycle();
  UseFeed(kFeedB);
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  RunCheckMailCycle();
  RunCheckMailCycle();
  EXPECT_EQ(downloader.Runs("atom"), (std::vector<std::string>{kFeedA, kFeedA, kFeedB, kFeedB}));
  EXPECT_EQ(ReadSecurityData(user, pass).host, "127.0.0.2:9");
  EXPECT_EQ(TakeAccountNotice().kind, AccountNoticeKind::kNone);
}

}  // namespace
