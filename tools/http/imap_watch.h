// The mail feed kept open: one IMAP connection that logs in once, counts the
// INBOX's unread mail, then waits in IDLE (or, on a server without IDLE,
// asks STATUS at an interval) and reports every change of the count at once.
// The conversation is the same on both systems; only the channel differs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "byte_channel.h"
#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"

struct WatchTimes {
  // How long a command may wait for its answer before the connection counts as dead.
  std::chrono::milliseconds answer{30000};
  // After this much quiet in IDLE it is left (DONE), a NOOP proves the
  // connection alive, and IDLE is issued again: servers and NAT boxes drop
  // idle connections well before the 29 minutes IDLE allows.
  std::chrono::milliseconds idle_renew{9 * 60 * 1000};
  // The STATUS interval on a server without IDLE (never below kLeastStatusPoll).
  std::chrono::milliseconds status_poll{2 * 60 * 1000};
  // The pause before the first reconnection; it doubles up to last_retry.
  std::chrono::milliseconds first_retry{5000};
  std::chrono::milliseconds last_retry{15 * 60 * 1000};
  // The clocks the resume check compares: tests move them to make a wait
  // overrun or the wall clock jump.
  std::function<std::chrono::steady_clock::time_point()> steady_now = std::chrono::steady_clock::now;
  std::function<std::chrono::system_clock::time_point()> wall_now = std::chrono::system_clock::now;
};
constexpr std::chrono::milliseconds kLeastStatusPoll{30000};
// How long the goodbye (DONE, LOGOUT) may wait for the server's answers: the
// program gives a watch it ends a little more before it kills it.
constexpr std::chrono::milliseconds kGoodbyeTime{1000};

// The watch's owner: what the watch tells it (each returns false when the
// owner is gone) and whether it asks the watch to end now. Either way the
// watch logs out (leaving IDLE first) and ends.
class WatchEvents {
 public:
  virtual ~WatchEvents() = default;
  // Logged in and counted; idle: the server pushes changes, else it is polled.
  virtual bool Connected(bool idle) = 0;
  // The unread count, once per connection and on every change.
  virtual bool Unread(int32_t unseen) = 0;
  // The connection ended; the next attempt comes after pause.
  virtual bool Reconnecting(std::chrono::milliseconds pause) = 0;
  // True once the owner asked the watch to end; a channel's wait that ended
  // early for that is told from a dead connection by it.
  virtual bool EndAsked() { return false; }
  // Waits pause before the next connection; false when the end was asked
  // meanwhile.
  virtual bool Pause(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
    return true;
  }
};

// One connection's life: greeting and login (LOGIN, or XOAUTH2 with an
// access token in password), CAPABILITY, EXAMINE and STATUS,
// then IDLE rounds (or STATUS polling) until the connection ends. Returns
// kExitWritten only when events asked to stop (after LOGOUT, waited for at
// most kGoodbyeTime); otherwise why
// the connection ended, with a reason in error (never the credentials): 10
// login refused, 11 BYE or a refused command, 3 the connection closed or the
// clock jumped (the computer slept), 7 no answer in time, 6 an over-long reply,
// 12 a token XOAUTH2 cannot carry.
DownloaderExit WatchMailbox(ByteChannel* channel, const std::string& user, const std::string& password,
                            const WatchTimes& times, WatchEvents* events, std::string* error,
                            LoginMechanism mechanism = LoginMechanism::kPassword);

// Opens a fresh connection to the server (TLS checked), or null with the
// failure's class and a reason.
using ChannelOpener = std::function<std::unique_ptr<ByteChannel>(DownloaderExit* failure, std::string* error)>;

// WatchMailbox over one connection after another, with a pause before each
// reconnection (first_retry doubling to last_retry, back to first_retry once
// a connection has counted). Ends when the login is refused (10), when the
// channel cannot carry it (2, 12), or when events ask to stop or the end is
// asked (kExitWritten).
DownloaderExit KeepWatching(const ChannelOpener& open, const std::string& user, const std::string& password,
                            const WatchTimes& times, WatchEvents* events, std::string* error,
                            LoginMechanism mechanism = LoginMechanism::kPassword);
