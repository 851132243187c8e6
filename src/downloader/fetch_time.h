// How long one fetch may take, on both sides: the program waits a fixed time
// for the downloader and then ends it; the downloader gives up by itself a
// second earlier, so that it ends and cleans up before it is ended.
#pragma once

// How long the program waits for the downloader before it ends it (the
// defaults of hook_mail_wait_ms and hook_portal_wait_ms, which tests shorten).
constexpr int kMailFetchWaitMs = 9000;     // the mail feed, fetched with credentials
constexpr int kPortalFetchWaitMs = 19000;  // the portal's, fetched without
// How much sooner the downloader gives up than the program stops waiting.
constexpr int kGiveUpLeadMs = 1000;

// The downloader's own budget for one fetch; it tells the mail feed's fetch
// by the credentials it carries.
constexpr long FetchBudgetMs(bool with_credentials) {
  return (with_credentials ? kMailFetchWaitMs : kPortalFetchWaitMs) - kGiveUpLeadMs;
}
