// Definitions of the polling thread's counters, all zero at start.
#include "feeds/feed_state.h"

PortalInfo portal_data;
PortalInfo _prev_portal_data;
std::atomic<int> prev_nvalue{0};
