// The kept-open IMAP conversation: IDLE rounds with their renewal, STATUS
// polling without IDLE, the clock-jump check, and the reconnection loop.
#include "imap_watch.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "imap_protocol.h"

namespace {

using Clock = std::chrono::steady_clock;
using WallClock = std::chrono::system_clock;

// A wait that took this much longer than asked, or a wall clock that moved
// this much apart from the steady one, means the computer slept (or its time
// was set): the connection is most likely dead, so it is made anew.
constexpr auto kClockJump = std::chrono::seconds(60);

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> Words(const std::string& response) {
  std::istringstream in(response);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(Upper(word));
  return words;
}

bool AnnouncesIdle(const std::string& response) {
  const std::vector<std::string> words = Words(response);
  return words.size() > 2 && words[0] == "*" && words[1] == "CAPABILITY" &&
         std::find(words.begin() + 2, words.end(), "IDLE") != words.end();
}

// "* N EXISTS", "* N EXPUNGE", "* N FETCH (FLAGS ...)", "* N RECENT": the
// mailbox changed. Keep-alives such as "* OK Still here" are not a change.
bool SaysMailboxChanged(const std::string& response) {
  const std::vector<std::string> words = Words(response);
  if (words.size() < 3 || words[0] != "*" || words[1].find_first_not_of("0123456789") != std::string::npos) return false;
  return words[2] == "EXISTS" || words[2] == "EXPUNGE" || words[2] == "FETCH" || words[2] == "RECENT";
}

bool ClockJumped(const WatchTimes& times, Clock::time_point steady_start, WallClock::time_point wall_start,
                 Clock::duration planned) {
  const auto steady = times.steady_now() - steady_start;
  const auto wall = times.wall_now() - wall_start;
  return steady > planned + kClockJump || wall > steady + kClockJump || wall < steady - kClockJump;
}

class Session {
 public:
  Session(ByteChannel* channel, const WatchTimes& times, WatchEvents* events, std::string* error)
      : channel_(channel), times_(times), events_(events), error_(error) {}

  DownloaderExit Run(const std::string& user, const std::string& password, LoginMechanism mechanism) {
    channel_->SetDeadline(Clock::now() + times_.answer);
    DownloaderExit status = GreetAndLogIn(channel_, &reader_, user, password, error_, mechanism);
    if (status != kExitWritten) return status;
    bool idle = false;
    status = Command("CAPABILITY", [&](const std::string& r) { idle = idle || AnnouncesIdle(r); });
    // IDLE reports the selected mailbox; EXAMINE selects it read-only, so
    // nothing is marked seen or no longer recent.
    if (status == kExitWritten && idle) status = Command("EXAMINE \"INBOX\"", Ignore);
    if (status == kExitWritten) status = Count();
    if (status == kExitWritten && !events_->Connected(idle)) return LogOut();
    while (status == kExitWritten) status = idle ? IdleRound() : PollRound();
    return status == kStopped || events_->EndAsked() ? LogOut() : status;
  }

 private:
  // Not a class the downloader exits with: the owner asked to stop.
  static constexpr DownloaderExit kStopped = static_cast<DownloaderExit>(-1);

  static void Ignore(const std::string&) {}

  DownloaderExit Fail(DownloaderExit status, const char* reason) {
    *error_ = reason;
    return status;
  }

  // Sends "<tag> command" and waits for its tagged OK; untagged responses
  // go to on_untagged.
  DownloaderExit Command(const std::string& command, const std::function<void(const std::string&)>& on_untagged) {
    const std::string tag = NextTag();
    const DownloaderExit status = Send(tag + " " + command + "\r\n");
    if (status != kExitWritten) return status;
    return Await(tag, ImapReply::kOk, on_untagged);
  }

  DownloaderExit Send(const std::string& bytes) {
    reader_.StartReply();
    channel_->SetDeadline(Clock::now() + times_.answer);
    if (channel_->Send(bytes)) return kExitWritten;
    return channel_->Expired() ? Fail(kExitDeadline, "sending a command: no answer in time")
                               : Fail(kExitNoConnection, "sending a command: the connection closed or broke");
  }

  DownloaderExit Await(const std::string& tag, ImapReply wanted,
                       const std::function<void(const std::string&)>& on_untagged) {
    ImapReply reply = ImapReply::kBad;
    const DownloaderExit status = AwaitImapReply(channel_, &reader_, tag, &reply, error_, on_untagged);
    if (status != kExitWritten) return status;
    if (reply == ImapReply::kBye) return Fail(kExitMailboxError, "the server said BYE");
    if (reply != wanted) return Fail(kExitMailboxError, "the server refused a command");
    return kExitWritten;
  }

  std::string NextTag() { return "w" + std::to_string(++tag_number_); }

  DownloaderExit Count() {
    UnseenTally tally;
    const DownloaderExit status = Command(kUnreadStatusCommand, [&](const std::string& r) { tally.Add(r); });
    if (status != kExitWritten) return status;
    if (const char* problem = tally.Problem()) return Fail(kExitMailboxError, problem);
    if (tally.unseen == last_count_) return kExitWritten;
    last_count_ = tally.unseen;
    return events_->Unread(tally.unseen) ? kExitWritten : kStopped;
  }

  // Waits up to wait for the server's own responses: true in *changed when
  // one says the mailbox changed (the wait ends there). kExitWritten when
  // the wait ended normally, else why the connection is no longer usable.
  DownloaderExit Listen(Clock::duration wait, bool* changed) {
    const Clock::time_point steady_start = times_.steady_now();
    const WallClock::time_point wall_start = times_.wall_now();
    channel_->SetDeadline(Clock::now() + wait);
    std::string response;
    for (;;) {
      while (reader_.Next(&response)) {
        const ImapReply kind = ClassifyReply(response, "");
        if (kind == ImapReply::kBye) return Fail(kExitMailboxError, "the server said BYE");
        if (kind != ImapReply::kUntagged) return Fail(kExitMailboxError, "an unexpected reply while waiting");
        if (SaysMailboxChanged(response)) *changed = true;
      }
      if (*changed) return kExitWritten;
      std::string bytes;
      const bool got = channel_->Receive(&bytes);
      if (ClockJumped(times_, steady_start, wall_start, wait)) {
        return Fail(kExitNoConnection, "the clock jumped (the computer slept)");
      }
      if (!got) {
        return channel_->Expired() ? kExitWritten
                                   : Fail(kExitNoConnection, "waiting: the connection closed or broke");
      }
      if (!reader_.Add(bytes.data(), bytes.size())) return Fail(kExitTooLargeOrCut, "an over-long reply");
    }
  }

  // IDLE until a change or the renewal time, DONE, a NOOP when nothing
  // came, and a new count when something did.
  DownloaderExit IdleRound() {
    bool changed = false;
    const auto note = [&](const std::string& r) { changed = changed || SaysMailboxChanged(r); };
    const std::string tag = NextTag();
    DownloaderExit status = Send(tag + " IDLE\r\n");
    // From here the server may be in IDLE: a goodbye starts with DONE.
    if (status == kExitWritten) idle_tag_ = tag;
    if (status == kExitWritten) status = Await(tag, ImapReply::kContinuation, note);
    if (status == kExitWritten) {
      reader_.StartReply();
      status = Listen(times_.idle_renew, &changed);
    }
    if (status == kExitWritten || !events_->EndAsked()) idle_tag_.clear();
    if (status == kExitWritten) status = Send("DONE\r\n");
    if (status == kExitWritten) status = Await(tag, ImapReply::kOk, note);
    if (status == kExitWritten && !changed) status = Command("NOOP", note);
    if (status == kExitWritten && changed) status = Count();
    return status;
  }

  // Without IDLE: STATUS at every interval; the server's own responses in
  // between are only watched for BYE and a closed connection.
  DownloaderExit PollRound() {
    bool changed = false;
    reader_.StartReply();
    DownloaderExit status = Listen(std::max(times_.status_poll, kLeastStatusPoll), &changed);
    if (status == kExitWritten) status = Count();
    return status;
  }

  // Leaves IDLE when in it, then LOGOUT; the answers are waited for within
  // one short time, and a server that gives none is left.
  DownloaderExit LogOut() {
    channel_->SetDeadline(Clock::now() + std::min<Clock::duration>(times_.answer, kGoodbyeTime));
    reader_.StartReply();
    if (!idle_tag_.empty()) {
      // The IDLE's continuation may still be on its way.
      ImapReply reply = ImapReply::kContinuation;
      if (!channel_->Send("DONE\r\n")) return kExitWritten;
      while (reply == ImapReply::kContinuation &&
             AwaitImapReply(channel_, &reader_, idle_tag_, &reply, error_, Ignore) == kExitWritten) {
      }
      if (reply != ImapReply::kOk) return kExitWritten;
    }
    const std::string tag = NextTag();
    reader_.StartReply();
    if (channel_->Send(tag + " LOGOUT\r\n")) Await(tag, ImapReply::kOk, Ignore);
    return kExitWritten;
  }

  ByteChannel* channel_;
  const WatchTimes& times_;
  WatchEvents* events_;
  std::string* error_;
  ImapReplyReader reader_;
  int tag_number_ = 0;
  int64_t last_count_ = -1;
  std::string idle_tag_;  // the IDLE command's tag while the server is in IDLE
};

}  // namespace

DownloaderExit WatchMailbox(ByteChannel* channel, const std::string& user, const std::string& password,
                            const WatchTimes& times, WatchEvents* events, std::string* error,
                            LoginMechanism mechanism) {
  return Session(channel, times, events, error).Run(user, password, mechanism);
}

DownloaderExit KeepWatching(const ChannelOpener& open, const std::string& user, const std::string& password,
                            const WatchTimes& times, WatchEvents* events, std::string* error,
                            LoginMechanism mechanism) {
  std::chrono::milliseconds pause = times.first_retry;
  for (;;) {
    DownloaderExit status = kExitFailed;
    bool counted = false;
    if (std::unique_ptr<ByteChannel> channel = open(&status, error)) {
      // Counts as a working connection once Connected was told.
      struct Tracking : WatchEvents {
        WatchEvents* owner;
        bool* counted;
        bool Connected(bool idle) override { return *counted = true, owner->Connected(idle); }
        bool Unread(int32_t unseen) override { return owner->Unread(unseen); }
        bool Reconnecting(std::chrono::milliseconds pause) override { return owner->Reconnecting(pause); }
        bool EndAsked() override { return owner->EndAsked(); }
      } tracking;
      tracking.owner = events;
      tracking.counted = &counted;
      status = WatchMailbox(channel.get(), user, password, times, &tracking, error, mechanism);
    }
    if (status == kExitWritten || status == kExitLoginRefused || status == kExitUsage ||
        status == kExitUnsendableLogin) {
      return status;
    }
    if (events->EndAsked()) return kExitWritten;
    if (counted) pause = times.first_retry;
    if (!events->Reconnecting(pause) || !events->Pause(pause)) return kExitWritten;
    pause = std::min(pause * 2, times.last_retry);
  }
}
