// The watch's events as lines on standard output; a failed write means the
// program that reads them has gone, and the end of standard input that it
// asks the watch to end: either way the watch logs out and ends.
#include "imap_watch_run.h"

#include <csignal>
#include <cstdio>

#ifdef __linux__
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include "imap_fetch.h"
#include "imap_protocol.h"
#include "input_end.h"

namespace {

class LineEvents : public WatchEvents {
 public:
  explicit LineEvents(InputEnd* end) : end_(end) {}
  bool Connected(bool idle) override { return Line(idle ? "connected idle" : "connected polling"); }
  bool Unread(int32_t unseen) override { return Line("unread " + std::to_string(unseen)); }
  bool Reconnecting(std::chrono::milliseconds pause) override {
    return Line("reconnecting " + std::to_string((pause.count() + 999) / 1000));
  }
  bool EndAsked() override { return end_->Ended(); }
  bool Pause(std::chrono::milliseconds pause) override { return !end_->WaitFor(pause); }

 private:
  static bool Line(const std::string& text) {
    return std::fprintf(stdout, "%s\n", text.c_str()) > 0 && std::fflush(stdout) == 0;
  }

  InputEnd* end_;
};

}  // namespace

int RunImapWatch(const std::string& address, const Credentials& credentials, const WatchTimes& times,
                 std::string* error) {
  ImapServer server;
  if (!ParseImapsAddress(address, &server, error)) return kExitUsage;
  if (!credentials.present || credentials.username.empty()) {
    *error = "IMAP needs the account's user name and password";
    return kExitUsage;
  }
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);  // a closed output is a failed write, not the end of the process
#endif
#ifdef __linux__
  // Ended with the program even when the program dies without ending it
  // (on Windows the program's job object does that). A parent gone already
  // leaves this process to init: then it ends now.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) return kExitFailed;
#endif
  const long connect_ms = static_cast<long>(times.answer.count());
  InputEnd end;
  const ChannelOpener open = [&](DownloaderExit* failure, std::string* why) {
    std::unique_ptr<ByteChannel> channel = OpenImapsChannel(server, connect_ms, failure, why);
    if (channel) channel->AlsoEndWaitsOn(&end);
    return channel;
  };
  LineEvents events(&end);
  return KeepWatching(open, credentials.username, credentials.password, times, &events, error, credentials.mechanism);
}
