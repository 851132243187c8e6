// What the last polling cycle found, as the tray icon shows it: a picture
// (the logged one or the failed one) and the state in words.
#pragma once

#include <string>

#include "feeds/check_failure.h"

struct CheckStatus {
  bool succeeded = false;  // the logged picture
  std::string words;       // e.g. "checked at 14:05, 3 unread"
};

// The status of a cycle that ended at minute_of_day (0..1439, local time):
// "checked at HH:MM, N unread" with the mail's unread count when no check
// failed; otherwise why the first failed check failed ("the last check
// failed: wrong user name or password"; the portal's named as such). No
// mail account set is not a failure of the server: the picture stays the
// logged one and the words say "no mail account set".
CheckStatus StatusOfCycle(int minute_of_day, int mail_unread, const CheckFailure& first_failure,
                          bool failure_is_portal);

// The status before any check ended: with an account stored, a check is on
// its way (the failed picture, as no check has succeeded yet); without one,
// there is nothing to check.
CheckStatus StatusBeforeFirstCheck(bool account_stored);
