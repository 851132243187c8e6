// The notification sources: one row per feed that can make the bird hold up a
// notification. Adding a source means a row in kNotificationSources
// (sources.cpp), its check (checks.cpp) and its tests.
#pragma once

#include <string>

#include "common/notification.h"

struct NotificationSource {
  NotifySlot slot;  // the picture it raises (notify_id)
  // Polling thread: runs the check once. Returns whether the check succeeded
  // (the tray icon shows the logged icon only when every source's did); sets
  // *news to the count to show, or 0 when nothing is new, after lowering the
  // acknowledged count to the fetched one where it fell.
  bool (*check)(int* news);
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
