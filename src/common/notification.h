// The notification request, shared by the polling thread (writer) and the
// frame (reader; the click handler clears it). The poller stores notify_id,
// notify_value and spawn_notify_sound first and spawn_notify last with
// release ordering; the frame loads spawn_notify with acquire ordering first.
// spawn_notify_sound is raised (release) only for news above what was last
// announced, and the frame takes it (exchange, acquire) when it plays it.
#pragma once

#include <atomic>

// The notification slots: the picture the bird holds up, one per kind of news.
// The sources that raise them are listed in src/feeds/sources.cpp.
enum NotifySlot : int {
  kMailSlot = 0,          // unread mail
  kUsersAddedSlot = 1,    // new forum members
  kUsersRemovedSlot = 2,  // removed forum members
  kForumSlot = 3,         // new forum posts
  kPortalSlot = 4,        // new portal insertions
  kDownloadsSlot = 5,     // portal downloads
  kSlotCount = 6,
};

extern std::atomic<bool> spawn_notify;        // a notification is pending
extern std::atomic<bool> spawn_notify_sound;  // a sound is owed: played, and cleared, when in view
extern std::atomic<int> notify_id;            // the NotifySlot shown
extern std::atomic<int> notify_value;         // the count shown; above 999 it reads "999+"
extern float notify_delay;                    // main thread only: grace seconds after a click
extern std::atomic<bool> notify_sounds;       // the "Play Notify Sound" setting
// All of them are program state (common/program_state.h): ResetProgramState
// puts them back to their initial values.
