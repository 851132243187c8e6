// The notification sources: one row per feed that can make the bird hold up a
// notification. Adding a source means a row in kNotificationSources
// (sources.cpp), its check (checks.cpp) and its tests.
#pragma once

#include <string>

#include "common/notification.h"
#include "feeds/check_failure.h"

// What one check found: the count to show (0 when nothing is new) and the
// feed's own counter that news is announced by (the unread count, the portal's
// insertion counter; -1 when the check could not fetch it). A request sounds
// only when its level is above the one last announced. A failed check says
// why.
struct SourceReading {
  int news = 0;
  int level = -1;
  CheckFailure failure;
};

struct NotificationSource {
  NotifySlot slot;  // the picture it raises (notify_id)
  // Polling thread: runs the check once. Returns whether the check succeeded
  // (the tray icon shows the logged icon only when every source's did); fills
  // *reading, after lowering the acknowledged count to the fetched one where
  // it fell.
  bool (*check)(SourceReading* reading);
  // Main thread: the page a click on its notification opens ("" none).
  std::string (*page)();
  // Main thread: a click acknowledges the notification that showed shown.
  // Returns the file that had to store the acknowledgement and could not
  // (the acknowledgement then holds for this run only), else null.
  const char* (*acknowledge)(int shown);
};

// In precedence order: when several sources have news in one cycle, the
// earliest row's is shown.
extern const NotificationSource kNotificationSources[];
extern const int kNotificationSourceCount;

// The row that raises slot, or null.
const NotificationSource* SourceOfSlot(int slot);
