// How long one fetch may take, on both sides: the program waits a fixed time
// for the downloader and then ends it; the downloader gives up by itself a
// second earlier, so that it ends and cleans up before it is ended.
#pragma once

#include <cstdint>

// How long the program waits for the downloader before it ends it.
constexpr uint32_t kMailFetchWaitMs = 9000;     // the mail feed, fetched with credentials
constexpr uint32_t kPortalFetchWaitMs = 19000;  // the portal's, fetched without
// How much sooner the downloader gives up than the program stops waiting.
constexpr uint32_t kGiveUpLeadMs = 1000;

// The downloader's own budget for one fetch; it tells the mail feed's fetch
// by the credentials it carries.
constexpr long FetchBudgetMs(bool with_credentials) {
  return static_cast<long>((with_credentials ? kMailFetchWaitMs : kPortalFetchWaitMs) - kGiveUpLeadMs);
}
