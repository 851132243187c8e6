// The kept-open IMAP conversation against scripted servers: what it sends,
// what it reports, how each kind of end is classed, and the pauses between
// reconnections.
#include "imap_watch.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Marks a point in a scripted reply where the server says nothing until the
// channel's deadline.
const std::string kSilence = "~silence~";
// Marks a point where the owner asks the watch to end: the wait ends early.
const std::string kOwnerEnds = "~end~";

// A server scripted as the greeting, then one reply per thing sent; its
// replies may hold silences. After the script the connection drops.
class PacedChannel : public ByteChannel {
 public:
  PacedChannel(const std::string& greeting, std::vector<std::string> replies)
      : pending_(greeting), replies_(replies.begin(), replies.end()) {}
  ~PacedChannel() override {
    if (keep_sent) *keep_sent = sent;
  }

  bool Send(const std::string& bytes) override {
    sent.push_back(bytes);
    if (!replies_.empty()) {
      pending_ += replies_.front();
      replies_.pop_front();
    }
    return true;
  }
  bool Receive(std::string* bytes) override {
    expired_ = false;
    if (pending_.compare(0, kSilence.size(), kSilence) == 0) {
      pending_.erase(0, kSilence.size());
      expired_ = true;
      if (on_silence) on_silence();
      return false;
    }
    if (pending_.compare(0, kOwnerEnds.size(), kOwnerEnds) == 0) {
      pending_.erase(0, kOwnerEnds.size());
      *owner_ended = true;
      return false;
    }
    if (pending_.empty()) return false;
    const size_t end = std::min({pending_.find(kSilence), pending_.find(kOwnerEnds), pending_.size()});
    bytes->append(pending_, 0, end);
    pending_.erase(0, end);
    return true;
  }
  bool Expired() const override { return expired_; }
  bool EndedInOrder() const override { return false; }
  void SetDeadline(std::chrono::steady_clock::time_point) override {}

  std::vector<std::string> sent;
  bool* owner_ended = nullptr;          // set at kOwnerEnds
  std::function<void()> on_silence;     // runs at every kSilence
  std::vector<std::string>* keep_sent = nullptr;  // gets sent when the channel goes

 private:
  std::string pending_;
  std::deque<std::string> replies_;
  bool expired_ = false;
};

class Recorder : public WatchEvents {
 public:
  bool Connected(bool idle) override { return Note(idle ? "connected idle" : "connected polling"); }
  bool Unread(int32_t unseen) override { return Note("unread " + std::to_string(unseen)); }
  bool Reconnecting(milliseconds pause) override { return Note("reconnecting " + std::to_string(pause.count())); }

  bool EndAsked() override { return end_asked; }
  bool Pause(milliseconds) override {
    end_asked = end_asked || end_in_pause;
    return !end_asked;
  }

  std::vector<std::string> events;
  size_t stop_after = SIZE_MAX;  // events before the owner is gone
  bool end_asked = false;
  bool end_in_pause = false;  // the end is asked during the reconnection's pause

 private:
  bool Note(const std::string& event) {
    events.push_back(event);
    return events.size() < stop_after;
  }
};

const char* const kGreeting = "* OK ready\r\n";
const char* const kLoginOk = "a1 OK logged in\r\n";
const char* const kIdleCapability = "* CAPABILITY IMAP4rev1 IDLE\r\nw1 OK\r\n";

std::string Status(int unseen, int tag) {
  return "* STATUS INBOX (UNSEEN " + std::to_string(unseen) + ")\r\nw" + std::to_string(tag) + " OK\r\n";
}

// What was sent, each segment as its first line without the line end.
std::vector<std::string> Commands(const PacedChannel& channel) {
  std::vector<std::string> commands;
  for (const std::string& sent : channel.sent) commands.push_back(sent.substr(0, sent.find("\r\n")));
  return commands;
}

DownloaderExit Watch(PacedChannel* channel, Recorder* recorder, std::string* error) {
  return WatchMailbox(channel, "alice", "pw", WatchTimes{}, recorder, error);
}

TEST(ImapWatchTest, ChangesReportedInIdleAreCountedAtOnce) {
  PacedChannel channel(kGreeting, {kLoginOk, kIdleCapability, "* 5 EXISTS\r\nw2 OK\r\n", Status(3, 3),
                                   // a keep-alive is no change; a new message is
                                   "+ idling\r\n* OK Still here\r\n* 6 EXISTS\r\n", "w4 OK\r\n", Status(4, 5),
                                   // a message marked seen elsewhere
                                   "+ idling\r\n* 2 FETCH (FLAGS (\\Seen))\r\n", "w6 OK\r\n", Status(3, 7),
                                   "+ idling\r\n* BYE shutting down\r\n"});
  Recorder recorder;
  std::string error;
  EXPECT_EQ(Watch(&channel, &recorder, &error), kExitMailboxError);
  EXPECT_EQ(error, "the server said BYE");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"unread 3", "connected idle", "unread 4", "unread 3"}));
  EXPECT_EQ(Commands(channel),
            (std::vector<std::string>{"a1 LOGIN \"alice\" \"pw\"", "w1 CAPABILITY", "w2 EXAMINE \"INBOX\"",
                                      "w3 STATUS \"INBOX\" (UNSEEN)", "w4 IDLE", "DONE",
                                      "w5 STATUS \"INBOX\" (UNSEEN)", "w6 IDLE", "DONE",
                                      "w7 STATUS \"INBOX\" (UNSEEN)", "w8 IDLE"}));
}

TEST(ImapWatchTest, AQuietIdleIsRenewedAfterANoopWithoutAskingTheCountAgain) {
  // The server's keep-alive is quiet too.
  PacedChannel channel(kGreeting, {kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3),
                                   "+ idling\r\n* OK Still here\r\n" + kSilence,
                                   "w4 OK\r\n", "w5 OK\r\n", "+ idling\r\n" + kSilence, "w6 OK\r\n", "w7 OK\r\n"});
  Recorder recorder;
  std::string error;
  EXPECT_EQ(Watch(&channel, &recorder, &error), kExitNoConnection);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"unread 3", "connected idle"}));
  const std::vector<std::string> commands = Commands(channel);
  ASSERT_EQ(commands.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 4, commands.end()),
            (std::vector<std::string>{"w4 IDLE", "DONE", "w5 NOOP", "w6 IDLE", "DONE", "w7 NOOP", "w8 IDLE"}));
}

TEST(ImapWatchTest, EachEndOfTheConnectionHasItsClass) {
  const std::vector<std::string> before = {kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3)};
  const struct Case {
    const char* what;
    std::vector<std::string> after;
    DownloaderExit status;
  } cases[] = {
      // the renewal finds a server that no longer answers
      {"no answer to DONE", {"+ idling\r\n" + kSilence, kSilence}, kExitDeadline},
      {"no answer to the NOOP", {"+ idling\r\n" + kSilence, "w4 OK\r\n", kSilence}, kExitDeadline},
      {"no continuation for IDLE", {kSilence}, kExitDeadline},
      {"the connection cut inside IDLE", {"+ idling\r\n"}, kExitNoConnection},
      {"BYE inside IDLE", {"+ idling\r\n* BYE server shutting down\r\n"}, kExitMailboxError},
      {"IDLE refused", {"w4 BAD no\r\n"}, kExitMailboxError},
      {"STATUS refused after a change", {"+ idling\r\n* 4 EXPUNGE\r\n", "w4 OK\r\n", "w5 NO\r\n"}, kExitMailboxError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> replies = before;
    replies.insert(replies.end(), c.after.begin(), c.after.end());
    PacedChannel channel(kGreeting, replies);
    Recorder recorder;
    std::string error;
    EXPECT_EQ(Watch(&channel, &recorder, &error), c.status);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("pw"), std::string::npos);
  }
}

TEST(ImapWatchTest, WithoutIdleTheCountIsPolledOnTheSameConnection) {
  PacedChannel channel(kGreeting, {kLoginOk, "* CAPABILITY IMAP4rev1\r\nw1 OK\r\n", Status(3, 2) + kSilence,
                                   Status(3, 3) + kSilence, Status(5, 4)});
  Recorder recorder;
  std::string error;
  EXPECT_EQ(Watch(&channel, &recorder, &error), kExitNoConnection);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"unread 3", "connected polling", "unread 5"}));
  EXPECT_EQ(Commands(channel), (std::vector<std::string>{"a1 LOGIN \"alice\" \"pw\"", "w1 CAPABILITY",
                                                          "w2 STATUS \"INBOX\" (UNSEEN)", "w3 STATUS \"INBOX\" (UNSEEN)",
                                                          "w4 STATUS \"INBOX\" (UNSEEN)"}));
}

TEST(ImapWatchTest, AnOwnerThatIsGoneEndsTheWatchWithALogout) {
  PacedChannel channel(kGreeting, {kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3),
                                   "+ idling\r\n* 6 EXISTS\r\n", "w4 OK\r\n", Status(4, 5), "* BYE\r\nw6 OK\r\n"});
  Recorder recorder;
  recorder.stop_after = 3;
  std::string error;
  EXPECT_EQ(Watch(&channel, &recorder, &error), kExitWritten);
  EXPECT_EQ(Commands(channel).back(), "w6 LOGOUT");
}

// The owner's end, wherever it finds the watch: IDLE is left first, then a
// LOGOUT; a server that no longer answers is left without waiting more.
TEST(ImapWatchTest, AnEndAskedLeavesIdleAndLogsOut) {
  const std::string kPollCapability = "* CAPABILITY IMAP4rev1\r\nw1 OK\r\n";
  const struct Case {
    const char* name;
    std::vector<std::string> replies;
    std::vector<std::string> last_commands;
  } cases[] = {
      {"in IDLE",
       {kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3), "+ idling\r\n" + kOwnerEnds, "w4 OK\r\n",
        "* BYE\r\nw5 OK\r\n"},
       {"w4 IDLE", "DONE", "w5 LOGOUT"}},
      {"before IDLE's continuation came",
       {kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3), kOwnerEnds, "+ idling\r\nw4 OK\r\n", "w5 OK\r\n"},
       {"w4 IDLE", "DONE", "w5 LOGOUT"}},
      {"between STATUS polls",
       {kLoginOk, kPollCapability, Status(3, 2) + kOwnerEnds, "w3 OK\r\n"},
       {"w2 STATUS \"INBOX\" (UNSEEN)", "w3 LOGOUT"}},
      {"with a server that no longer answers",
       {kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3), "+ idling\r\n" + kOwnerEnds, kSilence},
       {"w3 STATUS \"INBOX\" (UNSEEN)", "w4 IDLE", "DONE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacedChannel channel(kGreeting, c.replies);
    Recorder recorder;
    channel.owner_ended = &recorder.end_asked;
    std::string error;
    EXPECT_EQ(Watch(&channel, &recorder, &error), kExitWritten) << error;
    const std::vector<std::string> commands = Commands(channel);
    ASSERT_GE(commands.size(), c.last_commands.size());
    EXPECT_EQ(std::vector<std::string>(commands.end() - static_cast<std::ptrdiff_t>(c.last_commands.size()),
                                       commands.end()),
              c.last_commands);
  }
}

// A queue of connections for KeepWatching: null entries fail to connect.
struct Openings {
  std::deque<std::unique_ptr<PacedChannel>> channels;
  std::unique_ptr<ByteChannel> Next(DownloaderExit* failure, std::string* error) {
    std::unique_ptr<PacedChannel> next = std::move(channels.front());
    channels.pop_front();
    if (!next) *failure = kExitNoConnection, *error = "refused";
    return next;
  }
};

TEST(ImapWatchTest, ReconnectionsBackOffDoublingToTheCapAndStartOverAfterAWorkingConnection) {
  Openings openings;
  for (int i = 0; i < 4; ++i) openings.channels.push_back(nullptr);
  openings.channels.push_back(std::make_unique<PacedChannel>(
      kGreeting, std::vector<std::string>{kLoginOk, kIdleCapability, "w2 OK\r\n", Status(2, 3), "+ idling\r\n"}));
  openings.channels.push_back(nullptr);
  openings.channels.push_back(std::make_unique<PacedChannel>(kGreeting, std::vector<std::string>{"a1 NO wrong\r\n"}));
  WatchTimes times;
  times.first_retry = milliseconds(1);
  times.last_retry = milliseconds(4);
  Recorder recorder;
  std::string error;
  const ChannelOpener open = [&](DownloaderExit* failure, std::string* why) { return openings.Next(failure, why); };
  // A refused login ends the watch: retrying it would only lock the account.
  EXPECT_EQ(KeepWatching(open, "alice", "pw", times, &recorder, &error), kExitLoginRefused);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"reconnecting 1", "reconnecting 2", "reconnecting 4", "reconnecting 4",
                                      "unread 2", "connected idle", "reconnecting 1", "reconnecting 2"}));
  EXPECT_TRUE(openings.channels.empty());
}

TEST(ImapWatchTest, AnEndAskedInThePauseEndsTheWatchWithoutConnectingAgain) {
  Openings openings;
  openings.channels.push_back(std::make_unique<PacedChannel>(
      kGreeting, std::vector<std::string>{kLoginOk, kIdleCapability, "w2 OK\r\n", Status(2, 3), "+ idling\r\n"}));
  openings.channels.push_back(std::make_unique<PacedChannel>(kGreeting, std::vector<std::string>{kLoginOk}));
  Recorder recorder;
  recorder.end_in_pause = true;
  std::string error;
  const ChannelOpener open = [&](DownloaderExit* failure, std::string* why) { return openings.Next(failure, why); };
  EXPECT_EQ(KeepWatching(open, "alice", "pw", WatchTimes{}, &recorder, &error), kExitWritten);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"unread 2", "connected idle", "reconnecting 5000"}));
  EXPECT_EQ(openings.channels.size(), 1u);
}

// The clocks as the watch reads them, moved by the test: a wait in which the
// computer slept comes back with the steady clock, the wall clock or both
// far from where the wait planned them.
struct MovedClocks {
  std::chrono::steady_clock::duration steady{};
  std::chrono::system_clock::duration wall{};
  void Into(WatchTimes* times) {
    times->steady_now = [this] { return std::chrono::steady_clock::now() + steady; };
    times->wall_now = [this] { return std::chrono::system_clock::now() + wall; };
  }
};

// A wait that overran by more than a minute, or a wall clock that moved a
// minute or more apart from the steady one, is a resume: the connection is
// made anew (a second login). A quiet renewal that took its planned time, or
// a drift within the minute, keeps the connection.
TEST(ImapWatchTest, AClockJumpInAWaitReconnectsAndAQuietRenewalDoesNot) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  const WatchTimes defaults;
  const auto renew = defaults.idle_renew;
  const struct Case {
    const char* name;
    std::chrono::steady_clock::duration steady;
    std::chrono::system_clock::duration wall;
    bool reconnects;
  } cases[] = {
      {"a renewal on time", renew, renew, false},
      {"a drift within the minute", renew, renew + seconds(30), false},
      {"a wait overrun by two minutes", renew + minutes(2), renew + minutes(2), true},
      {"the wall clock two hours ahead", renew, renew + minutes(120), true},
      {"the wall clock two hours back", renew, renew - minutes(120), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovedClocks clocks;
    WatchTimes times;
    clocks.Into(&times);
    times.first_retry = milliseconds(1);
    auto first = std::make_unique<PacedChannel>(
        kGreeting, std::vector<std::string>{kLoginOk, kIdleCapability, "w2 OK\r\n", Status(3, 3),
                                            "+ idling\r\n" + kSilence, "w4 OK\r\n", "w5 OK\r\n", "+ idling\r\n"});
    // The wait's silence stands for the time the computer spent asleep.
    first->on_silence = [&clocks, &c] {
      clocks.steady += c.steady;
      clocks.wall += c.wall;
    };
    std::vector<std::string> sent;
    first->keep_sent = &sent;
    Openings openings;
    openings.channels.push_back(std::move(first));
    openings.channels.push_back(std::make_unique<PacedChannel>(kGreeting, std::vector<std::string>{"a1 NO wrong\r\n"}));
    Recorder recorder;
    std::string error;
    const ChannelOpener open = [&](DownloaderExit* failure, std::string* why) { return openings.Next(failure, why); };
    EXPECT_EQ(KeepWatching(open, "alice", "pw", times, &recorder, &error), kExitLoginRefused);
    std::vector<std::string> after_idle;
    for (size_t i = 4; i < sent.size(); ++i) after_idle.push_back(sent[i].substr(0, sent[i].find("\r\n")));
    if (c.reconnects) {
      // Left at once: nothing more is said on the old connection.
      EXPECT_EQ(after_idle, (std::vector<std::string>{"w4 IDLE"}));
    } else {
      EXPECT_EQ(after_idle, (std::vector<std::string>{"w4 IDLE", "DONE", "w5 NOOP", "w6 IDLE"}));
    }
    // Either way the old connection ends (the script runs out) and a second
    // login follows; only the jump ends it for the clock.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"unread 3", "connected idle", "reconnecting 1"}));
    EXPECT_TRUE(openings.channels.empty());
  }
}

}  // namespace
