// Definitions of the polling thread's counters, all zero at start, and their
// store in "permanent.bin".
#include "feeds/feed_state.h"

#include "settings/settings_files.h"

PortalInfo portal_data;
PortalInfo prev_portal_data;
std::atomic<int> prev_nvalue{0};

bool SavePermanent() { return SavePermanentFile(portal_data); }

void ReadPermanent() {
  if (ReadPermanentFile(&portal_data)) prev_portal_data = portal_data;
}
