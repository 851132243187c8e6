// PortalInfo: the portal's two counters, as fetched from its site feed and as
// acknowledged by the user. Each counter is shared between the polling thread
// and the main thread and is read and written whole.
#pragma once

#include <cstdint>

#include "common/shared_value.h"

struct PortalInfo {
  SharedValue<int32_t> downloads{0};   // the number in the <site_downloads> element
  SharedValue<int32_t> insertions{0};  // the number in the <site_post> element
};
