// StatusOfCycle: the tray icon's picture and words for a polling cycle.
#include "feeds/check_status.h"

#include <cstdio>

// Puts a cycle's result into a picture and a line of words. A failure's words come from
// CheckFailureText and hide the count; a missing account is tested first, as it keeps the logged
// picture.
CheckStatus StatusOfCycle(int minute_of_day, int mail_unread, const CheckFailure& first_failure,
                          bool failure_is_portal) {
  if (first_failure.cause == CheckCause::kNoAccount) return {true, CheckFailureText(first_failure)};
  if (first_failure.cause != CheckCause::kNone) {
    const char* which = failure_is_portal ? "the portal check failed: " : "the last check failed: ";
    return {false, which + CheckFailureText(first_failure)};
  }
  // Brings any minute into 0..1439, negative ones too: -5 becomes 1435, shown as 23:55.
  const int minute = ((minute_of_day % 1440) + 1440) % 1440;
  char text[64];
  std::snprintf(text, sizeof text, "checked at %02d:%02d, %d unread", minute / 60, minute % 60,
                mail_unread < 0 ? 0 : mail_unread);
  return {true, text};
}

CheckStatus StatusBeforeFirstCheck(bool account_stored) {
  if (!account_stored) return {true, CheckFailureText({CheckCause::kNoAccount, std::string()})};
  return {false, "checking for mail"};
}
