// Definitions of the polling thread's counters, all zero at start, and their
// store in "permanent.bin".
#include "feeds/feed_state.h"

#include "common/program_state.h"
#include "settings/settings_files.h"

#define WC_FEED_STATE(X)                \
  X(PortalInfo, portal_data, )          \
  X(PortalInfo, prev_portal_data, )     \
  X(std::atomic<int>, prev_nvalue, 0)
WC_FEED_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(feed_counters, WC_FEED_STATE)

bool SavePermanent() { return SavePermanentFile(portal_data); }

void ReadPermanent() {
  if (ReadPermanentFile(&portal_data)) prev_portal_data = portal_data;
}
