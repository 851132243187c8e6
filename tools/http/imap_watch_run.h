// http.dll -w: the mail feed's kept-open watch, reported on standard output.
#pragma once

#include <string>

#include "downloader/credentials_frame.h"
#include "imap_watch.h"

// Watches the INBOX at the imaps:// address until the login is refused,
// standard input (kept open after the credentials and their end mark) ends,
// or standard output is closed (the program is gone). One line per event, each
// flushed at once (ended by CR LF on Windows), never an address, a name or a
// subject:
//   connected idle | connected polling   logged in and counted
//   unread N                             the count, first and on every change
//   reconnecting S                       the connection ended; next try in S s
// Returns the exit status (downloader/exit_codes.h), with a reason in error.
int RunImapWatch(const std::string& address, const Credentials& credentials, const WatchTimes& times,
                 std::string* error);
