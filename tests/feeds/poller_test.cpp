// Polling cycles against a stand-in downloader: which request each cycle
// publishes, the acknowledged counters, the tray status, and the thread's
// start and stop.
#include "common/program_state.h"
#include "feeds/poller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/notification.h"
#include "feeds/feed_state.h"
#include "feeds/process.h"
#include "feeds/sources.h"
#include "platform/sim/sim.h"
#include "scripted_downloader.h"
#include "settings/announced_file.h"
#include "settings/quarro_settings.h"
#include "settings/security_data.h"
#include "shell/tray_icon.h"

namespace {

void ResetState() {
  ResetProgramState();
  sim::ClearRequests();
  SetCheckStatusSink(UpdateNotifyIconData);  // as the start-up installs it
}

class PollerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  void TearDown() override { ResetState(); }

  // One cycle with these documents (null: the fetch leaves no file).
  void Cycle(const char* atom, const char* site = "<site_downloads>0</site_downloads> <site_post>0</site_post>") {
    if (atom) {
      downloader.Serve("atom", atom);
    } else {
      downloader.Withdraw("atom");
    }
    if (site) {
      downloader.Serve("site.php", site);
    } else {
      downloader.Withdraw("site.php");
    }
    RunCheckMailCycle();
  }
  static std::string Mail(int n) { return "<fullcount>" + std::to_string(n) + "</fullcount>"; }
  static std::string Site(int insertions) {
    return "<site_downloads>500</site_downloads> <site_post>" + std::to_string(insertions) + "</site_post>";
  }
  void ExpectRequest(int id, int value, bool sound = true) {
    EXPECT_TRUE(spawn_notify);
    EXPECT_EQ(notify_id, id);
    EXPECT_EQ(notify_value, value);
    EXPECT_EQ(spawn_notify_sound, sound);
  }
  void ExpectNone() {
    EXPECT_FALSE(spawn_notify);
    EXPECT_FALSE(spawn_notify_sound);
  }
  // A click on the bird, as the window procedure acknowledges.
  // (the portal's acknowledgement without storing permanent.bin).
  void Click() {
    if (notify_id == kMailSlot) {
      SourceOfSlot(kMailSlot)->acknowledge(notify_value.load());
    } else {
      prev_portal_data.insertions = portal_data.insertions.load();
    }
    spawn_notify = false;
  }
  // The frame takes the sound when the bird is in view: whether there was one.
  static bool Heard() { return spawn_notify_sound.exchange(false); }
  // What the last tray request showed ("owner=0 icon=... tip=..."), added or
  // changed in place.
  std::string LastTrayRequest() {
    std::string last;
    for (const std::string& r : sim::Requests()) {
      for (const char* call : {"tray-add ", "tray-change "})
        if (r.rfind(call, 0) == 0) last = r.substr(std::string(call).size());
    }
    return last;
  }

  ScriptedDownloader downloader;
};

// Showing a request does not acknowledge it: 3 and then 4 are both raised against 0. The click
// stores 4, and the next 4 is no growth.
TEST_F(PollerTest, FirstStartRaisesTheUnreadCountEveryCycleUntilClicked) {
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3);
  Cycle(Mail(4).c_str());
  ExpectRequest(kMailSlot, 4);
  Click();
  Cycle(Mail(4).c_str());
  ExpectNone();
  EXPECT_EQ(prev_nvalue, 4);
}

// Against an acknowledged 3, the count 5 is announced as 5, not as the 2 new ones.
TEST_F(PollerTest, GrowthBeyondTheAcknowledgedCountShowsTheWholeCount) {
  prev_nvalue = 3;
  Cycle(Mail(5).c_str());
  ExpectRequest(kMailSlot, 5);
}

// If the acknowledged count stayed at 5, the later rise from 2 to 3 would go unnoticed.
TEST_F(PollerTest, CountsReadElsewhereLowerTheAcknowledgedCount) {
  prev_nvalue = 5;
  Cycle(Mail(2).c_str());
  ExpectNone();
  EXPECT_EQ(prev_nvalue, 2);
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3);
}

TEST_F(PollerTest, SoundFollowsTheSetting) {
  notify_sounds = false;
  Cycle(Mail(1).c_str());
  ExpectRequest(kMailSlot, 1, false);
}

TEST_F(PollerTest, PortalInsertionsOnlyWhileTheOptionIsOn) {
  prev_portal_data.insertions = 40;
  portal_data.insertions = 40;
  Cycle(Mail(0).c_str(), Site(43).c_str());
  ExpectNone();
  EXPECT_EQ(prev_portal_data.insertions, 40);

  quarro_settings.notify_insertions[0] = 1;
  Cycle(Mail(0).c_str(), Site(43).c_str());
  ExpectRequest(kPortalSlot, 3);

  Cycle(Mail(0).c_str(), Site(38).c_str());
  ExpectNone();
  EXPECT_EQ(prev_portal_data.insertions, 38);
  EXPECT_EQ(portal_data.downloads, 500);  // downloads never raise anything
}

TEST_F(PollerTest, FirstPortalFetchWithoutStoredCountersRaisesTheWholeCount) {
  quarro_settings.notify_insertions[0] = 1;
  Cycle(Mail(0).c_str(), Site(87).c_str());
  ExpectRequest(kPortalSlot, 87);
}

// There is one request at a time. Both sources have news in the first cycle and mail takes it; the
// click acknowledges mail only, so the portal's 5 is raised next.
TEST_F(PollerTest, MailWinsOverThePortalThenThePortalFollowsAfterTheClick) {
  quarro_settings.notify_insertions[0] = 1;
  Cycle(Mail(2).c_str(), Site(5).c_str());
  ExpectRequest(kMailSlot, 2);
  Click();
  Cycle(Mail(2).c_str(), Site(5).c_str());
  ExpectRequest(kPortalSlot, 5);
}

TEST_F(PollerTest, FailedMailCheckWithdrawsTheRequestUntilTheNextSuccess) {
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3);
  // The failure leaves the acknowledged count at 0, which is why the same 3 is raised again
  // afterwards.
  Cycle(nullptr);
  ExpectNone();
  EXPECT_EQ(prev_nvalue, 0);
  EXPECT_EQ(notify_value, 3);  // kept, only the pending flags are cleared
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3);
}

TEST_F(PollerTest, TrayShowsWhatTheChecksFoundInWords) {
  sim::SetLocalMinuteOfDay(14 * 60 + 5);
  const std::string checked = "logged tip=Windcourier: checked at 14:05, ";
  struct Case {
    const char* atom;
    const char* site;
    std::string icon_and_tip;
  } cases[] = {
      {"<fullcount>0</fullcount>", "<site_downloads>1</site_downloads> <site_post>1</site_post>", checked + "0 unread"},
      {"<fullcount>7</fullcount>", "<site_downloads>1</site_downloads> <site_post>1</site_post>", checked + "7 unread"},
      {nullptr, "<site_downloads>1</site_downloads> <site_post>1</site_post>",
       "failed tip=Windcourier: the last check failed: 127.0.0.1 gave no unread count"},
      {"<fullcount>0</fullcount>", "<site_downloads>1</site_downloads>",
       "failed tip=Windcourier: the portal check failed: 127.0.0.1 gave no unread count"},
      {"<fullcount>0</fullcount>", nullptr,
       "failed tip=Windcourier: the portal check failed: 127.0.0.1 gave no unread count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.atom ? c.atom : "-") + " / " + (c.site ? c.site : "-"));
    Cycle(c.atom, c.site);
    EXPECT_EQ(LastTrayRequest(), "owner=0 icon=" + c.icon_and_tip);
  }
  // The icon is added by the first update and changed in place by every
  // later one: never removed, so a menu opened from it stays open.
  std::vector<std::string> tray;
  for (const std::string& r : sim::Requests()) {
    if (r.rfind("tray-", 0) == 0) tray.push_back(r.substr(0, r.find(' ')));
  }
  ASSERT_EQ(tray.size(), 5u);
  EXPECT_EQ(tray[0], "tray-add");
  for (size_t i = 1; i < tray.size(); ++i) EXPECT_EQ(tray[i], "tray-change") << i;
}

// A cut document or an error page is a failed check: the acknowledged counts
// stay, so the next complete feed with the same counts announces nothing.
TEST_F(PollerTest, CutDocumentsAndErrorPagesLowerNoAcknowledgedCount) {
  struct Case {
    const char* atom;
    const char* site;
  } cases[] = {
      {"<feed><fullcount>1", "<site_downloads>500</site_downloads> <site_post>8"},
      {"<html>502 Bad Gateway</html>", "<html>502 Bad Gateway</html>"},
      {"<!-- <fullcount>1</fullcount> --><feed>", "<![CDATA[<site_post>3</site_post>]]>"},
  };
  quarro_settings.notify_insertions[0] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.atom) + " / " + c.site);
    prev_nvalue = 12;
    portal_data.insertions = 87;
    prev_portal_data.insertions = 87;
    Cycle(c.atom, c.site);
    ExpectNone();
    EXPECT_EQ(prev_nvalue, 12);
    EXPECT_EQ(prev_portal_data.insertions, 87);
    Cycle(Mail(12).c_str(), Site(87).c_str());
    ExpectNone();
  }
}

// Without an account that can log in, no login is sent: the mail check
// fails without the downloader running, and the tray shows it.
TEST_F(PollerTest, WithoutAUsableAccountNothingIsFetchedAndTheCheckFails) {
  struct Case {
    const char* what;
    std::string data_bin;  // empty: no file
  } cases[] = {
      {"no data.bin", ""},
      {"an empty user name", EncodeSecurityData(1, "", std::string())},
      {"a name holding ':'", EncodeSecurityData(1, "al:ice", std::string())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(kSecurityFile);
    std::filesystem::remove("pid_atom");
    if (!c.data_bin.empty()) WriteBytes(kSecurityFile, c.data_bin);
    sim::ClearRequests();
    Cycle(Mail(3).c_str());
    EXPECT_FALSE(std::filesystem::exists("pid_atom")) << "a login was sent";
    ExpectNone();
    // Not a failure of the server: no red icon, and the tip says what is missing.
    EXPECT_EQ(LastTrayRequest(), "owner=0 icon=logged tip=Windcourier: no mail account set");
  }
}

// A failed check names its cause: each class the downloader exits with, the
// downloader missing (by its path).
TEST_F(PollerTest, TrayTipNamesTheCauseOfAFailedCheck) {
  const std::string failed = "owner=0 icon=failed tip=Windcourier: the last check failed: ";
  const struct Case {
    const char* status;
    std::string words;
  } cases[] = {
      {"12", "the user name or password holds a line break"},
      {"4", "the certificate of 127.0.0.1 is not trusted"},
      {"3", "127.0.0.1 cannot be reached"},
      {"7", "no answer from 127.0.0.1 in time"},
      {"13", "a proxy error"},
      {"8", "the folder " + std::filesystem::current_path().string() + " cannot be written"},
      {"5", "127.0.0.1 gave no unread count"},
      {"kill", "no answer from 127.0.0.1 in time"},
      {"10", "wrong user name or password"},  // last: the next tries back off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    downloader.ExitWith("atom", c.status);
    Cycle(nullptr);
    EXPECT_EQ(LastTrayRequest(), failed + c.words);
  }
  // Backing off, the check still says why.
  Cycle(nullptr);
  EXPECT_EQ(LastTrayRequest(), failed + "wrong user name or password");
}

TEST_F(PollerTest, TrayTipNamesAMissingDownloaderByItsPath) {
  const std::string failed = "owner=0 icon=failed tip=Windcourier: the last check failed: ";
  std::filesystem::remove("http.dll");
  Cycle(Mail(1).c_str());
  EXPECT_EQ(LastTrayRequest(), failed + "the downloader " + (std::filesystem::current_path() / "http.dll").string() +
                                   " is missing");
}

TEST_F(PollerTest, FailedPortalCheckKeepsTheEarlierCounters) {
  quarro_settings.notify_insertions[0] = 1;
  prev_portal_data.insertions = 10;
  portal_data.insertions = 12;
  Cycle(Mail(0).c_str(), nullptr);
  ExpectRequest(kPortalSlot, 2);
}

// The sound once per piece of news: only a count above the one last
// announced sounds, a count that falls lowers it, and the icon stays.
TEST_F(PollerTest, OnlyACountAboveTheLastAnnouncedOneSounds) {
  struct Step {
    int unread;
    bool sounds;
  } steps[] = {
      {3, true}, {3, false}, {3, false},  // pending news: shown, heard once
      {5, true}, {2, false},              // fell: nothing to announce
      {4, true},                          // above the lowered count
  };
  for (const Step& step : steps) {
    Cycle(Mail(step.unread).c_str());
    ExpectRequest(kMailSlot, step.unread, step.sounds);
    EXPECT_EQ(Heard(), step.sounds) << step.unread;
  }
}

TEST_F(PollerTest, ASoundNotYetHeardWaitsAcrossCyclesForTheFrame) {
  Cycle(Mail(3).c_str());
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3, true);
  EXPECT_TRUE(Heard());
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3, false);
}

TEST_F(PollerTest, ARestartDoesNotSoundAgainForAnnouncedNews) {
  Cycle(Mail(3).c_str());
  EXPECT_TRUE(Heard());
  EXPECT_EQ(DecodeAnnounced(ReadBytes(kAnnouncedFile))[kMailSlot], 3);
  ResetState();  // a new run: the acknowledged count starts at 0 again
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3, false);
  Cycle(Mail(4).c_str());
  ExpectRequest(kMailSlot, 4, true);
}

TEST_F(PollerTest, AMissingOrDamagedAnnouncedFileCountsAsNothingAnnounced) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
  } cases[] = {
      {"missing", ""},
      {"short", std::string("\x07\x00\x00", 3)},
      {"too long", std::string(kAnnouncedFileSize + 1, '\x07')},
      {"negative counts", std::string(kAnnouncedFileSize, '\xff')},
  };
  for (const Case& c : cases) {
    ResetState();
    std::filesystem::remove(kAnnouncedFile);
    if (!c.bytes.empty()) WriteBytes(kAnnouncedFile, c.bytes);
    Cycle(Mail(1).c_str());
    ExpectRequest(kMailSlot, 1, true);
    EXPECT_EQ(DecodeAnnounced(ReadBytes(kAnnouncedFile))[kMailSlot], 1) << c.what;
  }
  ResetState();
  std::filesystem::remove(kAnnouncedFile);
  std::filesystem::create_directory(kAnnouncedFile);  // cannot be read or replaced
  Cycle(Mail(1).c_str());
  ExpectRequest(kMailSlot, 1, true);
  std::filesystem::remove(kAnnouncedFile);
}

TEST_F(PollerTest, NewsShownSilentlyCountsAsAnnounced) {
  notify_sounds = false;
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3, false);
  notify_sounds = true;
  Cycle(Mail(3).c_str());
  ExpectRequest(kMailSlot, 3, false);
}

// A request withdrawn or replaced before its sound was heard: the news was
// never announced, so it sounds when it is shown again.
TEST_F(PollerTest, ASoundNeverHeardIsOwedWhenTheNewsReturns) {
  quarro_settings.notify_insertions[0] = 1;
  Cycle(Mail(2).c_str(), Site(5).c_str());
  ExpectRequest(kMailSlot, 2, true);
  Cycle(nullptr, Site(5).c_str());  // the mail check fails before the bird was in view
  ExpectRequest(kPortalSlot, 5, true);
  EXPECT_TRUE(Heard());
  Cycle(Mail(2).c_str(), Site(5).c_str());
  ExpectRequest(kMailSlot, 2, true);
}

TEST_F(PollerTest, PortalNewsSoundsOnceAndAgainAfterTheClickForANewInsertion) {
  quarro_settings.notify_insertions[0] = 1;
  prev_portal_data.insertions = 40;
  portal_data.insertions = 40;
  Cycle(Mail(0).c_str(), Site(43).c_str());
  ExpectRequest(kPortalSlot, 3, true);
  EXPECT_TRUE(Heard());
  Cycle(Mail(0).c_str(), Site(43).c_str());
  ExpectRequest(kPortalSlot, 3, false);
  Click();
  Cycle(Mail(0).c_str(), Site(43).c_str());
  ExpectNone();
  Cycle(Mail(0).c_str(), Site(44).c_str());
  ExpectRequest(kPortalSlot, 1, true);
}

TEST(PollerThreadStopTest, StopCutsThePauseAndARunningDownloaderShort) {
  ResetState();
  ScriptedDownloader downloader("hook_mail_wait_ms = 600000\nhook_poll_interval_ms = 600000\n");
  downloader.Hang("atom");
  int pid = 0;
  {
    Process poller(check_mail_routine);
    poller.start();
    poller.start();  // a second start does nothing
    pid = downloader.WaitForPid("atom");
    ASSERT_NE(pid, 0);
  }  // the destructor returns once the thread has ended
  EXPECT_TRUE(ScriptedDownloader::ProcessGone(pid));
  const auto requests = sim::Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "thread-priority highest"), 1);
  ResetState();
}

TEST(PollerThreadStopTest, StopDuringThePause) {
  ResetState();
  ScriptedDownloader downloader("hook_poll_interval_ms = 600000\n");
  downloader.Serve("atom", "<fullcount>6</fullcount>");
  {
    Process poller(check_mail_routine);
    poller.start();
    for (int i = 0; i < 1000 && !spawn_notify.load(std::memory_order_acquire); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(notify_value, 6);
  }
  ResetState();
}

}  // namespace

namespace {

// The stand-in that demonstrations install as "http.dll" drives a cycle end
// to end: a mail feed of 3 unread raises the mail notification.
TEST(DemoDownloaderTest, ScriptedHttpRaisesTheMailNotification) {
  ResetState();
  // Must come first, since the relative paths below are meant to land in this folder.
  TempFolder folder;
  std::filesystem::copy_file(WC_SCRIPTED_HTTP, "http.dll");
  std::filesystem::create_directory("feeds");
  WriteBytes("feeds/atom", "<feed><fullcount>3</fullcount></feed>");
  WriteBytes(kSecurityFile, EncodeSecurityData(1, "alice", std::string()));
  WriteBytes(kBuildSettingsFile, "mail_feed_address = https://127.0.0.1:9/mail/feed/atom\n");
  // The address takes effect only through this call, so it has to follow the writing of the file
  // and precede the cycle.
  LoadBuildSettings();
  RunCheckMailCycle();
  EXPECT_TRUE(spawn_notify);
  EXPECT_EQ(notify_id, 0);
  EXPECT_EQ(notify_value, 3);
  // The fetched result must not be left in the working directory after the cycle.
  EXPECT_FALSE(std::filesystem::exists("atom"));
  // Naming a file that does not exist drops the loopback address, so later tests do not inherit
  // it.
  LoadBuildSettings("no-such-file.ini");
  ResetState();
}

}  // namespace
