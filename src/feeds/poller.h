// The polling thread's body: check the mail and portal feeds, report the
// outcome on the tray icon, recompute and publish the notification request,
// pause 20 seconds, for as long as the program runs.
#pragma once

#include "feeds/check_status.h"

// Where the cycle reports what its checks found (the shell shows it on the
// tray icon). Set before the polling thread starts; none discards it.
using CheckStatusSink = void (*)(const CheckStatus& status);
void SetCheckStatusSink(CheckStatusSink sink);

// One cycle without the pause: read the credentials, run both checks, update
// the tray icon and publish the request.
void RunCheckMailCycle();
// The same for the source of only_slot (-1 every source): the others keep
// the readings of their last check.
void RunSourceCycle(int only_slot);

// Runs cycles separated by 20000 ms pauses (hook_poll_interval_ms may change
// it) until a stop is requested (stop_signal.h), then ends the mail watch;
// returns 0 then. A change the mail watch reports inside a pause runs the
// mail's check at once.
int check_mail_routine();
