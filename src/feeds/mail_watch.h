// The mail feed kept open for an imaps:// address: the downloader runs with
// -w for as long as the address and the account stay the same, and reports
// every change of the unread count on its output, which is read here; the
// polling thread hears of new mail as it arrives instead of at its next
// cycle. Polling thread only.
#pragma once

#include <cstdint>
#include <string>

// The count the watch of address with the credentials frame last reported;
// -1 while it has none (connecting, or the connection down and being made
// again), -2 when the downloader does not start. Starts the watch, or starts
// it anew when the address or the credentials changed, and then waits up to
// wait_ms for its first count. *exit_status: the status a watch ended with
// since the last call (downloader/exit_codes.h, e.g. 10 a refused login),
// else -1. A watch that ended with a refused login is not started again
// with the same frame until that refusal has been told.
int WatchedUnreadCount(const std::string& address, const std::string& frame, uint32_t wait_ms, int* exit_status);

bool MailWatchRunning();
// Waits up to ms for the running watch's reports; true when what it reports
// changed (the count, or the connection went down or ended).
bool AwaitWatchedChange(uint32_t ms);
// Ends the watch now: its input is closed, which it answers by logging out
// and ending; one that has not ended within 1.5 s is killed. Nothing when
// none runs.
void EndMailWatch();

// The stored account changed (the account dialog's OK): the running watch's
// pause runs the mail's check at once, which starts the watch anew with the
// new account. Any thread.
void RequestMailRecheck();
// Polling thread: whether a recheck was asked for since the last call.
bool TakeMailRecheck();
