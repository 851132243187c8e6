// The notification request, shared by the polling thread (writer) and the
// frame (reader; the click handler clears it). The poller stores notify_id,
// notify_value and spawn_notify_sound first and spawn_notify last with
// release ordering; the frame loads spawn_notify with acquire ordering first.
#pragma once

#include <atomic>

extern std::atomic<bool> spawn_notify;        // a notification is pending
extern std::atomic<bool> spawn_notify_sound;  // play the sound once when it comes into view
extern std::atomic<int> notify_id;            // slot 0..5: 0 mail, 1 users added, 2 users removed,
                                              // 3 forum, 4 portal insertions, 5 downloads
extern std::atomic<int> notify_value;         // the count shown; above 999 it reads "999+"
extern float notify_delay;                    // main thread only: grace seconds after a click
extern std::atomic<bool> notify_sounds;       // the "Play Notify Sound" setting
