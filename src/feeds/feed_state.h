// The polling thread's counters: the portal counters as last fetched and as
// acknowledged, and the acknowledged unread-mail count. A click on the bird
// (main thread) acknowledges; the polling thread lowers them when counts fall.
#pragma once

#include <atomic>

#include "common/portal_info.h"

extern PortalInfo portal_data;        // as last fetched; stored in "permanent.bin"
extern PortalInfo prev_portal_data;   // as acknowledged; loaded from "permanent.bin"
extern std::atomic<int> prev_nvalue;  // the unread count the user has acknowledged, 0 at start

// Writes portal_data to "permanent.bin" (main thread); false when it cannot
// be written.
bool SavePermanent();
// Reads "permanent.bin" into portal_data and copies it to prev_portal_data:
// the stored counters count as acknowledged. A missing, unreadable or short
// file leaves both as they are.
void ReadPermanent();
