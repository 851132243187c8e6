// The two feed checks. Each fetches its feed through the downloader, parses
// the result file, deletes it and returns a result code:
//   CheckGMail: the unread count (>= 0); -1 null argument, no or empty result
//     file, or no complete <fullcount> element holding a number; -2 the
//     downloader did not start.
//   CheckQuarroPortalInfo: 1 success; -1 null record; -2 the downloader did
//     not start; -3 no result file; -4 no complete <site_downloads> or
//     <site_post> element holding a number. With no portal in this build it returns 1 and fetches nothing.
// Both block the calling thread for up to the feed's waiting time.
#pragma once

#include <string>

#include "common/portal_info.h"
#include "feeds/check_failure.h"

// *failure (when given): why no count was found (kNone when one was): the
// downloader missing, named by its path, or the class it exited with, or a
// wait that ran out, or an answer without a count.
int CheckGMail(const char* username, const char* password, CheckFailure* failure = nullptr);
// CheckGMail for an account that signed in with the browser: the login is
// XOAUTH2 with access_token.
int CheckMailWithToken(const std::string& username, const std::string& access_token, CheckFailure* failure);
// The unread count from the mail watch (mail_watch.h) of an imaps:// feed
// address: the same login name and results as CheckGMail, but the count the
// kept-open connection last reported (-1 while it is down: *failure says the
// server is unreachable, or why the watch ended).
int WatchGMail(const char* username, const char* password, CheckFailure* failure);
// WatchGMail with an XOAUTH2 login: a new access_token starts the watch anew.
int WatchMailWithToken(const std::string& username, const std::string& access_token, CheckFailure* failure);
// On success stores both counters into *data_struct; on failure leaves it
// and says why in *failure (when given), as CheckGMail does.
int CheckQuarroPortalInfo(PortalInfo* data_struct, CheckFailure* failure = nullptr);
